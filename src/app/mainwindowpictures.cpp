// The main frame's pictures: the shown page exported as SVG or PNG, and "Copy as picture".
#include "app/editwidget.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "app/pagepicture.h"
#include "model/page.h"
#include "persist/streams.h"
#include "render/picturesubject.h"
#include "render/svgdrawer.h"
#include "render/svgexport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const char* const kSvgFilter = "Svg (*.svg);;All Files (*)";
const char* const kPngFilter = "Png (*.png);;All Files (*)";

std::string LocalFilePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

// Exports only the page shown in the active view. With no view or no attached page, nothing
// happens.
void MainWindow::ExportSvg() {
    COrvView* view = ActiveView();
    if (view == nullptr || view->Editor().Ctrl().page == nullptr) {
        return;
    }
    QString path = AskExportPath(view->Document(), "svg", kSvgFilter);
    if (!path.isEmpty()) {
        ::ExportSvg(*view->Editor().Ctrl().page, LocalFilePath(path));
    }
}

// Renders the shown page at kDefaultPictureDpi. With no view or no attached page, nothing happens.
void MainWindow::ExportPng() {
    COrvView* view = ActiveView();
    if (view == nullptr || view->Editor().Ctrl().page == nullptr) {
        return;
    }
    QString path = AskExportPath(view->Document(), "png", kPngFilter);
    if (!path.isEmpty()) {
        ::ExportPng(*view->Editor().Ctrl().page, LocalFilePath(path), kDefaultPictureDpi, images);
    }
}

// Puts the page on the clipboard as SVG, PNG bytes and an image, so a receiving program can take
// the form it reads. The SVG and the bitmap are cut to the same region. If painting fails, the
// user gets the reason and the clipboard stays untouched.
void MainWindow::CopyAsPicture() {
    COrvView* view = ActiveView();
    CPage* page = view != nullptr ? view->Editor().Ctrl().page : nullptr;
    if (page == nullptr) {
        return;
    }
    CPictureSubject subject(*page);
    CRect region = subject.Region();
    ExportFont font = ExportFontOf(*page);
    std::string problem;
    QImage picture =
        PaintPagePicture(subject.Page(), font, region, kDefaultPictureDpi, images, problem);
    if (picture.isNull()) {
        ShowUserMessage("The picture cannot be copied: " + problem);
        return;
    }
    CMemoryOutputStream svg;
    CSvgImageCache svgImages;
    WriteSvg(subject.Page(), font, svg, svgImages, &region);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is not deleted
    // here.
    auto* pictures = new QMimeData;
    pictures->setData("image/svg+xml",
                      QByteArray(svg.GetData(), static_cast<qsizetype>(svg.GetLength())));
    pictures->setData("image/png", EncodePng(picture));
    pictures->setImageData(picture);
    clipboard->setMimeData(pictures);
}
