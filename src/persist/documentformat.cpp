// The page and document forms, and the clipboard form of a page.
#include "persist/documentformat.h"

#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "model/workerpool.h"
#include "persist/documentloader.h"
#include "persist/formatsupport.h"
#include "persist/pagereader.h"
#include "persist/sparememorystreams.h"
#include "persist/xmlreader.h"

#include <cstring>
#include <memory>
#include <vector>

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

bool InFileRange(int value) {
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

bool InFileRange(const CRect& box) {
    return InFileRange(box.left) && InFileRange(box.top) && InFileRange(box.right) &&
           InFileRange(box.bottom);
}

// Why a page cannot be written in the document form because of how much it holds (its points
// could not be numbered), or empty.
std::string CountProblem(const CPage& page) {
    if (page.components.size() > static_cast<size_t>(kMaxComponentsPerPage)) {
        return FormatText("more than %d components", kMaxComponentsPerPage);
    }
    if (page.vertices.size() > static_cast<size_t>(kMaxFreeVerticesPerPage)) {
        return FormatText("more than %d free vertices", kMaxFreeVerticesPerPage);
    }
    return {};
}

// Why a component cannot be written (too many pins, or a place the reader would refuse), or
// empty.
std::string ComponentProblem(const CComponent& component) {
    if (component.pins.size() > static_cast<size_t>(kMaxPinsPerComponent)) {
        return FormatText("a component with more than %d pins", kMaxPinsPerComponent);
    }
    bool inRange = InFileRange(component.pos);
    for (const CConnectionPoint* pin : component.pins) {
        inRange = inRange && InFileRange(pin->pos.x) && InFileRange(pin->pos.y);
    }
    if (!inRange) {
        return FormatText("a component at (%d,%d) beyond the coordinates a file holds (%d)",
                          component.pos.left, component.pos.top, kMaxCoordinate);
    }
    bool storable = IsStorableText(component.innerText) && IsStorableText(component.outerText);
    for (const CConnectionPoint* pin : component.pins) {
        storable = storable && IsStorableText(pin->innerText) && IsStorableText(pin->outerText);
    }
    if (!storable) {
        return FormatText("a component at (%d,%d) with a text a file cannot hold (a double quote "
                          "or more than %d bytes)",
                          component.pos.left, component.pos.top, static_cast<int>(kMaxTextLength));
    }
    return {};
}

// Why a name cannot be written, or empty.
std::string NameProblem(const std::string& name, const char* what) {
    if (IsStorableText(name)) {
        return {};
    }
    return FormatText("a %s a file cannot hold (a double quote or more than %d bytes)", what,
                      static_cast<int>(kMaxTextLength));
}

std::string VertexProblem(const CVertex& vertex) {
    if (!InFileRange(vertex.pos.x) || !InFileRange(vertex.pos.y)) {
        return FormatText("a vertex at (%d,%d) beyond the coordinates a file holds (%d)",
                          vertex.pos.x, vertex.pos.y, kMaxCoordinate);
    }
    return {};
}

// Why a page cannot be written in the document form, or empty: the first of CountProblem, then
// ComponentProblem in order, then VertexProblem in order.
std::string CapacityProblem(const CPage& page) {
    std::string problem = CountProblem(page);
    for (const CComponent* component : page.components) {
        if (problem.empty()) {
            problem = ComponentProblem(*component);
        }
    }
    for (const CVertex* vertex : page.vertices) {
        if (problem.empty()) {
            problem = VertexProblem(*vertex);
        }
    }
    return problem;
}

} // namespace

namespace {

// The document form of a page in one pass per list: the points are numbered as they are written,
// each object is checked against what a file holds as it comes (problem says why it could not
// be written, and nothing more is written then), and the wiring is verified on the way (the
// same checks as CheckIntegrity, each count checked by counting the ends down from
// connectionCount: no count may go below zero, and the counts must add up to two per
// connection, so every one ends at exactly zero).
int WriteWholePage(CPage& page, COutputStream& out, std::string& problem) {
    // Elements are gathered into pieces of a few hundred kilobytes: a file stream hands a piece
    // that large to the system directly.
    constexpr size_t piece = 1 << 18;
    CLineBuilder text;
    int ok = 1;
    auto flushWhenFull = [&] {
        if (text.Size() >= piece) {
            ok &= text.WriteTo(out);
        }
    };
    text.Add("<Components>").EndLine();
    long long expectedEnds = 0;
    unsigned c = 0;
    for (const CComponent* component : page.components) {
        ORV_CHECK(component->type != nullptr, "ERR405");
        problem = ComponentProblem(*component);
        if (!problem.empty()) {
            return 0;
        }
        ++c;
        unsigned k = 0;
        for (CConnectionPoint* pin : component->pins) {
            pin->fileId = static_cast<int>((c << 16) + ++k);
            ORV_CHECK(pin->connectionCount <= 1, "ERR1034");
            pin->checkCount = pin->connectionCount;
            expectedEnds += pin->connectionCount;
        }
        AppendComponent(text, *component, false);
        flushWhenFull();
    }
    text.Add("</Components>").EndLine();
    text.Add("<Vertices>").EndLine();
    int v = 0;
    for (CVertex* vertex : page.vertices) {
        problem = VertexProblem(*vertex);
        if (!problem.empty()) {
            return 0;
        }
        vertex->fileId = ++v;
        ORV_CHECK(vertex->connectionCount >= 1, "ERR1035");
        vertex->checkCount = vertex->connectionCount;
        expectedEnds += vertex->connectionCount;
        AppendVertice(text, *vertex, false);
        flushWhenFull();
    }
    text.Add("</Vertices>").EndLine();
    text.Add("<Connections>").EndLine();
    long long ends = 0;
    for (const CConnection* connection : page.connections) {
        ORV_CHECK(connection->id1 != connection->id2, "ERR1036");
        for (CVertex* end : {connection->id1, connection->id2}) {
            end->checkCount -= 1;
            ORV_CHECK(end->checkCount >= 0, end->IsPin() ? "ERR1037" : "ERR1038");
        }
        ends += 2;
        AppendConnection(text, *connection, false);
        flushWhenFull();
    }
    ORV_CHECK(ends == expectedEnds, "ERR1037");
    text.Add("</Connections>").EndLine();
    ok &= text.WriteTo(out);
    return ok;
}

int WriteSelection(CPage& page, COutputStream& out) {
    page.CheckIntegrity();
    page.NumberPoints();
    int ok = out.WriteLine("<Components>");
    for (const CComponent* component : page.components) {
        if (component->selected) {
            ok &= WriteComponent(*component, out, false);
        }
    }
    ok &= out.WriteLine("</Components>");
    ok &= out.WriteLine("<Vertices>");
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
    ok &= out.WriteLine("</Vertices>");
    ok &= out.WriteLine("<Connections>");
    for (const CConnection* connection : page.connections) {
        if (connection->selected) {
            ok &= WriteConnection(*connection, out, false);
        }
    }
    ok &= out.WriteLine("</Connections>");
    return ok;
}

} // namespace

bool WritePage(CPage& page, COutputStream& out, bool selectionOnly, std::string* problem) {
    // The whole page is checked object by object as it is written; a selection is checked first.
    std::string capacity = selectionOnly ? CapacityProblem(page) : CountProblem(page);
    if (capacity.empty()) {
        capacity = NameProblem(page.name, "name");
    }
    CLineBuilder line;
    int ok = 1;
    if (capacity.empty()) {
        line.Add("<Page width=").Add(page.width).Add(" height=").Add(page.height).Add(" name=\"");
        line.Add(page.name).Add("\">");
        ok = line.WriteLine(out);
        ok &= selectionOnly ? WriteSelection(page, out) : WriteWholePage(page, out, capacity);
    }
    if (!capacity.empty()) {
        SetProblem(problem,
                   FormatText("page \"%s\" holds %s", page.name.c_str(), capacity.c_str()));
        return false;
    }
    ok &= out.WriteLine("</Page>");
    if (ok == 0) {
        SetProblem(problem, "a write failed");
    }
    return ok != 0;
}

namespace {

// The pages in order. With several threads each page's text is made on the pool into its own
// buffer and the buffers are written in page order, a few pages ahead at most; the bytes and
// the first problem in page order are those of writing one page after another.
bool WritePages(CDiagram& diagram, COutputStream& out, std::string* problem) {
    std::vector<CPage*> pages(diagram.pages.begin(), diagram.pages.end());
    if (WorkerThreadCount() <= 1 || pages.size() <= 1) {
        for (CPage* page : pages) {
            if (!WritePage(*page, out, false, problem)) {
                return false;
            }
        }
        return true;
    }
    struct PageText {
        std::unique_ptr<CMemoryOutputStream> text;
        std::string problem;
        bool written = false;
    };
    std::vector<std::unique_ptr<PageText>> texts(pages.size());
    CSpareMemoryStreams spare;
    return RunInOrder(
        pages.size(), static_cast<size_t>(WorkerThreadCount()),
        [&](size_t i) {
            auto made = std::make_unique<PageText>();
            made->text = spare.Take();
            made->written = WritePage(*pages[i], *made->text, false, &made->problem);
            texts[i] = std::move(made);
        },
        [&](size_t i) {
            std::unique_ptr<PageText> made = std::move(texts[i]);
            if (!made->written) {
                SetProblem(problem, made->problem);
                return false;
            }
            if (out.Write(made->text->GetData(), made->text->GetLength()) == 0) {
                SetProblem(problem, "a write failed");
                return false;
            }
            spare.GiveBack(std::move(made->text));
            return true;
        });
}

} // namespace

bool WriteDocumentOpening(const DocumentAttributes& document, COutputStream& out,
                          std::string* problem) {
    std::string names = NameProblem(document.name, "document name");
    if (names.empty()) {
        names = NameProblem(document.fontname, "font name");
    }
    if (!names.empty()) {
        SetProblem(problem, "the document holds " + names);
        return false;
    }
    CLineBuilder line;
    line.Add("<Document width=").Add(document.width).Add(" height=").Add(document.height);
    line.Add(" name=\"").Add(document.name).Add("\" fontname=\"").Add(document.fontname);
    line.Add("\" fontsize=").Add(document.fontsize).Add(" version=\"").Add(document.version);
    line.Add("\">");
    if (line.WriteLine(out) == 0) {
        SetProblem(problem, "a write failed");
        return false;
    }
    return true;
}

bool WriteDocumentClosing(COutputStream& out, std::string* problem) {
    if (out.WriteLine("</Document>") == 0) {
        SetProblem(problem, "a write failed");
        return false;
    }
    return true;
}

bool WriteDocument(CDiagram& diagram, COutputStream& out, std::string* problem) {
    return WriteDocumentOpening(AttributesOf(diagram), out, problem) &&
           WritePages(diagram, out, problem) && WriteDocumentClosing(out, problem);
}

bool ReadPage(CPage& page, const CXmlNode* element, std::string* problem) {
    CPageReader reader(page, problem);
    reader.Begin(element) && reader.AddComponents(FindChild(element, "Components")) &&
        reader.AddVertices(FindChild(element, "Vertices")) &&
        reader.AddConnections(FindChild(element, "Connections"));
    return reader.Finish();
}

bool ReadDocument(CDiagram& diagram, CInputStream& in) {
    CXmlReader reader;
    reader.KeepRootOnly();
    CDocumentLoader loader(diagram, reader, true);
    if (!reader.Parse(in)) {
        if (!loader.Refused()) {
            ShowMessage("Not conformant xml file or IO error\n");
        }
        diagram.RemoveAllPages();
        return false;
    }
    const CXmlNode* root = reader.GetRoot();
    if (root == nullptr) {
        ShowMessage("The document cannot be loaded: the file holds no element\n");
        return false;
    }
    if (!loader.AttributesRead() && !ReadDocumentAttributes(loader.Attributes(), root)) {
        return false;
    }
    ApplyDocumentAttributes(diagram, loader.Attributes());
    for (std::unique_ptr<CPage>& page : loader.Pages()) {
        // The list's node is made before the page leaves its owner, so running out of memory
        // here loses nothing.
        diagram.pages.push_back(page.get());
        page.release();
    }
    return true;
}

bool ReadPageText(CPage& page, CInputStream& in) {
    CXmlReader reader;
    reader.KeepRootOnly();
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
