#pragma once

#include <string>
#include <string_view>

// The component drawing language: numbers and one-letter commands that draw a symbol in the
// unit square of a component's box (x 0..1 left to right, y 0..1 top to bottom):
//   w  pen width (1 number)          m  move to (x y)        l  line to (x y)
//   p  polyline (x y pairs)          c  Bezier segments (6 numbers each)
//   r  circle (centre x y, a point of the circle x y)
//   s  stroke   f  fill   F or S  fill and stroke: each ends the open path
// CDrawer::ExecuteDrawing interprets it; this checks a text against every rule the interpreter
// relies on.

// Empty when the drawing is valid; otherwise what is wrong, with the character position
// (counted from 1). The text ends at its first NUL.
std::string CheckDrawing(std::string_view drawing);

class CComponentLibrary;

// Checks every type's drawing once, right after the library has loaded (the library reader
// cannot: the language belongs to rendering). A drawing that breaks a rule is reported with
// "Invalid drawing for type '%s': %s" and cleared, so the type is drawn plainly and rendering
// never meets a bad drawing. Returns the number of drawings refused.
int ValidateLibraryDrawings(CComponentLibrary& library);
