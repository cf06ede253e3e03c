#pragma once

// A canonical text of a page for comparing it before and after edits and their undo: every
// object with its id, position, texts and wiring. Undo re-creates deleted objects at the end of
// their lists, so objects are listed by id and not in list order.

#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

template <class T, class List>
std::vector<const T*> SortedById(const List& list) {
    std::vector<const T*> sorted(list.begin(), list.end());
    std::sort(sorted.begin(), sorted.end(), [](const T* a, const T* b) { return a->id < b->id; });
    return sorted;
}

inline std::string DumpPage(const CPage& page) {
    std::ostringstream out;
    for (const CComponent* c : SortedById<CComponent>(page.components)) {
        out << "C" << c->id << " " << (c->type != nullptr ? c->type->name : "?") << " ("
            << c->pos.left << "," << c->pos.top << "," << c->pos.right << "," << c->pos.bottom
            << ") o" << c->orientation << " side" << c->title_side << " align" << c->title_align
            << "/" << c->in_h_align << "/" << c->in_v_align << " flags" << c->NoTitle
            << c->revertTitle << c->revertInner << " \"" << c->innerText << "\" \"" << c->outerText
            << "\"\n";
        for (const CConnectionPoint* p : SortedById<CConnectionPoint>(c->pins)) {
            out << "  P" << p->id << " (" << p->pos.x << "," << p->pos.y << ") n"
                << p->connectionCount << " \"" << p->innerText << "\" \"" << p->outerText << "\"\n";
        }
    }
    for (const CVertex* v : SortedById<CVertex>(page.vertices)) {
        out << "V" << v->id << " (" << v->pos.x << "," << v->pos.y << ") n" << v->connectionCount
            << "\n";
    }
    for (const CConnection* w : SortedById<CConnection>(page.connections)) {
        out << "W" << w->id << " " << w->id1->id << "-" << w->id2->id << "\n";
    }
    return out.str();
}

// Empty when the wiring rules hold, otherwise which one is broken.
inline std::string WiringProblem(CPage& page) {
    switch (page.FindWiringFault().kind) {
    case CWiringFault::NONE:
        return {};
    case CWiringFault::COMPONENT_WITHOUT_TYPE:
        return "a component without type";
    case CWiringFault::PIN_WITH_MANY_CONNECTIONS:
        return "a pin with several connections";
    case CWiringFault::UNCONNECTED_FREE_VERTEX:
        return "a free vertex without connection";
    case CWiringFault::CONNECTION_TO_ITSELF:
        return "a connection from a point to itself";
    case CWiringFault::PIN_COUNT_MISMATCH:
        return "a pin count that differs from its connections";
    case CWiringFault::VERTEX_COUNT_MISMATCH:
        return "a vertex count that differs from its connections";
    }
    return "unknown fault";
}
