#include "app/typepicture.h"

#include "app/editorpainter.h"
#include "app/screendrawer.h"
#include "editor/orvctrl.h"
#include "editor/windowlesshost.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "render/drawer.h"
#include "render/pagerenderer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// Room left around the symbol, in pixels.
constexpr int kPictureMargin = 3;
// The box of a type without a size of its own, as a double click makes it.
constexpr int kFreeWidth = 75;
constexpr int kFreeHeight = 50;

} // namespace

QPixmap DrawTypePicture(CComponentType& type, TypeImageCache& images, int size) {
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // One component on a scratch page of its own, drawn through a viewport that fits it.
    CPage scratch(nullptr);
    CComponent* component = scratch.AddComponent();
    int width = type.fixedSize ? type.width : kFreeWidth;
    int height = type.fixedSize ? type.height : kFreeHeight;
    component->pos = {0, 0, std::max(width, 1), std::max(height, 1)};
    component->SetType(&type);

    CWindowlessHost host;
    host.size = {size, size};
    COrvCtrl viewport(host);
    viewport.MeasureClient();
    int usable = std::max(size - 2 * kPictureMargin, 1);
    viewport.scale = std::min(static_cast<double>(usable) / component->pos.Width(),
                              static_cast<double>(usable) / component->pos.Height());
    viewport.centreX = component->pos.Width() / 2.0;
    viewport.centreY = component->pos.Height() / 2.0;
    DisplayFont font;
    font.characterHeight = -std::max(CeilToInt(12 * viewport.scale), 1);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(0.5, 0.5);
    painter.setFont(MakeDisplayFont(font));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::black);
    {
        CScreenDrawer drawer(viewport, painter, images);
        RenderPage(scratch, drawer);
    }
    painter.end();
    return QPixmap::fromImage(picture);
}
