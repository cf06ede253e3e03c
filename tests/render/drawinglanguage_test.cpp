/*
 * Checks the small drawing language, in which a drawing is a run of numbers, each run ended by a
 * one-letter command. ExecuteDrawing scales coordinates from a unit square into a box and turns
 * them by an orientation, and a recording drawer turns each device call into a string that the
 * tests compare. CheckDrawing returns an empty string for a valid drawing, or a message naming the
 * fault and its character position counted from 1. The interpreter also stops at its own internal
 * checks when an unchecked drawing breaks the same rules.
 */
#include "render/drawinglanguage.h"
#include "render/recordingdrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A drawing, its orientation and the exact call strings it must produce in the default box.
struct DrawingCase {
    const char* drawing;
    int orientation;
    std::vector<std::string> calls;
};

// Box 100 wide and 50 high at the origin unless a case says otherwise.
std::vector<std::string> Draw(const std::string& drawing, int orientation, int l = 0, int t = 0,
                              int r = 100, int b = 50) {
    CRecordingDrawer drawer;
    drawer.ExecuteDrawing(l, t, r, b, drawing, orientation);
    // Every path the interpreter opens must be closed again by its paint command before the
    // drawing ends.
    EXPECT_EQ(drawer.inPath, 0);
    return drawer.Calls();
}

TEST(DrawingLanguage, CommandsDrawIntoTheBox) {
    const DrawingCase cases[] = {
        {"0 0.5 m 1 0.5 l s",
         0,
         {"BeginPath", "MoveTo 0 25", "LineTo 100 25", "EndPath", "PaintPath 1 0 width 0"}},
        {"0.5 w 0 0 m 1 0.5 l 0 1 l 0 0 l F",
         0,
         {"BeginPath", "MoveTo 0 0", "LineTo 100 25", "LineTo 0 50", "LineTo 0 0", "EndPath",
          "PaintPath 1 1 width 50"}},
        {"0.5 0.5 1 0.5 r s",
         0,
         {"BeginPath", "FrameCircle 50 25 50", "EndPath", "PaintPath 1 0 width 0"}},
        {"0 0 m 0 0 0.5 1 1 0 c f",
         0,
         {"BeginPath", "MoveTo 0 0", "PolyBezierTo 0 0 50 50 100 0", "EndPath",
          "PaintPath 0 1 width 0"}},
        {"0 0 m 0.5 1 1 0 p S",
         0,
         {"BeginPath", "MoveTo 0 0", "PolylineTo 50 50 100 0", "EndPath", "PaintPath 1 1 width 0"}},
        // No space before a letter, an empty polyline, an exponent.
        {"0 0m 1 0.5l p 5e-1 1 l s",
         0,
         {"BeginPath", "MoveTo 0 0", "LineTo 100 25", "PolylineTo", "LineTo 50 50", "EndPath",
          "PaintPath 1 0 width 0"}},
        {"", 0, {}},
        {"0.3 w", 0, {}},
        {"s", 0, {"BeginPath", "EndPath", "PaintPath 1 0 width 0"}},
        // The pen width stays for later groups; each group opens its own path.
        {"0.001 w 0 0 m 1 1 l s 0 1 m 1 0 l S",
         0,
         {"BeginPath", "MoveTo 0 0", "LineTo 100 50", "EndPath", "PaintPath 1 0 width 1",
          "BeginPath", "MoveTo 0 50", "LineTo 100 0", "EndPath", "PaintPath 1 1 width 1"}},
        // Turned: the symbol's top edge along the left side, then upside down, then clockwise.
        {"0 0 m 1 0 l s",
         1,
         {"BeginPath", "MoveTo 0 50", "LineTo 0 0", "EndPath", "PaintPath 1 0 width 0"}},
        {"0.25 0 m s", 2, {"BeginPath", "MoveTo 75 50", "EndPath", "PaintPath 1 0 width 0"}},
        {"0.25 0 m s", 3, {"BeginPath", "MoveTo 100 12.5", "EndPath", "PaintPath 1 0 width 0"}},
        // Values outside the unit square reach outside the box.
        {"2 1.5 m s", 0, {"BeginPath", "MoveTo 200 75", "EndPath", "PaintPath 1 0 width 0"}},
    };
    // Coordinates scale by the box, x by its width 100 and y by its height 50, with y growing
    // downward, so 1 0.5 becomes 100 25. A pen width of 0.5 paints at 50, and 0.001 still gives 1.
    // When turned, the symbol's x spans the height: under orientation 3, the point 0.25 0 lands at
    // x 100, y 0.25 × 50 = 12.5. A lone w opens no path, but a lone s opens and closes an empty
    // one.
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.drawing);
        EXPECT_EQ(CheckDrawing(c.drawing), "");
        EXPECT_EQ(Draw(c.drawing, c.orientation), c.calls);
    }
}

TEST(DrawingLanguage, MapsIntoABoxAwayFromTheOrigin) {
    // Orientation puts the origin on a corner of the box (10, 20)–(110, 70): bottom-left for 1,
    // bottom-right for 2 and top-right for 3.
    EXPECT_EQ(Draw("0 0 m 1 1 l s", 0, 10, 20, 110, 70)[1], "MoveTo 10 20");
    EXPECT_EQ(Draw("0 0 m 1 1 l s", 0, 10, 20, 110, 70)[2], "LineTo 110 70");
    EXPECT_EQ(Draw("0 0 m s", 1, 10, 20, 110, 70)[1], "MoveTo 10 70");
    EXPECT_EQ(Draw("0 0 m s", 2, 10, 20, 110, 70)[1], "MoveTo 110 70");
    EXPECT_EQ(Draw("0 0 m s", 3, 10, 20, 110, 70)[1], "MoveTo 110 20");
}

TEST(DrawingLanguage, CheckNamesTheFaultAndWhere) {
    // Positions count characters from 1, so in "0 0 m 1 1 x s" the x is character 11. A count
    // fault points at the command and a range fault at the number's first character. Since a
    // number must start with a digit, a leading '-' or '.' is read as a command.
    const std::pair<const char*, const char*> cases[] = {
        {"0 0 m 1 1 l", "the path is still open at the end (end it with s, f, F or S)"},
        {"0 0 m 1 1 l s 3", "numbers without a command at the end"},
        {"0 0 m 1 1 x s", "unknown command 'x' at character 11"},
        {"0 0 m\t1 1 l s", "unknown character 0x09 at character 6"},
        {"-1 0 m s", "unknown command '-' at character 1"},
        {".5 0 m s", "unknown command '.' at character 1"},
        {"1 w 2 3 w", "'w' takes 1 number, not 2, at character 9"},
        {"1 m s", "'m' takes 2 numbers, not 1, at character 3"},
        {"0 0 m 1 l s", "'l' takes 2 numbers, not 1, at character 9"},
        {"0 0 m 1 2 3 p s", "'p' takes an even count of numbers, not 3, at character 13"},
        {"0 0 m 1 2 3 4 c s", "'c' takes a multiple of 6 numbers, not 4, at character 15"},
        {"1 2 3 r s", "'r' takes 4 numbers, not 3, at character 7"},
        {"0 0 m 1 s", "'s' takes no numbers, not 1, at character 9"},
        {"0 0 m 1 f", "'f' takes no numbers, not 1, at character 9"},
        {"0 0 m 1 F", "'F' takes no numbers, not 1, at character 9"},
        {"1e999 0 m s", "number out of range at character 1"},
    };
    for (const auto& [drawing, fault] : cases) {
        SCOPED_TRACE(drawing);
        EXPECT_EQ(CheckDrawing(drawing), fault);
    }
}

TEST(DrawingLanguage, CheckLimitsTheNumbersBeforeACommand) {
    std::string full;
    for (int i = 0; i < 128; ++i) {
        full += "0 ";
    }
    // 128 numbers before one command is still within the limit.
    EXPECT_EQ(CheckDrawing("0 0 m " + full + "p s"), "");
    // Each of the 128 numbers appears in the recorded call as a space and a 0, which adds 256
    // characters after the call's name.
    EXPECT_EQ(Draw("0 0 m " + full + "p s", 0)[2].size(), std::string("PolylineTo").size() + 256);
    std::string over = full + "0 p s";
    // The 129th number starts at character 257, right after 128 pairs of "0 ".
    EXPECT_EQ(CheckDrawing(over), "more than 128 numbers before a command at character 257");
    // A Bezier of 64 points cannot be written: 126 numbers are the most a 'c' can take.
    EXPECT_EQ(CheckDrawing("0 0 m " + full + "c s"),
              "'c' takes a multiple of 6 numbers, not 128, at character 263");
}

TEST(DrawingLanguage, TextEndsAtItsNul) {
    // The string is 21 bytes with a NUL at index 13, so checking and drawing both stop there and
    // only the five calls of the first line remain.
    std::string drawing("0 0 m 1 1 l s\0garbage", 21);
    EXPECT_EQ(CheckDrawing(drawing), "");
    EXPECT_EQ(Draw(drawing, 0).size(), 5u);
}

// The interpreter guards itself: a drawing that skipped the check stops at an internal check
// instead of writing past its number buffer or leaving a path open.
TEST(DrawingLanguageDeathTest, UncheckedDrawingStopsAtACheck) {
    std::string tooMany;
    for (int i = 0; i < 129; ++i) {
        tooMany += "1 ";
    }
    // Each unchecked fault ends the process with its own code: too many numbers, a path still open
    // at the end, and 'l' given one number.
    EXPECT_DEATH(Draw(tooMany + "p s", 0), "ERR117");
    EXPECT_DEATH(Draw("0 0 m 1 1 l", 0), "ERR111");
    EXPECT_DEATH(Draw("0 0 m 1 l s", 0), "ERR103");
}

} // namespace
