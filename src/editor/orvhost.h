#pragma once

#include "model/geometry.h"
#include "model/messages.h"

#include <cstdint>
#include <string>
#include <vector>

class CComponentType;
class CComponentDialog;
class CPinDialog;
class CPageDialog;
class CDocumentDialog;
class CConnectionListEditor;

// Client coordinates are the control's pixels, origin at its top-left corner. They use the same
// plain point and rectangle as page coordinates; which space a value is in is said by its name.

// A colour as the host draws it.
struct RgbColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const RgbColour&) const = default;
};

// The 8 x 8 monochrome pattern of the selection marks: one byte per row, the high bit leftmost.
// 0 bits show kPatternZeroColour, 1 bits kPatternOneColour: light grey and red.
inline constexpr uint8_t kSelectionPattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
inline constexpr RgbColour kPatternZeroColour{220, 220, 220};
inline constexpr RgbColour kPatternOneColour{255, 0, 0};
// Selected connections: a line of this width, round caps and joins, painted with the pattern.
inline constexpr int kPatternPenWidth = 4;
// Circles around selected points: a solid 1-pixel outline, not filled.
inline constexpr RgbColour kRedPenColour{255, 0, 0};
// The area outside the page; the page itself is white.
inline constexpr RgbColour kGreyBandColour{80, 80, 80};

// What erasing the background paints: the page rectangle white, then each band grey. Empty
// rectangles are never listed.
struct BackgroundPaint {
    CRect page;
    std::vector<CRect> greyBands;
};

// One band of a selection frame, filled with the pattern.
struct PatternBand {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PatternBand&) const = default;
};

// A selected connection: a patterned line of kPatternPenWidth between two client points.
struct PatternLine {
    CPoint from;
    CPoint to;
    bool operator==(const PatternLine&) const = default;
};

// A selected point: the ellipse (x - halfSize, y - halfSize, x + halfSize, y + halfSize).
struct RedCircle {
    CPoint centre;
    int halfSize = 0;
    bool operator==(const RedCircle&) const = default;
};

// The marks of the selection, in client pixels, drawn over the rendered page in this order:
// frames, lines, circles. Their sizes do not follow the zoom.
struct SelectionMarks {
    std::vector<PatternBand> bands;
    std::vector<PatternLine> lines;
    std::vector<RedCircle> circles;
};

// The rubber band of a rectangle gesture: a 1-pixel black outline that inverts the pixels under
// it, so drawing the same band twice restores the picture. Dashed while it selects, solid while
// it draws a component.
struct RubberBand {
    CRect rect; // normalized
    bool dashed = false;
    bool operator==(const RubberBand&) const = default;
};

// The display font at the current zoom: the character height in pixels (not the cell height).
struct DisplayFont {
    std::string faceName;
    int characterHeight = 0;
    bool operator==(const DisplayFont&) const = default;
};

// One item of the context menu: its text and the command it sends.
struct MenuItem {
    std::string text;
    int command = 0;
    bool operator==(const MenuItem&) const = default;
};

struct ClientSize {
    int width = 0;
    int height = 0;
};

// Everything the editing control needs from the window that shows it. The desktop application
// implements it with a widget; tests with a recorder. Messages to the user go through the
// MessageSink side (a message box with an OK button).
class COrvHost : public MessageSink {
  public:
    // Invalidates the whole control with erasing; the host paints later.
    virtual void Repaint() = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // The mouse pointer, in client coordinates; setting it moves the pointer on the screen.
    virtual CPoint GetCursorPos() = 0;
    virtual void SetCursorPos(CPoint client) = 0;
    // The key state when the message being handled arrived.
    virtual bool IsCtrlDown() = 0;
    virtual bool IsShiftDown() = 0;
    virtual ClientSize GetClientSize() = 0;
    // Pane 0 of the main frame's status bar, shown at once.
    virtual void SetStatusText(const std::string& text) = 0;
    // False when the clipboard cannot be opened. Reading a clipboard without text gives "".
    virtual bool GetClipboardText(std::string& text) = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    // The modal dialogs; each returns true when the user closed it with OK. The host binds its
    // widgets to the dialog's control values and calls the dialog's OnOK, which may refuse and
    // keep the dialog open.
    virtual bool RunComponentDialog(CComponentDialog& dialog) = 0;
    virtual bool RunPinDialog(CPinDialog& dialog) = 0;
    virtual bool RunPageDialog(CPageDialog& dialog) = 0;
    virtual bool RunDocumentDialog(CDocumentDialog& dialog) = 0;
    virtual bool RunConnectionListEditor(CConnectionListEditor& editor) = 0;
    // Shows the popup menu centred at the client point; the chosen command, or 0 for none.
    virtual int TrackPopupMenu(const std::vector<MenuItem>& items, CPoint client) = 0;
    // The type chosen in the main frame's type box; null when the library has none.
    virtual CComponentType* CurrentComponentType() = 0;
    // Builds the display font again; the page renderer draws texts with it.
    virtual void RecreateFont(const DisplayFont& font) = 0;
    // Inverts the band's outline on the screen at once (not through a repaint).
    virtual void DrawRubberBand(const RubberBand& band) = 0;
    // The page list, a page's size or the document's properties changed: every view of the
    // document rebuilds its tabs, attaches a page again (the first one when its page has left
    // the document) and rebuilds its font.
    virtual void UpdateAllViews() = 0;
};
