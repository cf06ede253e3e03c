#include "model/selectedobjects.h"

#include "model/page.h"

void SelectedObjects::Clear() {
    components.clear();
    pins.clear();
    vertices.clear();
    connections.clear();
}

void SelectedObjects::AddIfSelected(const CComponent& component) {
    if (component.selected) {
        components.push_back(&component);
    }
    for (const CConnectionPoint* pin : component.pins) {
        if (pin->selected) {
            pins.emplace_back(&component, pin);
        }
    }
}

void SelectedObjects::AddIfSelected(const CVertex& vertex) {
    if (vertex.selected) {
        vertices.push_back(&vertex);
    }
}

void SelectedObjects::AddIfSelected(const CConnection& connection) {
    if (connection.selected) {
        connections.push_back(&connection);
    }
}

SelectedObjects GatherSelection(const CPage& page) {
    SelectedObjects selected;
    for (const CComponent* component : page.components) {
        selected.AddIfSelected(*component);
    }
    for (const CVertex* vertex : page.vertices) {
        selected.AddIfSelected(*vertex);
    }
    for (const CConnection* connection : page.connections) {
        selected.AddIfSelected(*connection);
    }
    return selected;
}
