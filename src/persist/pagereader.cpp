/*
 * Builds a page from its document elements and reports the first problem as text. Each Add step
 * creates a model object, reads it with the shared CReadCache, and enters pins and free vertices
 * into the page's indexMap with file numbers, so connections can find their ends. Connections
 * count their ends as they arrive and flag a suspect wiring. Finish then confirms the flag with
 * the page's full wiring check, empties the page on failure and drops the index map.
 */
#include "persist/pagereader.h"

#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/documentformat.h"
#include "persist/xmlreader.h"

#include <memory>

namespace {

// Where a wiring fault sits, in the words of the file: component numbers in file order and
// points by their file numbers.
std::string DescribeWiringFault(const CPage& page, const CWiringFault& fault) {
    // Components are numbered from 1 in page order. If the faulty component is not found, the
    // count ends at the page's size.
    int componentNumber = 0;
    if (fault.component != nullptr) {
        for (const CComponent* component : page.components) {
            ++componentNumber;
            if (component == fault.component) {
                break;
            }
        }
    }
    switch (fault.kind) {
    case CWiringFault::PIN_WITH_MANY_CONNECTIONS:
        return FormatText("component %d, pin id %d: a pin with %d connections (at most 1)",
                          componentNumber, fault.point->fileId, fault.point->connectionCount);
    case CWiringFault::UNCONNECTED_FREE_VERTEX:
        return FormatText("vertex id %d: a free vertex without any connection",
                          fault.point->fileId);
    case CWiringFault::CONNECTION_TO_ITSELF:
        return FormatText("a connection from point id %d to itself", fault.point->fileId);
    default:
        return "the wiring is inconsistent";
    }
}

} // namespace

bool ReadSizeAttribute(const CXmlNode* element, const char* name, int& size, std::string* problem) {
    const char* value = GetAttribute(element, name);
    // An absent attribute gives 0, which passes the range check, so the message below is only
    // formatted when value is not null.
    long long number = value != nullptr ? ParseInteger(value) : 0;
    if (number < 0 || number > kMaxCoordinate) {
        if (problem != nullptr) {
            *problem =
                FormatText("%s \"%s\" is not a size from 0 to %d", name, value, kMaxCoordinate);
        }
        return false;
    }
    size = static_cast<int>(number);
    return true;
}

CPageReader::CPageReader(CPage& target, std::string* problemText)
    : page(target), problem(problemText) {
    // The numbering and the counting of connection ends both assume the page starts empty.
    ORV_CHECK(page.components.empty() && page.vertices.empty() && page.connections.empty(),
              "ERR1066");
    page.indexMap.Clear();
}

// Only the first failure normally reaches this point: every later step returns early once ok is
// false, and Finish fails again only while ok still holds.
bool CPageReader::Fail(std::string text) {
    if (problem != nullptr) {
        *problem = std::move(text);
    }
    ok = false;
    return false;
}

bool CPageReader::Begin(const CXmlNode* pageElement) {
    page.name = GetString(pageElement, "name", "");
    // The short circuit leaves the height unread once the width has failed.
    ok = ok && ReadSizeAttribute(pageElement, "width", page.width, problem) &&
         ReadSizeAttribute(pageElement, "height", page.height, problem);
    return ok;
}

// The points enter indexMap as they are read: pins first (components in order), then free
// vertices, which is the order of BuildIndexMap.
bool CPageReader::AddComponent(const CXmlNode* element) {
    if (!ok) {
        return false;
    }
    // The count rises before the check, so the component one past the limit is the first to fail.
    if (++components > kMaxComponentsPerPage) {
        return Fail(FormatText("more than %d components", kMaxComponentsPerPage));
    }
    auto* component = new CComponent(&page);
    // The page owns the component before it is read, so a failed read leaves it for Finish to
    // delete with the rest.
    page.components.push_back(component);
    std::string detail;
    if (!ReadComponent(*component, element, false, &detail, &cache)) {
        return Fail(FormatText("component %d (type \"%s\"): %s", components,
                               GetString(element, "type", ""), detail.c_str()));
    }
    int pinNumber = 0;
    for (CConnectionPoint* pin : component->pins) {
        // Pins are numbered from 1 within each component, and components from 1 in file order.
        page.indexMap.AddPin(pin, components, ++pinNumber);
    }
    return true;
}

bool CPageReader::AddVertex(const CXmlNode* element) {
    if (!ok) {
        return false;
    }
    if (++vertices > kMaxFreeVerticesPerPage) {
        return Fail(FormatText("more than %d free vertices", kMaxFreeVerticesPerPage));
    }
    auto* vertex = new CVertex(&page);
    page.vertices.push_back(vertex);
    std::string detail;
    if (!ReadVertice(*vertex, element, false, &detail, &cache)) {
        return Fail(FormatText("vertex %d: %s", vertices, detail.c_str()));
    }
    page.indexMap.AddVertex(vertex, vertices);
    return true;
}

// Every point starts without connection, so counting the ends as the connections are read gives
// what Recount would.
bool CPageReader::AddConnection(const CXmlNode* element) {
    if (!ok) {
        return false;
    }
    ++connections;
    // Owned here until the page has it: reading it may run out of memory.
    std::unique_ptr<CConnection> owned(new CConnection(&page));
    CConnection* connection = owned.get();
    std::string detail;
    if (!ReadConnection(*connection, element, false, &detail, &cache)) {
        // A connection that failed to read is deleted here; it never reaches the page.
        owned.reset();
        return Fail(FormatText("connection %d: %s", connections, detail.c_str()));
    }
    page.connections.push_back(owned.release());
    CVertex* first = connection->id1;
    CVertex* second = connection->id2;
    first->connectionCount += 1;
    second->connectionCount += 1;
    // A pin may have at most one connection, and no connection may join a point to itself.
    if (first == second || (first->IsPin() && first->connectionCount > 1) ||
        (second->IsPin() && second->connectionCount > 1)) {
        wiringSuspect = true;
    }
    return true;
}

bool CPageReader::AddComponents(const CXmlNode* list) {
    // The loop stops at the first failure, so later children are not read.
    for (const CXmlNode* child = list != nullptr ? list->firstChild : nullptr;
         ok && child != nullptr; child = child->next) {
        AddComponent(child);
    }
    return ok;
}

bool CPageReader::AddVertices(const CXmlNode* list) {
    for (const CXmlNode* child = list != nullptr ? list->firstChild : nullptr;
         ok && child != nullptr; child = child->next) {
        AddVertex(child);
    }
    return ok;
}

bool CPageReader::AddConnections(const CXmlNode* list) {
    for (const CXmlNode* child = list != nullptr ? list->firstChild : nullptr;
         ok && child != nullptr; child = child->next) {
        AddConnection(child);
    }
    return ok;
}

bool CPageReader::Finish() {
    if (ok && !wiringSuspect) {
        for (const CVertex* vertex : page.vertices) {
            // A free vertex left with no connection is only detectable once all connections have
            // been read.
            if (vertex->connectionCount < 1) {
                wiringSuspect = true;
                break;
            }
        }
    }
    if (ok && wiringSuspect) {
        // FindWiringFault looks at the whole page, so the fault it reports may differ from the one
        // that set the flag.
        Fail(DescribeWiringFault(page, page.FindWiringFault()));
    }
    if (!ok) {
        // Everything added before the failure is removed, leaving the page empty.
        page.DeleteContents();
    }
    // The numbers of the file are of no use once the connections have found their ends, and on a
    // large page the map is a good part of the memory.
    page.indexMap.Clear();
    return ok;
}
