#include "app/appmessages.h"

#include "app/textcodec.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

void MessageBoxSink::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), ToQString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void ShowFatalAndExit(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    if (qApp != nullptr) {
        QMessageBox::critical(nullptr, "Orv", QString::fromLocal8Bit(text));
    }
    // The program's state is broken: end at once, without running destructors over it.
    std::_Exit(EXIT_FAILURE);
}
