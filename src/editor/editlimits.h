#pragma once

#include "model/geometry.h"
#include "persist/documentformat.h"

class CPage;
class CComponentType;

// Every coordinate an edit writes (component corners, pin offsets, vertex positions) stays
// within what the document and the journal can read back; an edit that would leave that range
// is held at its edge or refused. Objects that a file already placed near the edge may stay
// where they are: the rules only forbid moving further out.
inline constexpr int kEditLimit = kMaxCoordinate;

bool InEditRange(long long value);
bool RectInEditRange(const CRect& rect);
// Holds a shift of the span [low, high] so that it ends within the limits, or, when the span
// already lies beyond them, no further out than it is.
int ClampShift(int shift, int low, int high);
// Moves rect inside the limits when it sticks out; false when it is larger than they allow.
bool FitIntoEditRange(CRect& rect);
// The box around what a move of the selection carries: selected components and free vertices,
// and with loosePins the selected pins of components that are not selected. False when none.
bool SelectionBounds(const CPage& page, bool loosePins, CRect& box);
// Whether the arrow keys may move, resize or the commands turn the selection.
bool MoveKeepsSelectionStorable(const CPage& page, int dx, int dy);
bool ResizeKeepsSelectionStorable(const CPage& page, int step);
bool RotationKeepsSelectionStorable(const CPage& page, int quarterTurns, CPoint centre);
// A type whose size or pin offsets lie beyond the limits cannot be placed.
bool TypeIsPlaceable(const CComponentType& type);
