#pragma once

#include <atomic>

#include <QFuture>
#include <QObject>

#include "card_access.h"

namespace kelvo {

// What a read of a cell brought: the cell, or why it did not come.
using CellReadResult = Result<CellImage>;

// The work on the memory card: scan, read a cell, clear a cell or the whole card. Each
// operation runs on the blocking work pool, one at a time, and its result is handed to
// the thread that owns the session in one step, as a signal, when it ends. The reader and the
// cells the last scan found are the session's: the other operations work on them.
class CardSession : public QObject {
    Q_OBJECT
public:
    explicit CardSession(QObject* parent = nullptr);
    ~CardSession() override;

    // How the devices of the readers are made (openCardDevice unless a test says otherwise).
    void setDeviceFactory(CardDeviceFactory factory);

    // Each returns false, and nothing starts, while another operation runs.
    // Tries the readers cardReadersToTry(namedReader) names; ends with scanned().
    bool scan(const QString& namedReader = QString());
    // Reads the cell of `chip` on the reader of the last scan (false when it found none);
    // reports readProgress() on the way and ends with cellRead().
    bool readCell(int chip);
    // Clear on the reader of the last scan; each ends with cleared(). The whole card is the
    // cells the last scan listed, whatever lies between them.
    bool clearCell(int chip);
    bool clearCard();

    // A running read stops at its next byte and ends Cancelled. Safe from any thread.
    void cancel() { cancelRequested_ = true; }
    bool isRunning() const { return running_; }

    // The last scan's outcome: whether a reader could be used, which, and what it found.
    const ReaderScan& lastScan() const { return lastScan_; }
    bool readerFound() const { return lastScan_.status.ok(); }

signals:
    void scanned(const kelvo::ReaderScan& found);
    // Bytes of the cell read so far, in steps; from the worker thread.
    void readProgress(int bytes);
    void cellRead(const kelvo::CellReadResult& read);
    void cleared(const kelvo::Status& status);

private:
    template <class T, class Deliver> bool start(std::function<T()> work, Deliver deliver);
    bool clearChips(const QList<int>& chips);

    CardDeviceFactory factory_;
    QFuture<void> work_;
    bool running_ = false;
    std::atomic<bool> cancelRequested_{false};
    ReaderScan lastScan_;
};

} // namespace kelvo
