#pragma once

#include "persist/formatsupport.h"

#include <string>

class CPage;
struct CXmlNode;

// Fills an empty page from the document form of a page, part by part in the form's order: the
// page's own attributes, its components, its free vertices, its connections, then the check of
// the wiring. The parts may come from a whole tree, or one by one as a reader completes them
// and drops them again. The first problem ends the reading: problem says what and where, every
// later step fails, and Finish empties the page.
class CPageReader {
  public:
    CPageReader(CPage& page, std::string* problem);
    CPageReader(const CPageReader&) = delete;
    CPageReader& operator=(const CPageReader&) = delete;

    // The name and size of the Page element.
    bool Begin(const CXmlNode* pageElement);
    // One element of each list; the components' pins and the free vertices are numbered as
    // they come, so every component must come before the first free vertex, and both before
    // the connections that name them.
    bool AddComponent(const CXmlNode* element);
    bool AddVertex(const CXmlNode* element);
    bool AddConnection(const CXmlNode* element);
    // Every child of a list element; a missing list (null) holds nothing.
    bool AddComponents(const CXmlNode* list);
    bool AddVertices(const CXmlNode* list);
    bool AddConnections(const CXmlNode* list);
    // After the last part: checks the wiring; on any problem empties the page. Whether the
    // page was read.
    bool Finish();
    // The elements handed in share their attribute names with the ones before only while their
    // trees last: a reader that reuses the memory of names calls this between elements.
    void ForgetNames() { cache = CReadCache(); }

  private:
    bool Fail(std::string text);

    CPage& page;
    std::string* problem;
    CReadCache cache;
    int components = 0;
    int vertices = 0;
    int connections = 0;
    bool ok = true;
    // A pin with a second connection or a connection from a point to itself was seen: the
    // wiring check then names the first fault in its own order.
    bool wiringSuspect = false;
};

// Reads a size attribute: absent is 0, otherwise 0 to kMaxCoordinate; false with problem set.
bool ReadSizeAttribute(const CXmlNode* element, const char* name, int& size, std::string* problem);
