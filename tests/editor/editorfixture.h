#pragma once

#include "editor/editlimits.h"
#include "editor/fakehost.h"
#include "editor/orvctrl.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/page.h"
#include "model/testlibrary.h"
#include "model/vertex.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A control on an 800 x 600 client area showing the first page of a new diagram at scale 1
// and centre (0, 0): the page point (x, y) is the client point (400 + x, 300 + y). Gestures are
// given in page units. The library is the model tests' one plus "Dot", a free type whose pins
// get the large selection circle.
class EditorTest : public ::testing::Test {
  protected:
    EditorTest() : library(MakeTestLibrary()), diagram(library.get()), ctrl(host) {
        AddTestType(*library, "Dot", 0, 0, false, {});
        library->typeIndex["Dot"]->connectionDot = 1;
        page = diagram.pages.front();
        host.diagram = &diagram;
        host.view = &ctrl;
        host.currentType = Type("R");
        ctrl.AttachPage(page);
        ctrl.EraseBackground();
        host.Clear();
    }

    CComponentType* Type(const char* name) { return library->typeIndex.at(name); }

    static CPoint C(int x, int y) { return {400 + x, 300 + y}; }

    void Press(int x, int y) { ctrl.OnPress(C(x, y)); }
    void Move(int x, int y) { ctrl.OnDrag(C(x, y)); }
    void Release() { ctrl.EndMouseAction(); }
    // Press, one move per point given, release.
    void Drag(CPoint from, CPoint to) {
        Press(from.x, from.y);
        Move(to.x, to.y);
        Release();
    }
    void Click(int x, int y) {
        Press(x, y);
        Release();
    }
    void DoubleClick(int x, int y) {
        Click(x, y);
        ctrl.OnDoubleClick(C(x, y));
    }

    // A component of the named type with its box, appended to the page.
    CComponent* AddComponent(const char* typeName, CRect box) {
        CComponent* component = page->AddComponent();
        component->pos = box;
        component->SetType(Type(typeName));
        return component;
    }
    // A wire between two free vertices.
    CConnection* AddWire(CPoint a, CPoint b) {
        CConnection* wire = page->AddWire();
        wire->id1->pos = a;
        wire->id2->pos = b;
        return wire;
    }
    // The page in the document form: equal texts mean equal pages.
    std::string Dump() { return Dump(*page); }
    static std::string Dump(CPage& shown) {
        CMemoryOutputStream out;
        EXPECT_TRUE(WritePage(shown, out, false));
        return std::string(out.GetData(), out.GetLength());
    }
    int Steps() const { return page->journal.StepCount(); }
    // Undoes every step of the page, checking the wiring after each.
    void UndoAll() {
        while (page->journal.CanUndo()) {
            page->journal.Undo(*page);
            page->CheckIntegrity();
        }
    }

    FakeHost host;
    std::unique_ptr<CComponentLibrary> library;
    CDiagram diagram;
    COrvCtrl ctrl;
    CPage* page = nullptr;
};
