#pragma once

#include "app/viewoptions.h"
#include "editor/navigation.h"
#include "editor/orvhost.h"

#include <QBrush>
#include <QFont>

#include <optional>

class COrvCtrl;
class QPainter;
class TypeImageCache;

// The colours and pattern of the selection marks, made once and shared by every paint.
class SelectionStyle {
  public:
    SelectionStyle();
    QBrush pattern; // the 8 x 8 checkerboard, light grey and red
};

// Converts the display font the editor asks for into the font the screen draws with: the
// character height as the pixel size, the document's face, or Qt's default family when the face
// is empty or not installed.
QFont MakeDisplayFont(const DisplayFont& font);

// One whole paint of the editing control: erase (white page, grey surround), the grid when
// asked for, the page through the screen drawer (smoothed when asked for), then the selection
// marks, then the rubber band if one is shown. The widget paints on itself with it, the
// benchmark into an image.
void PaintEditor(QPainter& painter, COrvCtrl& ctrl, const QFont& displayFont,
                 TypeImageCache& images, const SelectionStyle& style,
                 const std::optional<RubberBand>& band = std::nullopt,
                 const EditorViewOptions& options = {});

// The grid's dots, one pixel each, in kGridDotColour.
void PaintGridDots(QPainter& painter, const GridDots& dots);
inline constexpr RgbColour kGridDotColour{150, 150, 150};

// The marks alone, in client pixels.
void PaintSelectionMarks(QPainter& painter, const SelectionMarks& marks,
                         const SelectionStyle& style);
