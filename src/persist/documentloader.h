#pragma once

#include "persist/xmlreader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDiagram;
class CPage;
class CPageReader;

// The attributes of a document's root element, read before its first page.
struct DocumentAttributes {
    std::string version;
    std::string fontname;
    int fontsize = 12;
    std::string name;
    int width = 0;
    int height = 0;
};

// Reads the root's attributes; on a size out of range shows why and returns false.
bool ReadDocumentAttributes(DocumentAttributes& attributes, const CXmlNode* root);
void ApplyDocumentAttributes(CDiagram& diagram, const DocumentAttributes& attributes);
// The diagram's own, as ApplyDocumentAttributes would give them back.
DocumentAttributes AttributesOf(const CDiagram& diagram);

// Reads a document's pages as the reader goes: each page as soon as the reader has it, its part
// of the tree then dropped, so a large document is never held twice, as text tree and as model.
// While a page's lists come in the form's order (components, free vertices, connections) as its
// first elements, their items are read one by one as they come, with their text fresh in memory,
// and dropped; whatever comes otherwise is read from the page's tree once the page is complete.
// The pages are kept here, in file order, for the caller to take once the parse is over; they
// belong to the diagram given (their types come from its library) but are not yet in it.
class CDocumentLoader {
  public:
    // With readsAttributes the root's attributes are read when the first page starts (a reader
    // of a stretch of the file that starts at a page has no root).
    CDocumentLoader(CDiagram& target, CXmlReader& xmlReader, bool readsAttributes);
    ~CDocumentLoader();
    CDocumentLoader(const CDocumentLoader&) = delete;
    CDocumentLoader& operator=(const CDocumentLoader&) = delete;

    // Asked after each page with the input offset just past it: true ends the parse there
    // (Stopped then tells it apart from a failure).
    std::function<bool(long long pageEnd)> stopAfterPage;
    // Told once the root's attributes are read and valid, as the first page starts.
    std::function<void(const DocumentAttributes& attributes)> attributesKnown;

    // Whether a failure was reported here, not by the parse.
    bool Refused() const { return refused; }
    bool Stopped() const { return stopped; }
    bool AttributesRead() const { return attributesRead; }
    DocumentAttributes& Attributes() { return attributes; }
    std::vector<std::unique_ptr<CPage>>& Pages() { return pages; }

  private:
    enum { COMPONENTS, VERTICES, CONNECTIONS, LIST_KINDS };

    static int KindInOrder(const CXmlNode* pageElement, const CXmlNode* list);
    CXmlReader::ElementFate OnListItem(const CXmlNode* element);
    CXmlReader::ElementFate OnPage(const CXmlNode* element);
    bool StartPage(const CXmlNode* element);
    CXmlReader::ElementFate Refuse(const CXmlNode* element);

    CDiagram& diagram;
    CXmlReader& reader;
    bool readsAttributes;
    bool attributesRead = false;
    bool refused = false;
    bool stopped = false;
    int number = 0;
    DocumentAttributes attributes;
    std::vector<std::unique_ptr<CPage>> pages;
    // The page being read.
    const CXmlNode* current = nullptr;
    std::unique_ptr<CPage> page;
    std::unique_ptr<CPageReader> pageReader;
    bool listRead[LIST_KINDS] = {};     // the items of the page's list of each kind came one by one
    const CXmlNode* lastList = nullptr; // the list of the last item, and its kind
    int lastKind = LIST_KINDS;
    std::string problem;
};
