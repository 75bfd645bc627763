#include "card_session.h"

#include "common/blocking_work.h"

namespace kelvo {
namespace {

// The gauge moves in steps of this many bytes: a signal per byte would flood the owner with
// tens of thousands of updates for nothing a user can see.
constexpr int kProgressStep = 256;

} // namespace

CardSession::CardSession(QObject* parent) : QObject(parent), factory_(openCardDevice) {}

CardSession::~CardSession() {
    if (!running_)
        return;
    cancel();
    // Its hand-over can no longer reach a session that is going away: it is dropped with it.
    work_.waitForFinished();
}

void CardSession::setDeviceFactory(CardDeviceFactory factory) {
    factory_ = std::move(factory);
}

template <class T, class Deliver>
bool CardSession::start(std::function<T()> work, Deliver deliver) {
    if (running_)
        return false;
    cancelRequested_ = false;
    running_ = true;
    work_ = QFuture<void>(runBlocking<T>(std::move(work), this, [this, deliver](T result) {
        running_ = false;
        deliver(std::move(result));
    }));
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
