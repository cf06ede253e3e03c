// The status bar's text about a component follows what happens to the component.
#include "editor/editorfixture.h"

#include <string>

namespace {

using ComponentStatus = EditorTest;

// The last status text the control gave, or "(none)".
std::string LastStatus(const FakeHost& host) {
    for (auto call = host.calls.rbegin(); call != host.calls.rend(); ++call) {
        if (call->rfind("Status", 0) == 0) {
            return call->size() > 7 ? call->substr(7) : std::string();
        }
    }
    return "(none)";
}

TEST_F(ComponentStatus, FollowsAMoveAResizeAndADeletion) {
    CComponent* box = AddComponent("R", {0, -10, 100, 50});
    box->outerText = "U1";
    Click(50, 25);
    EXPECT_EQ(LastStatus(host), "R U1 0..100 -10..50");

    Drag({50, 25}, {70, 45}); // moved by the mouse
    EXPECT_EQ(LastStatus(host), "R U1 20..120 10..70");
    ctrl.OnKey(VK_RIGHT); // and by a key
    EXPECT_EQ(LastStatus(host), "R U1 25..125 10..70");
    Drag({125, 40}, {150, 40}); // its right edge resized
    EXPECT_EQ(LastStatus(host), "R U1 25..150 10..70");

    host.Clear();
    Click(300, 300); // elsewhere: the text stays as it is
    EXPECT_EQ(LastStatus(host), "(none)");
    box->selected = 1;
    ctrl.OnKey(VK_DELETE);
    EXPECT_EQ(LastStatus(host), "");
    ctrl.Undo(); // back again, but nothing current: the text stays cleared
    EXPECT_EQ(LastStatus(host), "");

    Click(100, 40);
    ASSERT_EQ(ctrl.hitComponent, page->components.front());
    ctrl.OnCommand(ID_DELETE_SELECTION);
    EXPECT_EQ(LastStatus(host), "");
}

} // namespace
