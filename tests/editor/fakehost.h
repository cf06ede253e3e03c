/*
 * Stands in for the window and the user behind the editor control. Each override appends a
 * readable entry to calls and answers from a public field the test sets beforehand. The five
 * dialog runners hand the dialog to a script stored in a std::function, and an unset script counts
 * as the user cancelling. UpdateAllViews reattaches the view to page 0 when its page has left the
 * diagram, so diagram and view must be set and the diagram must keep at least one page.
 */
#pragma once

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
#include <functional>
#include <string>
#include <vector>

// A host that records every call in order and answers from its fields. Dialogs run the script
// set for them (none: the user closes the dialog without OK); UpdateAllViews does what the view
// does for the control: attach the first page when the control's page has left the document.
class FakeHost : public COrvHost {
  public:
    void Repaint() override { calls.push_back("Repaint"); }
    void CaptureMouse() override { calls.push_back("CaptureMouse"); }
    void ReleaseMouse() override { calls.push_back("ReleaseMouse"); }
    CPoint GetCursorPos() override { return cursor; }
    void SetCursorPos(CPoint client) override {
        calls.push_back(FormatText("SetCursorPos %d,%d", client.x, client.y));
        cursor = client;
    }
    bool IsCtrlDown() override { return ctrl; }
    bool IsShiftDown() override { return shift; }
    ClientSize GetClientSize() override { return size; }
    void SetStatusText(const std::string& text) override { calls.push_back("Status " + text); }
    // The call is logged and the stored text handed over even when clipboardWorks is false; only
    // the return value reports the failure.
    bool GetClipboardText(std::string& text) override {
        calls.push_back("GetClipboardText");
        text = clipboard;
        return clipboardWorks;
    }
    // A failing clipboard keeps its old text.
    bool SetClipboardText(const std::string& text) override {
        calls.push_back("SetClipboardText");
        if (clipboardWorks) {
            clipboard = text;
        }
        return clipboardWorks;
    }
    bool RunComponentDialog(CComponentDialog& dialog) override {
        calls.push_back("RunComponentDialog");
        return Run(componentDialog, dialog);
    }
    bool RunPinDialog(CPinDialog& dialog) override {
        calls.push_back("RunPinDialog");
        return Run(pinDialog, dialog);
    }
    bool RunPageDialog(CPageDialog& dialog) override {
        calls.push_back("RunPageDialog");
        return Run(pageDialog, dialog);
    }
    bool RunDocumentDialog(CDocumentDialog& dialog) override {
        calls.push_back("RunDocumentDialog");
        return Run(documentDialog, dialog);
    }
    bool RunConnectionListEditor(CConnectionListEditor& editor) override {
        calls.push_back("RunConnectionListEditor");
        return Run(connectionListEditor, editor);
    }
    // Records the menu's client position and items, then answers with menuChoice as if the user
    // had picked it.
    int TrackPopupMenu(const std::vector<MenuItem>& items, CPoint client) override {
        calls.push_back(FormatText("TrackPopupMenu %d,%d", client.x, client.y));
        menus.push_back(items);
        return menuChoice;
    }
    CComponentType* CurrentComponentType() override { return currentType; }
    void RecreateFont(const DisplayFont& font) override {
        calls.push_back(
            FormatText("RecreateFont %s %d", font.faceName.c_str(), font.characterHeight));
    }
    void DrawRubberBand(const RubberBand& band) override {
        calls.push_back(FormatText("RubberBand %d,%d,%d,%d %s", band.rect.left, band.rect.top,
                                   band.rect.right, band.rect.bottom,
                                   band.dashed ? "dashed" : "solid"));
    }
    // Only logs unless both pointers are set, which is why the fixture assigns them in its
    // constructor.
    void UpdateAllViews() override {
        calls.push_back("UpdateAllViews");
        if (view != nullptr && diagram != nullptr &&
            std::find(diagram->pages.begin(), diagram->pages.end(), view->page) ==
                diagram->pages.end()) {
            view->AttachPage(diagram->GetPageAt(0));
        }
    }
    void ShowMessage(const std::string& text) override {
        calls.push_back("Message " + text);
        messages.push_back(text);
    }

    // Counts exact matches only, so formatted entries such as cursor moves must be given with
    // their numbers.
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    bool Has(const std::string& call) const { return Count(call) > 0; }
    // Resets only the recordings; the cursor, keys, clipboard, menu choice and scripts keep their
    // values across a Clear.
    void Clear() {
        calls.clear();
        messages.clear();
        menus.clear();
    }

    std::vector<std::string> calls;
    // ShowMessage texts also appear in calls with a "Message " prefix; this list holds them bare
    // for direct comparison.
    std::vector<std::string> messages;
    std::vector<std::vector<MenuItem>> menus;
    CPoint cursor;
    bool ctrl = false;
    bool shift = false;
    // Matches the fixture's client area, whose centre (400, 300) shows page point (0, 0).
    ClientSize size{800, 600};
    std::string clipboard;
    bool clipboardWorks = true;
    int menuChoice = 0;
    CComponentType* currentType = nullptr;
    CDiagram* diagram = nullptr;
    COrvCtrl* view = nullptr;
    // A script plays the user: it edits the dialog's values and presses OK (calling OnOK with
    // this host as the message sink) or closes the dialog; it returns the dialog's result.
    std::function<bool(CComponentDialog&)> componentDialog;
    std::function<bool(CPinDialog&)> pinDialog;
    std::function<bool(CPageDialog&)> pageDialog;
    std::function<bool(CDocumentDialog&)> documentDialog;
    std::function<bool(CConnectionListEditor&)> connectionListEditor;

  private:
    // An empty std::function tests false, so no dialog code runs and the runner reports false.
    template <class Script, class Dialog>
    static bool Run(Script& script, Dialog& dialog) {
        return script ? script(dialog) : false;
    }
};
