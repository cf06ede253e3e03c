/*
 * Keeps recovery copies of the main window's documents in a recovery folder and offers old copies
 * back at the next start. A timer started by the constructor drives SaveNow, which writes each
 * modified document into a numbered slot and records that slot per document in slots. Forget and
 * Finish remove copies when documents close or the program ends cleanly. OfferRecovery claims each
 * left-behind copy into a new slot before reopening it, so restored documents join slots like any
 * other. A failed write turns autosave off for the rest of the run.
 */
#include "app/autosave.h"

#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/textcodec.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Turns a toolkit path into the local 8-bit file name bytes the recovery folder works with;
// FromLocalPath turns them back for messages and for opening.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString FromLocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

Autosave::Autosave(MainWindow& mainWindow) : frame(mainWindow), folder(LocalPath(FolderPath())) {
    QSettings settings;
    bool ok = false;
    int seconds = settings.value("autosave/intervalSeconds", kDefaultIntervalSeconds).toInt(&ok);
    // An unreadable or non-positive setting gives 0, which is off; larger values are capped at one
    // day, so 100000 becomes 86400 and its millisecond count, 86400000, still fits an int.
    intervalSeconds = ok && seconds > 0 ? std::min(seconds, 24 * 3600) : 0;
    if (intervalSeconds > 0) {
        connect(&timer, &QTimer::timeout, this, [this]() { SaveNow(); });
        timer.start(intervalSeconds * 1000);
    }
}

Autosave::~Autosave() = default;

QString Autosave::FolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/recovery";
}

void Autosave::TurnOff(const QString& reason) {
    turnedOff = true;
    timer.stop();
    frame.ShowUserMessage(FromQString(
        QString("Autosave is turned off: the recovery folder %1 cannot be written (%2).")
            .arg(FromLocalPath(folder.Folder()), reason)));
}

void Autosave::SaveNow() {
    if (!IsOn()) {
        return;
    }
    for (const auto& held : frame.Documents()) {
        COrvDoc& document = *held;
        auto found = slots.find(&document);
        if (!document.IsModified()) {
            // Saved (or undone back to the save) since the last copy: the copy is not needed.
            if (found != slots.end()) {
                folder.Remove(found->second);
            }
            continue;
        }
        // A slot is made once per document: the assignment inside the condition stores the new
        // slot and yields it. A slot whose copy was removed above stays in the map, so a later
        // change writes to it again.
        int slot = found != slots.end() ? found->second : slots[&document] = folder.NewSlot();
        if (!folder.Write(slot, document.diagram, LocalPath(document.path),
                          FromQString(document.title))) {
            // Stops at the first failed write, so later documents get no copy this round; after
            // TurnOff, IsOn is false and every later call returns at once.
            TurnOff(FromLocalPath(folder.Reason()));
            return;
        }
    }
}

void Autosave::Forget(const COrvDoc& document) {
    auto found = slots.find(&document);
    if (found != slots.end()) {
        folder.Remove(found->second);
        slots.erase(found);
    }
}

void Autosave::Finish() {
    // Stopping the timer first keeps a tick from writing new copies after the existing ones are
    // removed; the folder is closed last.
    timer.stop();
    for (const auto& [document, slot] : slots) {
        folder.Remove(slot);
    }
    slots.clear();
    folder.Close();
}

void Autosave::OfferRecovery() {
    RecoveryScan scan = folder.Scan();
    for (const std::string& path : scan.unknown) {
        frame.ShowUserMessage(FromQString(
            QString("The recovery folder holds a file that Orv did not write or cannot read; it "
                    "is left as it is: %1")
                .arg(FromLocalPath(path))));
    }
    if (scan.leftBehind.empty()) {
        return;
    }
    std::vector<RecoveryItem> items;
    for (const RecoveryEntry& entry : scan.leftBehind) {
        items.push_back({ToQString(entry.title), FromLocalPath(entry.originalPath),
                         QDateTime::fromSecsSinceEpoch(entry.savedTime)});
    }
    // LATER leaves every copy in the folder, to be offered again at the next start.
    switch (frame.Prompts().AskToRecover(&frame, items)) {
    case UserPrompts::LATER:
        return;
    case UserPrompts::DISCARD_RECOVERY:
        for (const RecoveryEntry& entry : scan.leftBehind) {
            folder.Discard(entry);
        }
        return;
    case UserPrompts::RESTORE:
        break;
    }
    // Each copy is claimed into a new slot of this run before it is opened; a copy that cannot be
    // claimed is skipped.
    for (const RecoveryEntry& entry : scan.leftBehind) {
        int slot = folder.NewSlot();
        // Another instance that started at the same time may have taken it first.
        if (!folder.Claim(entry, slot)) {
            continue;
        }
        COrvDoc* document =
            frame.RestoreDocument(FromLocalPath(folder.DataPath(slot)),
                                  FromLocalPath(entry.originalPath), ToQString(entry.title));
        if (document != nullptr) {
            // The copy stays this run's until the document is saved or closed.
            slots[document] = slot;
            continue;
        }
        // When the copy cannot be set aside, the message names the place where it still lies.
        std::string kept;
        if (folder.SetAside(slot, &kept)) {
            frame.ShowUserMessage(FromQString(
                QString("The recovered copy of %1 could not be opened; it is kept as %2")
                    .arg(ToQString(entry.title), FromLocalPath(kept))));
        } else {
            frame.ShowUserMessage(FromQString(
                QString("The recovered copy of %1 could not be opened; it is left as %2")
                    .arg(ToQString(entry.title), FromLocalPath(folder.DataPath(slot)))));
        }
    }
}
