#pragma once

#include <utility>
#include <vector>

class CPage;
class CComponent;
class CConnectionPoint;
class CConnection;
class CVertex;

// The selected objects of a page, each kind in page order: components in list order with their
// selected pins in pin order, then free vertices, then connections. The screen draws the marks
// of the selection from these; it gathers them in the walk that renders the page, so that a
// large page is read once per paint.
struct SelectedObjects {
    std::vector<const CComponent*> components;
    std::vector<std::pair<const CComponent*, const CConnectionPoint*>> pins;
    std::vector<const CVertex*> vertices;
    std::vector<const CConnection*> connections;

    void Clear();
    // Adds the component when it is selected, and its selected pins.
    void AddIfSelected(const CComponent& component);
    void AddIfSelected(const CVertex& vertex);
    void AddIfSelected(const CConnection& connection);
};

// The same gathered by a walk of its own.
SelectedObjects GatherSelection(const CPage& page);
