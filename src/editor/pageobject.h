#pragma once

class CComponent;
class CConnection;
class CVertex;

// An object of a page to show the user: a component, a point (a pin or a free vertex), a
// connection, or a pin together with its component. Fields that do not apply stay null.
struct PageObjectRef {
    CComponent* component = nullptr;
    CVertex* point = nullptr;
    CConnection* connection = nullptr;
};
