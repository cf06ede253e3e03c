/*
 * Drives the page-by-page reading of a document from the XML reader's element callbacks: level 1
 * elements are pages, and level 3 elements are items of a page's lists. StartPage opens a fresh
 * page and page reader when a page's first in-order item, or the page itself, arrives, reading the
 * root's attributes first when asked. OnListItem hands items of in-order lists to the page reader
 * one at a time and drops them. OnPage reads whatever lists are still in the tree, finishes the
 * page and moves it into pages. Every failure goes through Refuse, which shows the message, marks
 * the loader refused and stops the parse.
 */
#include "persist/documentloader.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/pagereader.h"

#include <cstring>

namespace {

// Indexed by COMPONENTS, VERTICES and CONNECTIONS; this order is also the order KindInOrder checks
// a page's children against.
constexpr const char* listTags[] = {"Components", "Vertices", "Connections"};

} // namespace

// A missing text attribute becomes empty and a missing fontsize becomes 12. Only width and height
// are checked; when one fails, the fields before it have already been filled.
bool ReadDocumentAttributes(DocumentAttributes& attributes, const CXmlNode* root) {
    std::string problem;
    attributes.version = GetString(root, "version", "");
    attributes.fontname = GetString(root, "fontname", "");
    attributes.fontsize = GetInt(root, "fontsize", 12);
    attributes.name = GetString(root, "name", "");
    // The || stops at the first bad size, so problem describes only that one.
    if (!ReadSizeAttribute(root, "width", attributes.width, &problem) ||
        !ReadSizeAttribute(root, "height", attributes.height, &problem)) {
        ShowMessage(
            FormatText("The document cannot be loaded: the document's %s\n", problem.c_str()));
        return false;
    }
    return true;
}

void ApplyDocumentAttributes(CDiagram& diagram, const DocumentAttributes& attributes) {
    diagram.version = attributes.version;
    diagram.fontname = attributes.fontname;
    diagram.fontsize = attributes.fontsize;
    diagram.name = attributes.name;
    diagram.width = attributes.width;
    diagram.height = attributes.height;
}

DocumentAttributes AttributesOf(const CDiagram& diagram) {
    DocumentAttributes attributes;
    attributes.version = diagram.version;
    attributes.fontname = diagram.fontname;
    attributes.fontsize = diagram.fontsize;
    attributes.name = diagram.name;
    attributes.width = diagram.width;
    attributes.height = diagram.height;
    return attributes;
}

// The handler for level 1 takes pages and the one for level 3 takes list items; OnListItem finds
// the page and the list above an item through OpenElement(1) and OpenElement(2).
CDocumentLoader::CDocumentLoader(CDiagram& target, CXmlReader& xmlReader, bool readsRoot)
    : diagram(target), reader(xmlReader), readsAttributes(readsRoot) {
    reader.SetElementHandler(1, [this](CXmlNode* element) { return OnPage(element); });
    reader.SetElementHandler(3, [this](CXmlNode* element) { return OnListItem(element); });
}

CDocumentLoader::~CDocumentLoader() = default;

// The kind of list, when list and every element before it in the page stand in the form's
// order; else LIST_KINDS. Such a list is the page's first of its kind, and everything its items
// refer to has been read before it.
int CDocumentLoader::KindInOrder(const CXmlNode* pageElement, const CXmlNode* list) {
    // Walks the page's children alongside listTags: the k-th child must carry the k-th tag, and
    // the list's position among them is its kind. With children Components, Connections, the
    // Connections list gives LIST_KINDS because the second child is not Vertices. A child after
    // the third also gives LIST_KINDS.
    int kind = 0;
    for (const CXmlNode* child = pageElement->firstChild; child != nullptr && kind < LIST_KINDS;
         child = child->next, ++kind) {
        if (std::strcmp(child->tag, listTags[kind]) != 0) {
            return LIST_KINDS;
        }
        if (child == list) {
            return kind;
        }
    }
    return LIST_KINDS;
}

CXmlReader::ElementFate CDocumentLoader::OnListItem(const CXmlNode* element) {
    const CXmlNode* pageElement = reader.OpenElement(1);
    const CXmlNode* list = reader.OpenElement(2);
    if (list != lastList) { // the kind of a list is found at its first item
        lastList = list;
        // Caching the kind per list means the walk over the page's children runs once per list,
        // not once per item.
        lastKind = KindInOrder(pageElement, list);
    }
    int kind = lastKind;
    // An item of an out-of-order list stays in the tree, and OnPage reads it with the rest of its
    // list.
    if (kind == LIST_KINDS) {
        return CXmlReader::KEEP_ELEMENT;
    }
    // The first in-order item of a page starts the page; later items of the same page find current
    // already set.
    if (pageElement != current && !StartPage(pageElement)) {
        return CXmlReader::STOP_PARSING;
    }
    if (!reader.NamesLast()) {
        pageReader->ForgetNames();
    }
    bool read = kind == COMPONENTS ? pageReader->AddComponent(element)
                : kind == VERTICES ? pageReader->AddVertex(element)
                                   : pageReader->AddConnection(element);
    if (!read) {
        return Refuse(pageElement);
    }
    // The mark keeps OnPage from reading this list again from the tree, where its items are no
    // longer held.
    listRead[kind] = true;
    return CXmlReader::DROP_ELEMENT;
}

CXmlReader::ElementFate CDocumentLoader::OnPage(const CXmlNode* element) {
    // A page that had no in-order list was never started; it is started here, with its whole tree
    // in memory.
    if (element != current && !StartPage(element)) {
        return CXmlReader::STOP_PARSING;
    }
    if (!listRead[COMPONENTS]) {
        pageReader->AddComponents(FindChild(element, listTags[COMPONENTS]));
    }
    if (!listRead[VERTICES]) {
        pageReader->AddVertices(FindChild(element, listTags[VERTICES]));
    }
    if (!listRead[CONNECTIONS]) {
        pageReader->AddConnections(FindChild(element, listTags[CONNECTIONS]));
    }
    // A page whose Finish fails is refused and not kept.
    if (!pageReader->Finish()) {
        return Refuse(element);
    }
    // Clearing pageReader and current leaves the loader with no open page, so the next page
    // element, or an item of it, starts a new one.
    pages.push_back(std::move(page));
    pageReader.reset();
    current = nullptr;
    lastList = nullptr; // its memory goes with the page
    // The callback gets the input offset just past this page; stopped tells this STOP_PARSING
    // apart from a refusal.
    if (stopAfterPage && stopAfterPage(reader.InputOffset())) {
        stopped = true;
        return CXmlReader::STOP_PARSING;
    }
    return CXmlReader::DROP_ELEMENT;
}

bool CDocumentLoader::StartPage(const CXmlNode* element) {
    // Attributes are read when the first page starts, and only once: attributesRead is set before
    // the read, so a failure is not tried again.
    if (readsAttributes && !attributesRead) {
        attributesRead = true;
        if (!ReadDocumentAttributes(attributes, reader.GetRoot())) {
            refused = true;
            return false;
        }
        if (attributesKnown) {
            attributesKnown(attributes);
        }
    }
    // number counts the pages started, from 1, and names the page in Refuse's message.
    ++number;
    current = element;
    listRead[COMPONENTS] = listRead[VERTICES] = listRead[CONNECTIONS] = false;
    // The page reader was made on the old page, so it is reset before that page is replaced.
    pageReader.reset();
    page = std::make_unique<CPage>(&diagram);
    pageReader = std::make_unique<CPageReader>(*page, &problem);
    // A Begin failure is reported here; the callers turn the false into STOP_PARSING.
    if (!pageReader->Begin(element)) {
        Refuse(element);
        return false;
    }
    return true;
}

// Names the page by its number and its name attribute, followed by the page reader's problem text.
CXmlReader::ElementFate CDocumentLoader::Refuse(const CXmlNode* element) {
    ShowMessage(FormatText("The document cannot be loaded: page %d \"%s\": %s\n", number,
                           GetString(element, "name", ""), problem.c_str()));
    refused = true;
    return CXmlReader::STOP_PARSING;
}
