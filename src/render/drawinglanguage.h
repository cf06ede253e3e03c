#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
class CDrawer;

// A drawing read once into its commands and numbers, so that a symbol drawn on many components
// is not parsed again for each. Running it makes exactly the drawer calls that
// CDrawer::ExecuteDrawing makes for the same text.
class DrawingProgram {
  public:
    // Nothing when the text breaks a rule of CheckDrawing: ExecuteDrawing is then the one to
    // meet it.
    static std::optional<DrawingProgram> Parse(std::string_view drawing);

    void Run(CDrawer& drawer, int l, int t, int r, int b, int orientation) const;

    // How far the drawing can reach outside its box, in page units, for a box of width w and
    // height h: coordinates beyond the unit square, circles around points near its edge, and
    // half the widest pen.
    double Overhang(int w, int h) const;

  private:
    struct Command {
        char letter;
        int first; // index of its first number
        int count;
    };
    std::vector<Command> commands;
    std::vector<double> numbers;
    double beyondSquare = 0; // the farthest any point lies outside the unit square
    double widestPen = 0;    // in page units
};

// Checks every type's drawing once, right after the library has loaded (the library reader
// cannot: the language belongs to rendering). A drawing that breaks a rule is reported with
// "Invalid drawing for type '%s': %s" and cleared, so the type is drawn plainly and rendering
// never meets a bad drawing. Returns the number of drawings refused.
int ValidateLibraryDrawings(CComponentLibrary& library);
