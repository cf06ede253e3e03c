#pragma once

#include "persist/recoveryfolder.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <map>

class COrvDoc;
class MainWindow;

// Keeps a copy of every modified document in the recovery folder, every intervalSeconds of the
// setting autosave/intervalSeconds (120 by default; 0 turns it off), and offers the copies left
// by a run that did not end cleanly at the next start. The copies never touch a document's own
// file or its modified state. A folder that cannot be written turns autosave off with one message.
class Autosave : public QObject {
  public:
    static constexpr int kDefaultIntervalSeconds = 120;

    explicit Autosave(MainWindow& frame);
    ~Autosave() override;

    // The folder "recovery" of the application's data location.
    static QString FolderPath();
    // The setting, read once at start.
    int IntervalSeconds() const { return intervalSeconds; }
    bool IsOn() const { return intervalSeconds > 0 && !turnedOff; }

    // Copies every modified document now and removes the copies of documents saved since.
    void SaveNow();
    // The document has closed cleanly: its copy goes.
    void Forget(const COrvDoc& document);
    // The program ends cleanly: every copy goes, and so does this run's lock.
    void Finish();
    // Asks what to do with the copies that runs which did not end cleanly left behind, and
    // restores or discards them.
    void OfferRecovery();

    CRecoveryFolder& Folder() { return folder; }

  private:
    void TurnOff(const QString& reason);

    MainWindow& frame;
    CRecoveryFolder folder;
    QTimer timer;
    int intervalSeconds = kDefaultIntervalSeconds;
    bool turnedOff = false;
    std::map<const COrvDoc*, int> slots;
};
