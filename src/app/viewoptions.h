#pragma once

// The user's choices of how the editing windows draw and how new wires run; kept in the
// settings by the main window.
struct EditorViewOptions {
    bool grid = false;
    bool smoothDrawing = false;
    bool orthogonalWires = false;
};
