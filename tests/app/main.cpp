// The GUI tests: each suite runs in one QApplication on the offscreen platform.
#include "model/messages.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

// Each runner is defined with its suite in another file and returns that suite's failure count.
int RunMainWindowTests(int argc, char** argv);
int RunScreenDrawerTests(int argc, char** argv);
int RunDialogsTests(int argc, char** argv);
int RunPicturesTests(int argc, char** argv);
int RunFindTests(int argc, char** argv);
int RunRecoveryTests(int argc, char** argv);
int RunComfortTests(int argc, char** argv);
int RunSoundEditingTests(int argc, char** argv);

int main(int argc, char** argv) {
    // An explicitly set platform is kept; otherwise offscreen is forced so the tests need no
    // display. This has to come before the QApplication is constructed, which selects the
    // platform.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    QApplication::setApplicationName("orv");
    QApplication::setOrganizationName("Local AppWizard-Generated Applications");
    // The tests must not touch the user's own settings.
    QTemporaryDir settingsFolder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    // Nor the user's recovery folder.
    qputenv("XDG_DATA_HOME", settingsFolder.path().toLocal8Bit());
    // The suites run one after another in the same application, and their failure counts are
    // summed into main's return value.
    int failures = RunScreenDrawerTests(argc, argv);
    failures += RunMainWindowTests(argc, argv);
    failures += RunDialogsTests(argc, argv);
    failures += RunPicturesTests(argc, argv);
    failures += RunFindTests(argc, argv);
    failures += RunRecoveryTests(argc, argv);
    failures += RunComfortTests(argc, argv);
    failures += RunSoundEditingTests(argc, argv);
    return failures;
}
