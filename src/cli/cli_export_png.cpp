// orv-cli export-png: one page, or every page, as PNG pictures drawn by the editor's own screen
// drawer. It is the one command that needs Qt; it runs without a display on Qt's offscreen
// platform, which it chooses itself.
#include "app/pagepicture.h"
#include "app/typeimages.h"
#include "cli/pageexportcommand.h"

#include <QGuiApplication>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The offscreen platform's own notices (no runtime folder, no session) mean nothing to a user
// of the command line; the command reports its failures itself.
void DropQtNotices(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

// The one application object of the process, made when the first picture is drawn.
void StartGui() {
    static int argc = 1;
    static char name[] = "orv-cli";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> application;
    if (application == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(DropQtNotices);
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
}

bool ParseDpi(const std::string& text, double& dpi) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, dpi);
    return error == std::errc() && stop == end && std::isfinite(dpi) && dpi >= kMinPictureDpi &&
           dpi <= kMaxPictureDpi;
}

} // namespace

int RunExportPngCommand(const CliArguments& arguments) {
    double dpi = kDefaultPictureDpi;
    if (arguments.HasOption("--dpi") && !ParseDpi(arguments.Option("--dpi"), dpi)) {
        std::fprintf(stderr, "orv-cli export-png: --dpi takes a resolution from %g to %g\n",
                     kMinPictureDpi, kMaxPictureDpi);
        std::fprintf(stderr, "usage: %s\n", kExportPngUsage);
        return EXIT_USAGE;
    }
    static TypeImageCache images;
    return RunPageExport(arguments, "export-png", kExportPngUsage,
                         {[dpi](const CPage& page, const std::string& path) {
                              StartGui();
                              return ExportPng(page, path, dpi, images);
                          },
                          [dpi](const CDiagram& diagram, const std::string& folder) {
                              StartGui();
                              return ExportPngs(diagram, folder, dpi, images);
                          }});
}
