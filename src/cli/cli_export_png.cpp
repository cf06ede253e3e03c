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

namespace {

// The offscreen platform's own notices (no runtime folder, no session) mean nothing to a user
// of the command line; the command reports its failures itself.
void DropQtNotices(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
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
    // The application object lives for the command alone: Qt must not be taken down by the
    // process's exit handlers.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropQtNotices);
    int argc = 1;
    char name[] = "orv-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    TypeImageCache images;
    return RunPageExport(arguments, "export-png", kExportPngUsage,
                         {[&](const CPage& page, const std::string& path) {
                              return ExportPng(page, path, dpi, images);
                          },
                          [&](const CDiagram& diagram, const std::string& folder) {
                              return ExportPngs(diagram, folder, dpi, images);
                          },
                          {}});
}
