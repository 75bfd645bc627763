#include "card_session.h"

#include <QThread>

namespace kelvo {
namespace {

// The gauge moves in steps of this many bytes: a signal per byte would flood the owner with
// tens of thousands of updates for nothing a user can see.
constexpr int kProgressStep = 256;

// One operation on a thread of its own; the value it made stays with the thread until the
// owner takes it after the thread has finished.
template <class T> class CardWorker : public QThread {
public:
    explicit CardWorker(std::function<T()> work) : work_(std::move(work)) {}
    T takeResult() { return std::move(result_); }

private:
    void run() override { result_ = work_(); }

    std::function<T()> work_;
    T result_{};
};

} // namespace

CardSession::CardSession(QObject* parent) : QObject(parent), factory_(openCardDevice) {}

CardSession::~CardSession() {
    if (!worker_)
        return;
    cancel();
    worker_->wait();
    // Its finished notice can no longer reach a session that is going away.
    delete worker_;
}

void CardSession::setDeviceFactory(CardDeviceFactory factory) {
    factory_ = std::move(factory);
}

template <class T, class Deliver>
bool CardSession::start(std::function<T()> work, Deliver deliver) {
    if (worker_)
        return false;
    cancelRequested_ = false;
    auto* worker = new CardWorker<T>(std::move(work));
    worker_ = worker;
    connect(worker, &QThread::finished, this, [this, worker, deliver] {
        worker_ = nullptr;
        worker->deleteLater();
        deliver(worker->takeResult());
    });
    worker->start();
    return true;
}

bool CardSession::scan(const QString& namedReader) {
    return start<ReaderScan>([readers = cardReadersToTry(namedReader),
                              factory = factory_] { return scanReaders(readers, factory); },
                             [this](ReaderScan found) {
                                 lastScan_ = std::move(found);
                                 emit scanned(lastScan_);
                             });
}

bool CardSession::readCell(int chip) {
    if (!readerFound())
        return false;
    return start<CellReadResult>(
        [this, reader = lastScan_.reader, factory = factory_, chip] {
            return readCardCell(reader, chip, factory, [this](int index) {
                const int bytes = index + 1;
                if (bytes % kProgressStep == 0)
                    emit readProgress(bytes);
                return !cancelRequested_;
            });
        },
        [this](const CellReadResult& read) { emit cellRead(read); });
}

bool CardSession::clearCell(int chip) {
    return clearChips({chip});
}

bool CardSession::clearCard() {
    QList<int> chips;
    for (const ScannedCell& cell : lastScan_.scan.listed())
        chips << cell.chip;
    return clearChips(chips);
}

bool CardSession::clearChips(const QList<int>& chips) {
    if (!readerFound())
        return false;
    return start<Status>([reader = lastScan_.reader, factory = factory_,
                          chips] { return clearCardCells(reader, chips, factory); },
                         [this](const Status& status) { emit cleared(status); });
}

} // namespace kelvo
