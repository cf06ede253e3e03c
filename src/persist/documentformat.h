#pragma once

#include <string>

class CComponent;
class CConnection;
class CConnectionPoint;
class CDiagram;
class CInputStream;
class COutputStream;
class CPage;
class CVertex;
struct CXmlNode;
struct CReadCache;
struct DocumentAttributes;

// The text forms of the model: the document file, the clipboard page (a page element holding the
// selection) and the journal records, which name objects by their ids instead of file numbers.
// Every line ends with CR LF; texts stand between double quotes without any escape (the model
// keeps double quotes out of texts). Writers return false when a write failed; readers return
// false with a description of the problem, which names the element concerned.

// Largest page the document form can number: pins are numbered component * 65536 + pin, free
// vertices 1, 2, 3 ...
inline constexpr int kMaxComponentsPerPage = 32767;
inline constexpr int kMaxPinsPerComponent = 65535;
inline constexpr int kMaxFreeVerticesPerPage = 65536;
// Coordinates and sizes the readers accept: far beyond any drawing, and small enough that the
// geometry (turns, sizes, offsets) never overflows.
inline constexpr int kMaxCoordinate = 100000000;

// The whole document form. False when a page is beyond the capacity of the form (problem says
// which) or a write failed.
bool WriteDocument(CDiagram& diagram, COutputStream& out, std::string* problem = nullptr);
// The document form in pieces, for a writer that has the pages one by one: the root's opening
// tag with the document's attributes, then each page (WritePage), then the root's end.
bool WriteDocumentOpening(const DocumentAttributes& document, COutputStream& out,
                          std::string* problem = nullptr);
bool WriteDocumentClosing(COutputStream& out, std::string* problem = nullptr);
// Reads a document into a diagram without pages, with the types of the diagram's library. On
// failure the message has been shown and the diagram is left without pages.
bool ReadDocument(CDiagram& diagram, CInputStream& in);

// Verifies and numbers the page, then writes it whole or, with selectionOnly, only the selected
// objects and the points their connections need.
bool WritePage(CPage& page, COutputStream& out, bool selectionOnly, std::string* problem = nullptr);
// Fills an empty page from a Page element; on failure problem says what and where, and the
// page is emptied again.
bool ReadPage(CPage& page, const CXmlNode* element, std::string* problem);
// Parses a clipboard text into an empty page (the scratch page of a paste). On failure the
// message has been shown and the page is empty.
bool ReadPageText(CPage& page, CInputStream& in);

// Single elements. The journal form carries ids; the document form file numbers and pins.
bool WriteComponent(const CComponent& component, COutputStream& out, bool journalForm);
bool WriteConnectionPoint(const CConnectionPoint& pin, COutputStream& out, bool journalForm);
// Any point, always at its page position.
bool WriteVertice(const CVertex& point, COutputStream& out, bool journalForm);
bool WriteConnection(const CConnection& connection, COutputStream& out, bool journalForm);

// The document form of ReadComponent also creates the component's pins.
// A cache, when given, lets a run of elements of one tree be read faster; it must not outlive the
// tree.
bool ReadComponent(CComponent& component, const CXmlNode* element, bool journalForm,
                   std::string* problem, CReadCache* cache = nullptr);
bool ReadConnectionPoint(CConnectionPoint& pin, const CXmlNode* element, bool journalForm,
                         std::string* problem, CReadCache* cache = nullptr);
bool ReadVertice(CVertex& point, const CXmlNode* element, bool journalForm, std::string* problem,
                 CReadCache* cache = nullptr);
// The document form finds both ends through the page's indexMap; the journal form leaves the
// ends to the caller (ReadConnectionIds).
bool ReadConnection(CConnection& connection, const CXmlNode* element, bool journalForm,
                    std::string* problem, CReadCache* cache = nullptr);
// The two end numbers of a Connection element, both required to be non-zero.
bool ReadConnectionIds(const CXmlNode* element, int& id1, int& id2, std::string* problem,
                       CReadCache* cache = nullptr);
