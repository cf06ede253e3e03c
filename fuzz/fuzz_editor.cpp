// Fuzzes the editor core: the input bytes are a random stream of presses, moves, releases,
// double clicks, keys, commands, dialog answers, clipboard texts and undos, at any coordinates
// and zoom, sent to the editing control through a host that answers from the same bytes. After
// every event the wiring rules must hold and the control's current objects must be on its page;
// at the end every page must undo back to where it started.
#include "../tests/model/pagedump.h"
#include "../tests/model/randomedits.h"
#include "../tests/model/testlibrary.h"
#include "fuzzsupport.h"

#include "editor/componentdialog.h"
#include "editor/connectionlisteditor.h"
#include "editor/documentdialog.h"
#include "editor/orvctrl.h"
#include "editor/orvhost.h"
#include "editor/pagedialog.h"
#include "editor/pindialog.h"
#include "model/diagram.h"
#include "model/messages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Prints the reason with the run's history of event kinds and aborts, so the fuzzer keeps the
// input that led there.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_editor: %s\n", what.c_str());
    std::abort();
}

// A few bytes of text: letters, digits, spaces, quotes, brackets, degree signs and line ends.
std::string SomeText(ByteChooser& choose, int longest) {
    static const char alphabet[] = "ab 09-\"[]#\xB0\r\n\t";
    std::string text;
    int length = choose.Below(longest + 1);
    for (int i = 0; i < length; ++i) {
        // The index stops short of the terminating NUL, so only the listed characters appear;
        // longest + 1 lets the length reach longest itself, and zero gives empty text.
        text += alphabet[choose.Below(sizeof alphabet - 1)];
    }
    return text;
}

// The host paints nothing and captures nothing. The cursor and modifier keys are fields the event
// loop sets. Every question the control asks, such as clipboard success, dialog answers and menu
// choices, is answered from the same chooser, so the input bytes decide those answers as well as
// the events.
class FuzzHost : public COrvHost {
  public:
    FuzzHost(ByteChooser& chooser, CDiagram& shown, const CComponentLibrary& types)
        : choose(chooser), diagram(shown), library(types) {}

    void Repaint() override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    CPoint GetCursorPos() override { return cursor; }
    void SetCursorPos(CPoint client) override { cursor = client; }
    bool IsCtrlDown() override { return ctrl; }
    bool IsShiftDown() override { return shift; }
    // A fixed 800 by 600 window; SomeClientPoint's usual range of -50..849 by -50..649 straddles
    // it, so points just outside the window are tried too.
    ClientSize GetClientSize() override { return {800, 600}; }
    void SetStatusText(const std::string&) override {}
    // Fails one time in eight, but the clipboard text is still written into text, so a caller must
    // go by the return value alone.
    bool GetClipboardText(std::string& text) override {
        text = clipboard;
        return choose.Below(8) != 0;
    }
    // One time in eight the write is refused and the old clipboard is kept, so a copy must cope
    // with a failed write.
    bool SetClipboardText(const std::string& text) override {
        if (choose.Below(8) == 0) {
            return false;
        }
        clipboard = text;
        return true;
    }
    // Four answers: cancel, free text as the orientation, a listed orientation with a random
    // title, or a listed title side with a random vertical alignment; OnOK then decides whether
    // the values are accepted.
    bool RunComponentDialog(CComponentDialog& dialog) override {
        switch (choose.Below(4)) {
        case 0:
            return false;
        case 1:
            dialog.m_orientation = SomeText(choose, 5);
            break;
        case 2:
            dialog.m_orientation = CComponentDialog::OrientationItems()[choose.Below(4)];
            dialog.m_title = SomeText(choose, 4);
            break;
        default:
            dialog.m_titleSide = CComponentDialog::TitleSideItems()[choose.Below(4)];
            dialog.m_inVAlign = SomeText(choose, 3);
            break;
        }
        return dialog.OnOK(*this);
    }
    bool RunPinDialog(CPinDialog& dialog) override {
        if (choose.Below(2) == 0) {
            return false;
        }
        dialog.m_innerText = SomeText(choose, 4);
        return dialog.OnOK(*this);
    }
    bool RunPageDialog(CPageDialog& dialog) override {
        if (choose.Below(2) == 0) {
            return false;
        }
        dialog.widthText = SomeText(choose, 4);
        // The height runs from -100 to 4899, so negative and zero sizes reach the dialog's checks.
        dialog.heightText = std::to_string(choose.Below(5000) - 100);
        return dialog.OnOK(*this);
    }
    bool RunDocumentDialog(CDocumentDialog& dialog) override {
        if (choose.Below(2) == 0) {
            return false;
        }
        dialog.heightText = std::to_string(choose.Below(5000));
        // A font size from -30 to 29 and a short random name.
        dialog.OnFontChosen(choose.Below(60) - 30, SomeText(choose, 3));
        return dialog.OnOK(*this);
    }
    bool RunConnectionListEditor(CConnectionListEditor& editor) override {
        // The user edits the text until it is accepted or gives up.
        for (int attempt = choose.Below(3); attempt >= 0; --attempt) {
            // Below(3) gives 1 to 3 attempts. Each attempt makes up to three edits and each edit
            // replaces up to two characters with up to three.
            int edits = choose.Below(4);
            for (int i = 0; i < edits && !editor.text.empty(); ++i) {
                // The non-empty check keeps Below's bound above zero and at within the text. The
                // cap keeps the bound inside an int.
                size_t at = static_cast<size_t>(
                    choose.Below(static_cast<int>(std::min<size_t>(editor.text.size(), 30000))));
                editor.text.replace(at, choose.Below(3), SomeText(choose, 3));
            }
            if (editor.OnOK(*this)) {
                return true;
            }
        }
        return false;
    }
    int TrackPopupMenu(const std::vector<MenuItem>& items, CPoint) override {
        // Choice 0 stands for a dismissed menu and returns 0. With three items, Below(4) gives
        // 0..3, and 2 returns items[1].command.
        int choice = choose.Below(static_cast<int>(items.size()) + 1);
        return choice == 0 ? 0 : items[choice - 1].command;
    }
    CComponentType* CurrentComponentType() override { return currentType; }
    void RecreateFont(const DisplayFont&) override {}
    void DrawRubberBand(const RubberBand&) override {}
    void UpdateAllViews() override {
        // If the shown page is no longer in the diagram, the control is moved to page 0 so it does
        // not keep a page the diagram dropped. view is null until the harness sets it after the
        // control is built.
        if (view != nullptr && std::find(diagram.pages.begin(), diagram.pages.end(), view->page) ==
                                   diagram.pages.end()) {
            view->AttachPage(diagram.GetPageAt(0));
        }
    }
    void ShowMessage(const std::string&) override {}

    ByteChooser& choose;
    CDiagram& diagram;
    const CComponentLibrary& library;
    // Set after COrvCtrl is constructed, because the control needs the host first.
    COrvCtrl* view = nullptr;
    CComponentType* currentType = nullptr;
    CPoint cursor{400, 300};
    bool ctrl = false;
    bool shift = false;
    std::string clipboard;
};

// Mostly near the page's middle, sometimes anywhere.
CPoint SomeClientPoint(ByteChooser& choose) {
    // One time in sixteen, any point from -32768 to 32767 on each axis, far beyond the window.
    if (choose.Below(16) == 0) {
        return {choose.Below(65536) - 32768, choose.Below(65536) - 32768};
    }
    return {choose.Below(900) - 50, choose.Below(700) - 50};
}

// Each hit pointer must be null or found on the control's page. hitPoint may be a component's pin
// or a free vertex. Only addresses are compared and the hit objects are never read. With no page,
// all three must be null.
bool CurrentObjectsOnPage(const COrvCtrl& ctrl) {
    const CPage* page = ctrl.page;
    if (page == nullptr) {
        return ctrl.hitComponent == nullptr && ctrl.hitPoint == nullptr &&
               ctrl.hitConnection == nullptr;
    }
    bool component = ctrl.hitComponent == nullptr;
    bool point = ctrl.hitPoint == nullptr;
    bool connection = ctrl.hitConnection == nullptr;
    for (const CComponent* c : page->components) {
        component = component || c == ctrl.hitComponent;
        for (const CConnectionPoint* pin : c->pins) {
            point = point || pin == ctrl.hitPoint;
        }
    }
    for (const CVertex* v : page->vertices) {
        point = point || v == ctrl.hitPoint;
    }
    for (const CConnection* w : page->connections) {
        connection = connection || w == ctrl.hitConnection;
    }
    return component && point && connection;
}

// Every mark of the selection lies within the safe box around the window, where the painter's
// int pixels cannot overflow.
bool MarksWithin(const SelectionMarks& marks, const DeviceBoxD& box) {
    // Coordinates are widened to long long, and band ends are summed after the casts, so x + width
    // cannot overflow int.
    auto inside = [&box](long long x, long long y) {
        return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
    };
    for (const PatternBand& band : marks.bands) {
        // Bands with no width or height draw nothing and are skipped. Lines are checked at both
        // ends and circles at their centres.
        if (band.width > 0 && band.height > 0 &&
            (!inside(band.x, band.y) || !inside(static_cast<long long>(band.x) + band.width,
                                                static_cast<long long>(band.y) + band.height))) {
            return false;
        }
    }
    for (const PatternLine& line : marks.lines) {
        if (!inside(line.from.x, line.from.y) || !inside(line.to.x, line.to.y)) {
            return false;
        }
    }
    for (const RedCircle& circle : marks.circles) {
        if (!inside(circle.centre.x, circle.centre.y)) {
            return false;
        }
    }
    return true;
}

const int kKeys[] = {VK_SPACE, VK_PRIOR,  VK_NEXT, VK_LEFT,     VK_UP, VK_RIGHT,
                     VK_DOWN,  VK_DELETE, VK_ADD,  VK_SUBTRACT, 'A'};
const int kCommands[] = {ID_PROPERTIES,       ID_DELETE_SELECTION, ID_ROTATE_LEFT,
                         ID_ROTATE_RIGHT,     ID_ADD_PAGE,         ID_DELETE_PAGE,
                         ID_EDIT_CONNECTIONS, ID_PAGE_PROPERTIES,  ID_DOCUMENT_PROPERTIES,
                         ID_BRING_TO_FRONT,   ID_BRING_TO_BACK,    ID_CHANGE_TYPE};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    static SilentSink sink;
    SetMessageSink(&sink);

    CDiagram diagram(library.get());
    ByteChooser choose(data, size);
    FillStartingPage(*diagram.pages.front(), choose, choose.Below(20));
    std::map<CPage*, std::string> start;
    start[diagram.pages.front()] = DumpPage(*diagram.pages.front());

    FuzzHost host(choose, diagram, *library);
    COrvCtrl ctrl(host);
    host.view = &ctrl;
    ctrl.AttachPage(diagram.pages.front());
    ctrl.EraseBackground();

    std::string history;
    for (int event = 0; event < 400 && !choose.Exhausted(); ++event) {
        // Kinds 0..20: presses take 3 of 21, drags 4, releases 2. Kind 20 falls to default and
        // restores a deleted page.
        int kind = choose.Below(21);
        // Ctrl is held one event in four and Shift one in six, chosen anew for each event.
        host.ctrl = choose.Below(4) == 0;
        host.shift = choose.Below(6) == 0;
        history += std::to_string(kind) + " ";
        switch (kind) {
        case 0:
        case 1:
        case 2:
            ctrl.OnPress(SomeClientPoint(choose));
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            ctrl.OnDrag(SomeClientPoint(choose));
            break;
        case 7:
        case 8:
            ctrl.EndMouseAction();
            break;
        case 9:
            ctrl.OnDoubleClick(SomeClientPoint(choose));
            break;
        case 10:
            // The cursor is placed before the key, since the host answers GetCursorPos from it.
            host.cursor = SomeClientPoint(choose);
            ctrl.OnKey(kKeys[choose.Below(sizeof kKeys / sizeof kKeys[0])]);
            break;
        case 11:
            ctrl.OnCommand(kCommands[choose.Below(sizeof kCommands / sizeof kCommands[0])]);
            break;
        case 12:
            ctrl.OnContextMenu(SomeClientPoint(choose));
            break;
        case 13:
            ctrl.OnCopy();
            break;
        case 14:
            if (choose.Below(3) == 0) {
                host.clipboard = SomeText(choose, 40);
            }
            ctrl.OnPaste();
            break;
        case 15:
            ctrl.Undo();
            break;
        case 16: {
            int choice = choose.Below(static_cast<int>(library->types.size()) + 1);
            host.currentType = choice == 0 ? nullptr : library->types[choice - 1].get();
            break;
        }
        case 17:
            ctrl.panMode = !ctrl.panMode;
            break;
        case 18:
            // Indices 0 to 3 are asked for whatever the page count.
            ctrl.AttachPage(diagram.GetPageAt(choose.Below(4)));
            break;
        case 19: {
            // A run of zooms, up to the scales a user reaches only by holding the key down.
            bool in = choose.Below(2) == 0;
            // From 0 to 2399 steps. Choices of 3 and 599 give 3 * 600 + 599 = 2399.
            for (int n = choose.Below(4) * 600 + choose.Below(600); n > 0; --n) {
                in ? ctrl.ZoomIn() : ctrl.ZoomOut();
            }
            break;
        }
        default:
            if (CPage* restored = diagram.RestoreDeletedPage()) {
                ctrl.AttachPage(restored);
            }
            break;
        }
        for (CPage* page : diagram.pages) {
            // emplace leaves an existing entry alone, so a page keeps the dump first taken for it.
            start.emplace(page, std::string()); // a page added during the session starts empty
            if (!WiringProblem(*page).empty()) {
                Fail(WiringProblem(*page) + " after " + history);
            }
        }
        if (!CurrentObjectsOnPage(ctrl)) {
            Fail("a current object off the page after " + history);
        }
        // The background is erased before the marks are built, as for a real repaint.
        ctrl.EraseBackground();
        if (!MarksWithin(ctrl.BuildSelectionMarks(), ctrl.SafeClientBox())) {
            Fail("a selection mark beyond the window after " + history);
        }
    }
    // Closes any mouse action left open before the pages are undone.
    ctrl.EndMouseAction();

    for (auto& [page, dump] : start) {
        CUndoLog& journal = page->journal;
        // Only when unsavedSteps equals the step count is the fully undone page compared with its
        // starting dump. Otherwise only the wiring rules are checked on the way down.
        bool complete = journal.unsavedSteps == journal.StepCount();
        while (journal.CanUndo()) {
            journal.Undo(*page);
            if (!WiringProblem(*page).empty()) {
                Fail(WiringProblem(*page) + " while undoing after " + history);
            }
        }
        if (complete && DumpPage(*page) != dump) {
            Fail("undoing every step did not give back the page after " + history);
        }
    }
    return 0;
}
