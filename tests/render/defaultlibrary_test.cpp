/*
 * Loads the built components.lib and checks that its drawings validate with no message, that a
 * list of named types exists, and that sizes and pin positions lie on a 5-unit grid. Each type
 * with pins must have a fixed size and fixed connections. Its drawing is replayed to collect
 * stroke points, and every pin must coincide with one of them, so each pin sits at the end or bend
 * of a drawn lead.
 */
#include "model/messages.h"
#include "persist/componentlibrary.h"
#include "render/drawinglanguage.h"
#include "render/recordingdrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

// The points a drawing strokes through, in page units of a box at the origin: where the
// symbol's lines begin, bend and end.
std::set<std::pair<double, double>> StrokePoints(const CComponentType& type) {
    // The drawing is replayed through the recording drawer into a box of the type's own size at
    // the origin, giving page units directly.
    CRecordingDrawer drawer;
    drawer.ExecuteDrawing(0, 0, type.width, type.height, type.drawing, 0);
    std::set<std::pair<double, double>> points;
    for (const std::string& call : drawer.Calls()) {
        std::istringstream words(call);
        std::string name;
        words >> name;
        if (name == "MoveTo" || name == "LineTo" || name == "PolylineTo") {
            double x = 0;
            double y = 0;
            // Pairs are read until extraction fails, so a PolylineTo with several points
            // contributes them all.
            while (words >> x >> y) {
                // Rounding to 0.01 absorbs floating error: 39.996 becomes round(3999.6) / 100,
                // which is 40.
                points.insert({std::round(x * 100) / 100, std::round(y * 100) / 100});
            }
        }
    }
    return points;
}

TEST(DefaultLibrary, EveryTypeIsUsableAndEverySymbolPinEndsALead) {
    MessageRecorder messages;
    CComponentLibrary library;
    ASSERT_TRUE(library.Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
    // 0 drawings refused, and no message recorded while validating.
    EXPECT_EQ(ValidateLibraryDrawings(library), 0);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_GE(library.types.size(), 40u);

    for (const char* name : {"Resistor",
                             "Resistor US",
                             "Capacitor",
                             "Capacitor polarised",
                             "Inductor",
                             "Potentiometer",
                             "Fuse",
                             "Crystal",
                             "Transformer",
                             "Diode",
                             "LED",
                             "Zener diode",
                             "Schottky diode",
                             "NPN transistor",
                             "PNP transistor",
                             "N-MOSFET",
                             "P-MOSFET",
                             "Ground",
                             "Chassis ground",
                             "VCC",
                             "Battery",
                             "DC source",
                             "AC source",
                             "Current source",
                             "Op-amp",
                             "Comparator",
                             "AND",
                             "OR",
                             "NAND",
                             "NOR",
                             "XOR",
                             "NOT",
                             "Buffer",
                             "D flip-flop",
                             "IC",
                             "Switch",
                             "Push button",
                             "Relay coil",
                             "Lamp",
                             "Motor",
                             "Speaker",
                             "Connector 2",
                             "Connector 4",
                             "Connector 8",
                             "Test point",
                             "Box",
                             "Rounded box",
                             "Circle",
                             "Decision",
                             "Terminator",
                             "Document",
                             "Database",
                             "Note",
                             "Logo"}) {
        EXPECT_NE(library.FindType(name), nullptr) << name;
    }
    EXPECT_TRUE(library.FindType("Logo")->HasImage());
    EXPECT_TRUE(library.FindType("Note")->NoTitle && !library.FindType("Note")->drawBorder);

    for (const auto& type : library.types) {
        SCOPED_TRACE(type->name);
        // If two types shared a name, FindType would return the first for both and this check
        // would fail for the second.
        EXPECT_EQ(library.FindType(type->name), type.get()) << "named twice";
        EXPECT_EQ(type->width % 5, 0);
        EXPECT_EQ(type->height % 5, 0);
        // Types without pins are only checked for size.
        if (type->connectionPoints.empty()) {
            continue;
        }
        EXPECT_TRUE(type->fixedSize && type->fixedConnection);
        std::set<std::pair<double, double>> strokes = StrokePoints(*type);
        for (const CConnectionPointDef& pin : type->connectionPoints) {
            EXPECT_EQ(pin.x % 5, 0);
            EXPECT_EQ(pin.y % 5, 0);
            // The set holds each point once, so the count is 1 exactly when some stroke passes
            // through the pin. Integer pin coordinates convert exactly to the doubles in the set.
            EXPECT_EQ(strokes.count({pin.x, pin.y}), 1u)
                << "no lead ends at the pin (" << pin.x << ", " << pin.y << ")";
        }
    }
}

} // namespace
