#pragma once

#include "model/component.h"
#include "model/connection.h"
#include "model/vertex.h"

#include <utility>
#include <vector>

class CPage;

// The selected objects of a page, each kind in page order: components in list order with their
// selected pins in pin order, then free vertices, then connections. The screen draws the marks
// of the selection from these; it gathers them in the walk that renders the page, so that a
// large page is read once per paint.
struct SelectedObjects {
    std::vector<const CComponent*> components;
    std::vector<std::pair<const CComponent*, const CConnectionPoint*>> pins;
    std::vector<const CVertex*> vertices;
    std::vector<const CConnection*> connections;

    // Adds the component when it is selected, and its selected pins.
    void AddIfSelected(const CComponent& component) {
        AddAloneIfSelected(component);
        for (const CConnectionPoint* pin : component.pins) {
            AddIfSelected(component, *pin);
        }
    }
    // The component without its pins, for a walk that visits the pins itself.
    void AddAloneIfSelected(const CComponent& component) {
        if (component.selected) {
            components.push_back(&component);
        }
    }
    void AddIfSelected(const CComponent& owner, const CConnectionPoint& pin) {
        if (pin.selected) {
            pins.emplace_back(&owner, &pin);
        }
    }
    void AddIfSelected(const CVertex& vertex) {
        if (vertex.selected) {
            vertices.push_back(&vertex);
        }
    }
    void AddIfSelected(const CConnection& connection) {
        if (connection.selected) {
            connections.push_back(&connection);
        }
    }
};

// The same gathered by a walk of its own.
SelectedObjects GatherSelection(const CPage& page);
