// The page and document forms, and the clipboard form of a page.
#include "persist/documentformat.h"

#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/formatsupport.h"
#include "persist/xmlreader.h"

#include <memory>

namespace {

constexpr unsigned kSelectionMark = 0x80000000u;

void SetProblem(std::string* problem, std::string text) {
    if (problem != nullptr) {
        *problem = std::move(text);
    }
}

bool IsMarked(const CVertex* point) {
    return (static_cast<unsigned>(point->fileId) & kSelectionMark) != 0;
}

void SetMark(CVertex* point, bool marked) {
    unsigned number = static_cast<unsigned>(point->fileId);
    point->fileId = static_cast<int>(marked ? number | kSelectionMark : number & ~kSelectionMark);
}

// Why a page cannot be numbered in the document form, or empty.
std::string CapacityProblem(const CPage& page) {
    if (page.components.size() > static_cast<size_t>(kMaxComponentsPerPage)) {
        return FormatText("more than %d components", kMaxComponentsPerPage);
    }
    if (page.vertices.size() > static_cast<size_t>(kMaxFreeVerticesPerPage)) {
        return FormatText("more than %d free vertices", kMaxFreeVerticesPerPage);
    }
    for (const CComponent* component : page.components) {
        if (component->pins.size() > static_cast<size_t>(kMaxPinsPerComponent)) {
            return FormatText("a component with more than %d pins", kMaxPinsPerComponent);
        }
    }
    return {};
}

// Reads a size attribute: absent is 0, otherwise 0 to kMaxCoordinate.
bool ReadSize(const CXmlNode* element, const char* name, int& size, std::string* problem) {
    const char* value = GetAttribute(element, name);
    long long number = value != nullptr ? ParseInteger(value) : 0;
    if (number < 0 || number > kMaxCoordinate) {
        SetProblem(problem,
                   FormatText("%s \"%s\" is not a size from 0 to %d", name, value, kMaxCoordinate));
        return false;
    }
    size = static_cast<int>(number);
    return true;
}

// Where a wiring fault sits, in the words of the file: component numbers in file order and
// points by their file numbers.
std::string DescribeWiringFault(const CPage& page, const CWiringFault& fault) {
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

bool WritePage(CPage& page, COutputStream& out, bool selectionOnly, std::string* problem) {
    std::string capacity = CapacityProblem(page);
    if (!capacity.empty()) {
        SetProblem(problem, FormatText("page \"%s\" holds %s, more than a document can number",
                                       page.name.c_str(), capacity.c_str()));
        return false;
    }
    page.CheckIntegrity();
    page.NumberPoints();
    CLineBuilder line;
    line.Add("<Page width=").Add(page.width).Add(" height=").Add(page.height).Add(" name=\"");
    line.Add(page.name).Add("\">");
    int ok = line.WriteLine(out);
    ok &= out.WriteLine("<Components>");
    for (const CComponent* component : page.components) {
        if (!selectionOnly || component->selected) {
            ok &= WriteComponent(*component, out, false);
        }
    }
    ok &= out.WriteLine("</Components>");
    ok &= out.WriteLine("<Vertices>");
    if (selectionOnly) {
        for (const CConnection* connection : page.connections) {
            if (!connection->selected) {
                continue;
            }
            for (CVertex* end : {connection->id1, connection->id2}) {
                if (!end->IsPin()) {
                    SetMark(end, true);
                } else if (!end->component->selected) {
                    ok &= WriteVertice(*end, out, false);
                }
            }
        }
        for (CVertex* vertex : page.vertices) {
            if (IsMarked(vertex)) {
                SetMark(vertex, false);
                ok &= WriteVertice(*vertex, out, false);
            }
        }
    } else {
        for (const CVertex* vertex : page.vertices) {
            ok &= WriteVertice(*vertex, out, false);
        }
    }
    ok &= out.WriteLine("</Vertices>");
    ok &= out.WriteLine("<Connections>");
    for (const CConnection* connection : page.connections) {
        if (!selectionOnly || connection->selected) {
            ok &= WriteConnection(*connection, out, false);
        }
    }
    ok &= out.WriteLine("</Connections>");
    ok &= out.WriteLine("</Page>");
    if (ok == 0) {
        SetProblem(problem, "a write failed");
    }
    return ok != 0;
}

bool WriteDocument(CDiagram& diagram, COutputStream& out, std::string* problem) {
    CLineBuilder line;
    line.Add("<Document width=").Add(diagram.width).Add(" height=").Add(diagram.height);
    line.Add(" name=\"").Add(diagram.name).Add("\" fontname=\"").Add(diagram.fontname);
    line.Add("\" fontsize=").Add(diagram.fontsize).Add(" version=\"").Add(diagram.version);
    line.Add("\">");
    if (line.WriteLine(out) == 0) {
        SetProblem(problem, "a write failed");
        return false;
    }
    for (CPage* page : diagram.pages) {
        if (!WritePage(*page, out, false, problem)) {
            return false;
        }
    }
    if (out.WriteLine("</Document>") == 0) {
        SetProblem(problem, "a write failed");
        return false;
    }
    return true;
}

bool ReadPage(CPage& page, const CXmlNode* element, std::string* problem) {
    page.indexMap.Clear();
    page.name = GetString(element, "name", "");
    bool ok = ReadSize(element, "width", page.width, problem) &&
              ReadSize(element, "height", page.height, problem);

    const CXmlNode* list = FindChild(element, "Components");
    int number = 0;
    for (const CXmlNode* child = list != nullptr ? list->firstChild : nullptr;
         ok && child != nullptr; child = child->next) {
        if (++number > kMaxComponentsPerPage) {
            SetProblem(problem, FormatText("more than %d components", kMaxComponentsPerPage));
            ok = false;
            break;
        }
        auto* component = new CComponent(&page);
        page.components.push_back(component);
        std::string detail;
        if (!ReadComponent(*component, child, false, &detail)) {
            const char* typeName = GetString(child, "type", "");
            SetProblem(problem, FormatText("component %d (type \"%s\"): %s", number, typeName,
                                           detail.c_str()));
            ok = false;
        }
    }

    list = FindChild(element, "Vertices");
    number = 0;
    for (const CXmlNode* child = list != nullptr ? list->firstChild : nullptr;
         ok && child != nullptr; child = child->next) {
        if (++number > kMaxFreeVerticesPerPage) {
            SetProblem(problem, FormatText("more than %d free vertices", kMaxFreeVerticesPerPage));
            ok = false;
            break;
        }
        auto* vertex = new CVertex(&page);
        page.vertices.push_back(vertex);
        std::string detail;
        if (!ReadVertice(*vertex, child, false, &detail)) {
            SetProblem(problem, FormatText("vertex %d: %s", number, detail.c_str()));
            ok = false;
        }
    }

    if (ok) {
        page.BuildIndexMap();
    }
    list = FindChild(element, "Connections");
    number = 0;
    for (const CXmlNode* child = list != nullptr ? list->firstChild : nullptr;
         ok && child != nullptr; child = child->next) {
        ++number;
        auto* connection = new CConnection(&page);
        std::string detail;
        if (!ReadConnection(*connection, child, false, &detail)) {
            delete connection;
            SetProblem(problem, FormatText("connection %d: %s", number, detail.c_str()));
            ok = false;
        } else {
            page.connections.push_back(connection);
        }
    }

    if (ok) {
        page.Recount();
        CWiringFault fault = page.FindWiringFault();
        if (fault.kind != CWiringFault::NONE) {
            SetProblem(problem, DescribeWiringFault(page, fault));
            ok = false;
        }
    }
    if (!ok) {
        page.DeleteContents();
    }
    return ok;
}

bool ReadDocument(CDiagram& diagram, CInputStream& in) {
    CXmlReader reader;
    if (!reader.Parse(in)) {
        ShowMessage("Not conformant xml file or IO error\n");
        return false;
    }
    const CXmlNode* root = reader.GetRoot();
    if (root == nullptr) {
        ShowMessage("The document cannot be loaded: the file holds no element\n");
        return false;
    }
    std::string problem;
    diagram.version = GetString(root, "version", "");
    diagram.fontname = GetString(root, "fontname", "");
    diagram.fontsize = GetInt(root, "fontsize", 12);
    diagram.name = GetString(root, "name", "");
    if (!ReadSize(root, "width", diagram.width, &problem) ||
        !ReadSize(root, "height", diagram.height, &problem)) {
        ShowMessage(
            FormatText("The document cannot be loaded: the document's %s\n", problem.c_str()));
        return false;
    }
    int number = 0;
    for (const CXmlNode* child = root->firstChild; child != nullptr; child = child->next) {
        ++number;
        auto page = std::make_unique<CPage>(&diagram);
        if (!ReadPage(*page, child, &problem)) {
            ShowMessage(FormatText("The document cannot be loaded: page %d \"%s\": %s\n", number,
                                   GetString(child, "name", ""), problem.c_str()));
            diagram.RemoveAllPages();
            return false;
        }
        diagram.pages.push_back(page.release());
    }
    return true;
}

bool ReadPageText(CPage& page, CInputStream& in) {
    CXmlReader reader;
    if (!reader.Parse(in)) {
        ShowMessage("Not conformant xml file or IO error\n");
        return false;
    }
    const CXmlNode* root = reader.GetRoot();
    if (root == nullptr) {
        ShowMessage("The text cannot be pasted: it holds no element\n");
        return false;
    }
    std::string problem;
    if (!ReadPage(page, root, &problem)) {
        ShowMessage(FormatText("The text cannot be pasted: %s\n", problem.c_str()));
        return false;
    }
    return true;
}
