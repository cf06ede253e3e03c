#pragma once

#include "editor/orvhost.h"

// A host with no window behind it, for a control used only to map and paint a page (printing,
// benchmarks): nothing to capture, repaint or ask, no dialog to open, no message to show. The
// client size and the Ctrl key are whatever the user of the control sets.
class CWindowlessHost : public COrvHost {
  public:
    void ShowMessage(const std::string&) override {}
    void Repaint() override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    CPoint GetCursorPos() override { return {size.width / 2, size.height / 2}; }
    void SetCursorPos(CPoint) override {}
    bool IsCtrlDown() override { return ctrl; }
    bool IsShiftDown() override { return false; }
    ClientSize GetClientSize() override { return size; }
    void SetStatusText(const std::string&) override {}
    bool GetClipboardText(std::string&) override { return false; }
    bool SetClipboardText(const std::string&) override { return false; }
    bool RunComponentDialog(CComponentDialog&) override { return false; }
    bool RunPinDialog(CPinDialog&) override { return false; }
    bool RunPageDialog(CPageDialog&) override { return false; }
    bool RunDocumentDialog(CDocumentDialog&) override { return false; }
    bool RunConnectionListEditor(CConnectionListEditor&) override { return false; }
    int TrackPopupMenu(const std::vector<MenuItem>&, CPoint) override { return 0; }
    CComponentType* CurrentComponentType() override { return nullptr; }
    void RecreateFont(const DisplayFont&) override {}
    void DrawRubberBand(const RubberBand&) override {}
    void UpdateAllViews() override {}

    ClientSize size;
    bool ctrl = false;
};
