/*
 * Loads a document on a worker thread while this thread runs a local event loop, so the window
 * keeps painting during the load. A 50 ms timer does the polling. It quits the loop once the
 * worker sets finished. Before that, once 500 ms have passed, it writes the worker's progress
 * counters to the status bar. Messages the worker raises are collected and shown with ShowMessage
 * after the join, and any exception it threw is rethrown here, so a caller sees the same outcome
 * as an inline load.
 */
#include "app/documentloading.h"

#include "model/messages.h"
#include "persist/documentfile.h"
#include "persist/parallelload.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace {

constexpr int kQuietMilliseconds = 500; // loads shorter than this show no progress
constexpr int kPollMilliseconds = 50;

} // namespace

bool LoadDocumentShowingProgress(CDiagram& diagram, const std::string& path, const QString& name,
                                 QStatusBar* statusBar) {
    LoadProgress progress;
    MessageCollector messages;
    // finished is atomic because the worker writes it while the timer reads it on this thread.
    // loaded and failure stay plain because they are read only after join.
    std::atomic<bool> finished{false};
    bool loaded = false;
    std::exception_ptr failure;
    QEventLoop waiting;
    std::thread loader([&] {
        {
            ScopedThreadMessageSink own(&messages);
            try {
                loaded = LoadDocumentFile(diagram, path, &progress);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        finished = true;
    });
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (finished) {
            waiting.quit();
            return;
        }
        if (statusBar == nullptr || clock.elapsed() < kQuietMilliseconds) {
            return;
        }
        long long total = progress.totalBytes.load();
        // The bytes read are capped at the total, so the figure never passes 100%: a total of 2000
        // with 500 read shows 25%. A total of 0 shows no percentage and avoids a division by zero.
        long long read = std::min(progress.bytesRead.load(), total);
        QString text = total > 0 ? QString("Loading %1... %2%").arg(name).arg(read * 100 / total)
                                 : QString("Loading %1...").arg(name);
        statusBar->showMessage(text);
        shown = true;
    });
    poll.start();
    // If the worker is already done, the loop is skipped; otherwise the next tick that sees
    // finished quits it.
    if (!finished) {
        // Paint and timer events go on; input waits, so nothing can touch the document or close
        // the window while it loads.
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    poll.stop();
    // The join comes after the loop, so the worker has returned before its results, messages and
    // exception are read.
    loader.join();
    if (shown) {
        statusBar->clearMessage();
    }
    for (const std::string& message : messages.messages) {
        ShowMessage(message);
    }
    if (failure != nullptr) {
        std::rethrow_exception(failure);
    }
    return loaded;
}
