// orv: the desktop editor.
#include "app/appmessages.h"
#include "app/mainwindow.h"
#include "model/check.h"
#include "orvversion.h"
#include "persist/componentlibrary.h"
#include "render/drawinglanguage.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// Answers --help and --version before the toolkit starts, so they work without a display.
// Returns -1 when the program should start.
int AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: orv [FILE]\n"
                        "  FILE        the document to open (without it, a new document)\n"
                        "  --help      print this usage and exit\n"
                        "  --version   print the version and exit\n"
                        "The toolkit's own options (such as -platform NAME) are understood too.\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orv %s\n", ORV_VERSION);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (int status = AnswerInformationOptions(argc, argv); status >= 0) {
        return status;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("orv");
    QApplication::setOrganizationName("Local AppWizard-Generated Applications");
    MessageBoxSink messageBoxes;
    SetMessageSink(&messageBoxes);
    SetFatalHandler([](const char* text) { ShowFatalAndExit(text); });

    CComponentLibrary library;
    MainWindow frame(library);
    // A library that is missing or broken has reported itself; the editor still starts, and
    // creating a component then says that no type is available.
    library.Load();
    // Each drawing is checked once here, so painting never meets a broken one: a bad drawing is
    // reported and its type drawn plainly.
    ValidateLibraryDrawings(library);
    QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        // A file that fails to load has shown why and opens no window.
        frame.OpenDocument(arguments[1]);
    } else {
        frame.NewDocument();
    }
    frame.show();
    frame.FillTypeBox();
    int status = QApplication::exec();
    SetMessageSink(nullptr);
    return status;
}
