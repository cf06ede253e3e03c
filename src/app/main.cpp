// orv: the desktop editor.
#include "app/appmessages.h"
#include "app/mainwindow.h"
#include "app/orvapplication.h"
#include "app/orvdoc.h"
#include "model/check.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/safefile.h"
#include "render/drawinglanguage.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    OrvApplication application(argc, argv);
    QApplication::setApplicationName("orv");
    QApplication::setOrganizationName("Local AppWizard-Generated Applications");
    MessageBoxSink messageBoxes;
    SetMessageSink(&messageBoxes);
    SetFatalHandler([](const char* text) { ShowFatalAndExit(text); });

    CSafeFile::RemoveTemporariesOnSignals();

    CComponentLibrary library;
    MainWindow frame(library);
    // An edit stopped half-way leaves no transaction open, so the journal takes the next one.
    application.SetOutOfMemoryRecovery([&frame]() {
        for (const auto& document : frame.Documents()) {
            for (CPage* page : document->diagram.pages) {
                if (page->journal.inTransaction) {
                    page->journal.CancelTransaction();
                }
            }
        }
    });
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
