/*
 * Walks components, free vertices and connections in that order, giving the same lists, in page
 * order, that a render walk fills.
 */
#include "model/selectedobjects.h"

#include "model/page.h"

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
