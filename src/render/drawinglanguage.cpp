/*
 * Checks and runs drawings in the component drawing language: unsigned numbers followed by
 * one-letter commands, spaces between them, the text ending at its first NUL. A checked drawing is
 * either interpreted straight from its text or first split into stored numbers and commands and
 * replayed later. Both ways hand each command to the same runner, which maps the collected numbers
 * from the unit square into the box and calls the drawer. The drawer's args, argCount, inPath and
 * penWidth carry the state between commands.
 */
#include "render/drawinglanguage.h"

#include "model/check.h"
#include "model/messages.h"
#include "persist/componentlibrary.h"
#include "render/drawer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

std::string_view UpToNul(std::string_view text) {
    size_t end = text.find('\0');
    return end == std::string_view::npos ? text : text.substr(0, end);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the number that starts at text[pos], a digit, as strtod would (digits, an optional
// fraction, an optional exponent) but independently of the locale. Advances pos past it;
// false when it does not fit a double.
bool ReadNumber(std::string_view text, size_t& pos, double& value) {
    const char* first = text.data() + pos;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    pos += static_cast<size_t>(end - first);
    // On overflow from_chars still moves end past the digits, so pos advances even when the result
    // is false; text[pos] is always a digit here, so some number is always matched.
    return error == std::errc() && std::isfinite(value);
}

// The count of numbers a command takes, as a rule and its wording; true when count obeys it.
bool CountFits(char command, int count, std::string& rule) {
    switch (command) {
    case 'w':
        rule = "1 number";
        return count == 1;
    case 'm':
    case 'l':
        rule = "2 numbers";
        return count == 2;
    case 'r':
        rule = "4 numbers";
        return count == 4;
    case 'p':
        rule = "an even count of numbers";
        return count % 2 == 0;
    case 'c':
        rule = "a multiple of 6 numbers";
        return count % 6 == 0;
    default: // the painting commands s, f, F, S
        rule = "no numbers";
        return count == 0;
    }
}

bool IsCommand(char c) {
    switch (c) {
    case 'w':
    case 'm':
    case 'l':
    case 'p':
    case 'c':
    case 'r':
    case 's':
    case 'f':
    case 'F':
    case 'S':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string CheckDrawing(std::string_view drawing) {
    std::string_view text = UpToNul(drawing);
    bool pathOpen = false;
    int count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        // One-based character position, taken before pos moves, for the messages.
        int position = static_cast<int>(pos) + 1;
        if (c == ' ') {
            ++pos;
            continue;
        }
        if (IsDigit(c)) {
            // The cap is tested before reading, so the 129th number is the one refused and args
            // cannot overflow at run time.
            if (count == CDrawer::maxArgs) {
                return FormatText("more than %d numbers before a command at character %d",
                                  CDrawer::maxArgs, position);
            }
            double value = 0;
            if (!ReadNumber(text, pos, value)) {
                return FormatText("number out of range at character %d", position);
            }
            ++count;
            continue;
        }
        ++pos;
        if (!IsCommand(c)) {
            unsigned char byte = static_cast<unsigned char>(c);
            // Printable characters other than space are quoted as they are; control bytes and
            // bytes of 127 and above are shown in hex.
            if (byte > 32 && byte < 127) {
                return FormatText("unknown command '%c' at character %d", c, position);
            }
            return FormatText("unknown character 0x%02X at character %d", byte, position);
        }
        std::string rule;
        if (!CountFits(c, count, rule)) {
            return FormatText("'%c' takes %s, not %d, at character %d", c, rule.c_str(), count,
                              position);
        }
        // At most maxArgs numbers reach a command, so a 'p' or 'c' never passes more than
        // maxPoints points.
        if (c != 'w') {
            // 'w' leaves the path as it was; a drawing command opens or continues it and a
            // painting one closes it, so "1 1 m 1 w" ends open while "1 1 m s" ends closed.
            pathOpen = !(c == 's' || c == 'f' || c == 'F' || c == 'S');
        }
        count = 0;
    }
    if (pathOpen) {
        return "the path is still open at the end (end it with s, f, F or S)";
    }
    if (count != 0) {
        return "numbers without a command at the end";
    }
    return {};
}

int ValidateLibraryDrawings(CComponentLibrary& library) {
    int refused = 0;
    for (const auto& type : library.types) {
        std::string fault = CheckDrawing(type->drawing);
        if (!fault.empty()) {
            ShowMessage(
                FormatText("Invalid drawing for type '%s': %s", type->name.c_str(), fault.c_str()));
            // An emptied drawing passes CheckDrawing and draws nothing, so rendering never meets
            // the refused text.
            type->drawing.clear();
            ++refused;
        }
    }
    return refused;
}

namespace {

// Carries out one command on the argCount numbers collected in the drawer's args.
void RunCommand(CDrawer& drawer, char c, int l, int t, int r, int b, int orientation) {
    double* args = drawer.args;
    int argCount = drawer.argCount;
    if (c == 'w') {
        ORV_CHECK(argCount == 1, "ERR102");
        // Pen width in hundredths, rounded up: 0.251 becomes 26.
        drawer.penWidth = CeilToInt(args[0] * 100);
        drawer.argCount = 0;
        return;
    }
    // Every command but 'w' opens a path when none is open, so even a lone painting command runs
    // BeginPath before EndPath.
    if (drawer.inPath == 0) {
        drawer.BeginPath();
    }
    switch (c) {
    case 'm':
        ORV_CHECK(argCount == 2, "ERR107");
        drawer.MapToBox(l, t, r, b, orientation);
        drawer.MoveTo(args[0], args[1]);
        break;
    case 'l':
        ORV_CHECK(argCount == 2, "ERR103");
        drawer.MapToBox(l, t, r, b, orientation);
        drawer.LineTo(args[0], args[1]);
        break;
    case 'p':
        ORV_CHECK(argCount % 2 == 0, "ERR104");
        drawer.MapToBox(l, t, r, b, orientation);
        drawer.PolylineTo(args, argCount / 2);
        break;
    case 'c':
        ORV_CHECK(argCount % 6 == 0, "ERR105");
        drawer.MapToBox(l, t, r, b, orientation);
        // Each three points, six numbers, make one segment; the count passed is points, not
        // numbers.
        drawer.PolyBezierTo(args, argCount / 2);
        break;
    case 'r':
        ORV_CHECK(argCount == 4, "ERR106");
        drawer.MapToBox(l, t, r, b, orientation);
        // Both points are mapped first, so the radius is the page distance from the centre to the
        // second point.
        drawer.FrameCircle(args[0], args[1], std::hypot(args[2] - args[0], args[3] - args[1]));
        break;
    case 's':
        ORV_CHECK(argCount == 0, "ERR108");
        drawer.EndPath();
        drawer.PaintPath(1, 0);
        break;
    case 'f':
        ORV_CHECK(argCount == 0, "ERR109");
        drawer.EndPath();
        drawer.PaintPath(0, 1);
        break;
    case 'F':
    case 'S':
        ORV_CHECK(argCount == 0, "ERR110");
        drawer.EndPath();
        drawer.PaintPath(1, 1);
        break;
    default:
        FailCheck("ERR1017", __FILE__, __LINE__);
    }
    drawer.argCount = 0;
}

} // namespace

void CDrawer::ExecuteDrawing(int l, int t, int r, int b, std::string_view drawing,
                             int orientation) {
    std::string_view text = UpToNul(drawing);
    // Each run starts with no pending numbers and the thinnest pen, whatever the previous drawing
    // left.
    argCount = 0;
    penWidth = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == ' ') {
            ++pos;
            continue;
        }
        if (IsDigit(c)) {
            ORV_CHECK(argCount < maxArgs, "ERR117");
            bool fits = ReadNumber(text, pos, args[argCount]);
            ORV_CHECK(fits, "ERR118");
            ++argCount;
            continue;
        }
        ++pos;
        RunCommand(*this, c, l, t, r, b, orientation);
    }
    ORV_CHECK(inPath == 0, "ERR111");
    ORV_CHECK(argCount == 0, "ERR112");
}

std::optional<DrawingProgram> DrawingProgram::Parse(std::string_view drawing) {
    // Only checked drawings are stored, so the reading below can ignore ReadNumber's result and
    // each command finds the count CountFits demands.
    if (!CheckDrawing(drawing).empty()) {
        return std::nullopt;
    }
    std::string_view text = UpToNul(drawing);
    DrawingProgram program;
    double lowest = 0;
    // The extremes start at the unit square's edges, so beyondSquare is 0 for a drawing that stays
    // inside it and never negative.
    double highest = 1;
    int first = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == ' ') {
            ++pos;
            continue;
        }
        if (IsDigit(c)) {
            double value = 0;
            ReadNumber(text, pos, value);
            program.numbers.push_back(value);
            continue;
        }
        ++pos;
        int end = static_cast<int>(program.numbers.size());
        const double* values = program.numbers.data() + first;
        int count = end - first;
        if (c == 'w') {
            // Rounded as RunCommand rounds the pen, back in drawing units: 0.251 gives 0.26.
            program.widestPen = std::max(program.widestPen, CeilToInt(values[0] * 100) / 100.0);
        } else if (c == 'r') {
            double radius = std::hypot(values[2] - values[0], values[3] - values[1]);
            lowest = std::min({lowest, values[0] - radius, values[1] - radius});
            highest = std::max({highest, values[0] + radius, values[1] + radius});
        } else {
            // Numbers have no sign, so only the far edges can be passed.
            for (int i = 0; i < count; ++i) {
                highest = std::max(highest, values[i]);
            }
        }
        program.commands.push_back({c, first, count});
        first = end;
    }
    // How far the drawing reaches past the square, as a share of its side: numbers up to 1.5 give
    // 0.5; a circle at (0.2, 0.5) of radius 0.3 gives lowest -0.1 and so 0.1.
    program.beyondSquare = std::max(-lowest, highest - 1);
    return program;
}

void DrawingProgram::Run(CDrawer& drawer, int l, int t, int r, int b, int orientation) const {
    drawer.argCount = 0;
    drawer.penWidth = 0;
    for (const Command& command : commands) {
        // The numbers are copied into args as ExecuteDrawing would read them, so both ways share
        // RunCommand's checks and mapping.
        std::copy_n(numbers.data() + command.first, command.count, drawer.args);
        drawer.argCount = command.count;
        RunCommand(drawer, command.letter, l, t, r, b, orientation);
    }
    ORV_CHECK(drawer.inPath == 0, "ERR111");
    ORV_CHECK(drawer.argCount == 0, "ERR112");
}

double DrawingProgram::Overhang(int w, int h) const {
    double side = std::max(std::abs(static_cast<double>(w)), std::abs(static_cast<double>(h)));
    // The square's overshoot scales with the box's larger side, plus half the widest pen:
    // beyondSquare 0.5, a 100 by 60 box and a pen of 2 give 51.
    return beyondSquare * side + widestPen / 2;
}

void CDrawer::MapToBox(int l, int t, int r, int b, int orientation) {
    // args holds (x, y) pairs in the unit square; the orientation turns the square before it is
    // stretched over the box.
    ORV_CHECK(argCount % 2 == 0, "ERR100");
    ORV_CHECK(orientation >= 0 && orientation <= 3, "ERR1014");
    double left = l;
    double top = t;
    double right = r;
    double bottom = b;
    double w = right - left;
    double h = bottom - top;
    for (int i = 0; i < argCount; i += 2) {
        double x = args[i];
        double y = args[i + 1];
        switch (orientation) {
        // Orientation 1: drawing x runs up the box's left side and drawing y runs right, so (0, 0)
        // lands at (left, bottom).
        case 1:
            args[i] = left + w * y;
            args[i + 1] = bottom - h * x;
            break;
        case 2:
            // Orientation 2 mirrors both axes: (0, 0) lands at (right, bottom).
            args[i] = right - w * x;
            args[i + 1] = bottom - h * y;
            break;
        case 3:
            // Orientation 3: (0, 0) lands at (right, top), x runs down and y runs left.
            args[i] = right - w * y;
            args[i + 1] = top + h * x;
            break;
        default:
            args[i] = left + w * x;
            args[i + 1] = top + h * y;
            break;
        }
    }
}
