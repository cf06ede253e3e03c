#pragma once
// Small circuits built on the default library, page by page.
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The default library, loaded once for every test of the executable.
inline const CComponentLibrary& DefaultLibrary() {
    static const std::unique_ptr<CComponentLibrary> library = [] {
        auto loaded = std::make_unique<CComponentLibrary>();
        EXPECT_TRUE(loaded->Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
        return loaded;
    }();
    return *library;
}

// Builds a document the way the editor would leave it: placed parts, free vertices, wires.
class CircuitDocument {
  public:
    CircuitDocument() : diagram(&DefaultLibrary()) {}

    CPage& Page(int number = 1) {
        while (static_cast<int>(diagram.pages.size()) < number) {
            diagram.AddPage();
        }
        return *diagram.GetPageAt(number - 1);
    }

    // A component of the type at (x, y) with the title; free-size types get 80 x 100.
    CComponent* Part(const char* type, const char* title, int x = 0, int y = 0, int page = 1) {
        CComponentType* found = DefaultLibrary().FindType(type);
        EXPECT_NE(found, nullptr) << type;
        CComponent* component = Page(page).AddComponent();
        component->pos = {x, y, x + 80, y + 100};
        component->SetType(found);
        component->outerText = title;
        return component;
    }

    CConnectionPoint* Pin(CComponent* component, int number) {
        int i = 1;
        for (CConnectionPoint* pin : component->pins) {
            if (i++ == number) {
                return pin;
            }
        }
        ADD_FAILURE() << "no pin " << number;
        return nullptr;
    }

    CVertex* Vertex(int x, int y, int page = 1) {
        auto* vertex = new CVertex(&Page(page));
        vertex->pos = {x, y};
        Page(page).vertices.push_back(vertex);
        return vertex;
    }

    void Wire(CVertex* a, CVertex* b, int page = 1) { Page(page).AddConnection(a, b); }

    CDiagram diagram;
};
