/*
 * Gives tests a diagram over the test library, plus helpers that build vertices, connections and
 * components straight on its first page. Fields initialise in declaration order, so the library
 * exists before the diagram and the page reference is bound only after the diagram holds its
 * pages.
 */
#pragma once
// A diagram over the test library with helpers that build a page's objects directly.
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/page.h"
#include "model/testlibrary.h"
#include "model/vertex.h"

#include <gtest/gtest.h>

#include <memory>

class PageFixture : public ::testing::Test {
  protected:
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    CDiagram diagram{library.get()};
    CPage& page = *diagram.pages.front();

    CVertex* Vertex(int x, int y) {
        auto* vertex = new CVertex(&page);
        vertex->pos = {x, y};
        page.vertices.push_back(vertex);
        return vertex;
    }
    CConnection* Connect(CVertex* a, CVertex* b) {
        page.AddConnection(a, b);
        return page.connections.back();
    }
    CComponent* Place(const char* typeName, CRect box) {
        CComponent* component = page.AddComponent();
        component->pos = box;
        component->SetType(library->FindType(typeName));
        return component;
    }
};
