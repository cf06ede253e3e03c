/*
 * Produces random editing sessions on a page: each Step spends one choice picking among thirteen
 * cases and runs a gesture such as drawing, splitting or dragging wires, placing components or
 * pins, selecting, deleting, moving, rotating, resizing, pasting or reordering. Every branch,
 * count and coordinate comes from the EditChooser, so the same choices on the same starting page
 * give the same session. Gestures with nothing to act on fall back to another gesture or return
 * early, and placing and pasting stop once the page grows large. Drawing, splitting, dragging and
 * placing wrap their changes in one journal transaction; moving and resizing call RecordMove or
 * RecordResize first.
 */
#pragma once

// Random editing sessions as the editor makes them: wires drawn, split and merged, components
// and pins added, selections made, deleted, moved, turned, resized and pasted, each gesture with
// the journal records and transaction the editor gives it. Shared by the property test and the
// fuzz target, which differ only in where the choices come from.

#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/pagecheck.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the choices of a session come from.
class EditChooser {
  public:
    virtual ~EditChooser() = default;
    // A number from 0 to bound - 1 (bound > 0).
    virtual int Below(int bound) = 0;
    // True once the source has nothing more to say.
    virtual bool Exhausted() const { return false; }
};

// splitmix64 choices for the property test.
class SeededChooser : public EditChooser {
  public:
    explicit SeededChooser(uint64_t seed) : state(seed) {}
    // Advances the state by a fixed step, mixes it, and reduces the result modulo bound, so equal
    // seeds replay equal choices.
    int Below(int bound) override {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return static_cast<int>((z ^ (z >> 31)) % static_cast<uint64_t>(bound));
    }

  private:
    uint64_t state;
};

// Choices read from fuzz input, one byte each (two for large bounds).
class ByteChooser : public EditChooser {
  public:
    ByteChooser(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}
    // Bounds up to 256 use one byte, larger ones two with the first as the high byte: bound 13 and
    // byte 200 give 200 % 13 = 5; bound 400 and bytes 1, 44 give 300. Once the bytes run out Next
    // yields 0, so every later choice is 0.
    int Below(int bound) override {
        unsigned value = Next();
        if (bound > 256) {
            value = value << 8 | Next();
        }
        return static_cast<int>(value % static_cast<unsigned>(bound));
    }
    bool Exhausted() const override { return position >= size; }

  private:
    unsigned Next() { return position < size ? data[position++] : 0; }

    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Holds references, so the page and chooser must outlive the editor.
class RandomPageEditor {
  public:
    RandomPageEditor(CPage& target, EditChooser& chooser) : page(target), choose(chooser) {}

    // One gesture; returns its name. Each gesture commits at most one journal step.
    const char* Step() {
        // Cases 5 and 6 both select, giving selection two chances in thirteen; 12 lands in the
        // default.
        switch (choose.Below(13)) {
        case 0:
            return DrawWire();
        case 1:
            return SplitConnection();
        case 2:
            return DragVertex();
        case 3:
            return PlaceComponent();
        case 4:
            return AddPin();
        case 5:
        case 6:
            return Select();
        case 7:
            page.DeleteSelection();
            return "delete";
        case 8:
            return Move();
        case 9:
            page.RotateSelection(choose.Below(2) == 0 ? 1 : -1, Point());
            return "rotate";
        case 10:
            return Resize();
        case 11:
            return Paste();
        default:
            return ReorderOrCheck();
        }
    }

  private:
    // Coordinates on a coarse grid so that points meet, wires overlap and components touch.
    int Coordinate() { return 10 * (choose.Below(21) - 10); }
    // Coordinates run from -100 to 100 in steps of 10; the braced list fixes x before y in the
    // choice order.
    CPoint Point() { return {Coordinate(), Coordinate()}; }

    // Below is called only for a nonempty list, so it never gets a zero bound; an empty list gives
    // null.
    template <class T>
    T* Pick(const std::vector<T*>& list) {
        return list.empty()
                   ? nullptr
                   : list[static_cast<size_t>(choose.Below(static_cast<int>(list.size())))];
    }

    // Pins come first, then free vertices; pins enter the list as vertices, and IsPin tells them
    // apart later.
    std::vector<CVertex*> AllPoints() const {
        std::vector<CVertex*> points;
        for (CComponent* component : page.components) {
            for (CConnectionPoint* pin : component->pins) {
                points.push_back(pin);
            }
        }
        for (CVertex* vertex : page.vertices) {
            points.push_back(vertex);
        }
        return points;
    }
    std::vector<CVertex*> FreeVertices() const {
        return {page.vertices.begin(), page.vertices.end()};
    }
    std::vector<CConnection*> Connections() const {
        return {page.connections.begin(), page.connections.end()};
    }
    // With freePinsOnly, components whose type has fixedConnection are left out, and pins are
    // added only to the components this returns.
    std::vector<CComponent*> Components(bool freePinsOnly) const {
        std::vector<CComponent*> list;
        for (CComponent* component : page.components) {
            if (!freePinsOnly || !component->type->fixedConnection) {
                list.push_back(component);
            }
        }
        return list;
    }
    size_t ObjectCount() const {
        return page.components.size() + page.vertices.size() + page.connections.size();
    }

    // A point on the border of a component, as the editor places pins.
    CPoint BorderOffset(const CComponent* component) {
        int w = component->pos.Width();
        int h = component->pos.Height();
        // Offsets are from the top-left corner and include both ends of each edge, so corners
        // occur: for a 40 x 20 box, case 0 gives (0..40, 0) and the default gives (40, 0..20).
        switch (choose.Below(4)) {
        case 0:
            return {choose.Below(w + 1), 0};
        case 1:
            return {choose.Below(w + 1), h};
        case 2:
            return {0, choose.Below(h + 1)};
        default:
            return {w, choose.Below(h + 1)};
        }
    }

    // The end of a drag of free vertex v, as the editor finishes it: a merge into another point,
    // a split of a connection, a new pin on a component, or nothing.
    void DropVertex(CVertex* v) {
        switch (choose.Below(4)) {
        case 0: {
            std::vector<CVertex*> points = AllPoints();
            CVertex* t = Pick(points);
            if (t == nullptr || t == v) {
                return;
            }
            // v moves onto t even when no merge follows.
            v->pos = t->GetAbsPos();
            // A pin takes v only when the pin has no connection and v ends exactly one; another
            // vertex takes it when either ends one connection or the two are already connected.
            bool merge = t->IsPin() ? t->connectionCount == 0 && v->connectionCount == 1
                                    : v->connectionCount == 1 || t->connectionCount == 1 ||
                                          page.AreConnected(v, t);
            if (merge) {
                page.CheckIntegrity();
                page.MergePoint(t, v);
                page.CheckIntegrity();
            }
            return;
        }
        case 1: {
            std::vector<CConnection*> connections = Connections();
            CConnection* c = Pick(connections);
            // Splitting needs c not to end at v and v to end only one wire.
            if (c != nullptr && c->id1 != v && c->id2 != v && v->connectionCount == 1) {
                c->SplitConnection(v);
                v->selected = 0;
            }
            return;
        }
        case 2: {
            std::vector<CComponent*> components = Components(true);
            CComponent* k = Pick(components);
            if (k != nullptr && v->connectionCount == 1) {
                CPoint offset = BorderOffset(k);
                // The pin is made on the border first and v moved onto its absolute position, so
                // the merge joins two points at one place.
                CConnectionPoint* pin = k->AddPin(offset.x, offset.y);
                v->pos = pin->GetAbsPos();
                page.MergePoint(pin, v);
            }
            return;
        }
        default:
            return;
        }
    }

    const char* DrawWire() {
        page.journal.BeginTransaction();
        // The wire and whatever the drop does form one transaction, so the gesture commits one
        // step.
        CConnection* wire = page.AddWire();
        CPoint start = Point();
        CPoint end = Point();
        // Mostly horizontal or vertical, as schematics are drawn.
        switch (choose.Below(3)) {
        case 0:
            end.x = start.x;
            break;
        case 1:
            end.y = start.y;
            break;
        default:
            break;
        }
        wire->id1->pos = start;
        wire->id2->pos = end;
        // The far end is selected, like the end of a wire being drawn, before it is dropped.
        wire->id2->selected = 1;
        DropVertex(wire->id2);
        page.journal.EndTransaction();
        return "draw wire";
    }

    const char* SplitConnection() {
        std::vector<CConnection*> connections = Connections();
        CConnection* c = Pick(connections);
        // With no connection to split the gesture becomes a new wire.
        if (c == nullptr) {
            return DrawWire();
        }
        page.journal.BeginTransaction();
        c->selected = 0;
        CVertex* v = page.AddVertex(Point());
        c->SplitConnection(v);
        v->selected = 1;
        // Half the time the new vertex is also dragged: its position is logged before it changes,
        // as in DragVertex, then it is dropped.
        if (choose.Below(2) == 0) {
            page.journal.Log(LOG_POINT_CHANGED, v);
            v->pos = Point();
            DropVertex(v);
        }
        page.journal.EndTransaction();
        return "split connection";
    }

    const char* DragVertex() {
        std::vector<CVertex*> vertices = FreeVertices();
        CVertex* v = Pick(vertices);
        if (v == nullptr) {
            return DrawWire();
        }
        page.journal.BeginTransaction();
        page.journal.Log(LOG_POINT_CHANGED, v);
        v->pos = Point();
        DropVertex(v);
        page.journal.EndTransaction();
        return "drag vertex";
    }

    const char* PlaceComponent() {
        // Growth stops past 400 objects; a library without types has nothing to place.
        if (ObjectCount() > 400 || page.library->types.empty()) {
            return "place component (page full)";
        }
        const auto& types = page.library->types;
        CComponentType* type =
            types[static_cast<size_t>(choose.Below(static_cast<int>(types.size())))].get();
        page.journal.BeginTransaction();
        CComponent* component = page.AddComponent();
        CPoint corner = Point();
        // Width 10 to 80 and height 10 to 60 in steps of 10, so the edges stay on the coordinate
        // grid.
        component->pos = {corner.x, corner.y, corner.x + 10 * (1 + choose.Below(8)),
                          corner.y + 10 * (1 + choose.Below(6))};
        component->SetType(type);
        page.journal.EndTransaction();
        return "place component";
    }

    const char* AddPin() {
        std::vector<CComponent*> components = Components(true);
        CComponent* k = Pick(components);
        // With no component that takes pins, a component is placed instead.
        if (k == nullptr) {
            return PlaceComponent();
        }
        CPoint offset = BorderOffset(k);
        k->AddPin(offset.x, offset.y);
        return "add pin";
    }

    const char* Select() {
        switch (choose.Below(6)) {
        case 0:
            page.ClearSelection();
            return "clear selection";
        case 1:
            page.SelectAll();
            return "select all";
        case 2: {
            CPoint a = Point();
            CPoint b = Point();
            // The corners are sorted, so the rectangle is never inverted whatever order the points
            // came in.
            page.SelectInRect(
                {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
            return "select in rectangle";
        }
        default: {
            // Toggle a few single objects, as clicks with the control key do.
            for (int n = 1 + choose.Below(4); n > 0; --n) {
                switch (choose.Below(4)) {
                case 0: {
                    std::vector<CComponent*> components = Components(false);
                    if (CComponent* k = Pick(components)) {
                        k->selected ^= 1;
                    }
                    break;
                }
                case 1: {
                    std::vector<CConnection*> connections = Connections();
                    if (CConnection* c = Pick(connections)) {
                        c->selected ^= 1;
                    }
                    break;
                }
                default: {
                    std::vector<CVertex*> points = AllPoints();
                    if (CVertex* p = Pick(points)) {
                        p->selected ^= 1;
                    }
                    break;
                }
                }
            }
            return "toggle objects";
        }
        }
    }

    const char* Move() {
        // Offsets from -20 to 20 in steps of 5.
        int dx = 5 * (choose.Below(9) - 4);
        int dy = 5 * (choose.Below(9) - 4);
        page.RecordMove();
        if (choose.Below(2) == 0) {
            page.MoveSelection(dx, dy);
        } else {
            // Both moves count from the saved positions, so the selection ends moved by (2 * dx,
            // dy), not by the sum of the two.
            page.SavePositions();
            page.MoveSelectionFromSaved(dx, dy);
            page.MoveSelectionFromSaved(2 * dx, dy);
        }
        return "move";
    }

    const char* Resize() {
        int step = choose.Below(2) == 0 ? 5 : -5;
        // Only one of dx and dy is nonzero, since ResizeSelection aborts when both are; grid step
        // 5.
        bool horizontal = choose.Below(2) == 0;
        page.RecordResize();
        page.ResizeSelection(horizontal ? step : 0, horizontal ? 0 : step, choose.Below(2) == 0, 5);
        return "resize";
    }

    const char* Paste() {
        if (ObjectCount() > 300) {
            return "paste (page full)";
        }
        // The page is written to memory and read back into a scratch page with no diagram; the
        // copy is fully selected and moved across after the page's selection is cleared.
        CMemoryOutputStream copy;
        WritePage(page, copy, true);
        CPage scratch(nullptr, page.library);
        CMemoryInputStream in(copy.GetData(), copy.GetLength());
        if (!ReadPageText(scratch, in)) {
            return "paste failed";
        }
        page.ClearSelection();
        scratch.SelectAll();
        scratch.MoveContentsTo(&page);
        return "paste";
    }

    const char* ReorderOrCheck() {
        std::vector<CComponent*> components = Components(false);
        if (choose.Below(2) == 0 && !components.empty()) {
            page.Reorder(Pick(components), choose.Below(2) == 0);
            return "reorder";
        }
        CheckCounters counters;
        page.Check(counters);
        return "check";
    }

    CPage& page;
    EditChooser& choose;
};

// Gives page (empty, with a library) a random start: a session on a page of its own, copied in
// through the document form so that the page's journal stays empty.
inline void FillStartingPage(CPage& page, EditChooser& chooser, int gestures) {
    // The session runs on a page of its own with the same library; gestures counts Step calls,
    // some of which may change nothing.
    CPage builder(nullptr, page.library);
    RandomPageEditor editor(builder, chooser);
    for (int i = 0; i < gestures; ++i) {
        editor.Step();
    }
    CMemoryOutputStream text;
    WritePage(builder, text, false);
    CMemoryInputStream in(text.GetData(), text.GetLength());
    ReadPageText(page, in);
}
