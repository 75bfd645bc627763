#include "card_access.h"

namespace kelvo {

ActiveReader::ActiveReader(const CardReader& reader, const CardDriverFactory& factory)
    : reader_(reader), driver_(factory(reader)) {
    if (!driver_)
        return;
    active_ = activateDriver(*driver_);
    if (active_)
        bus_ = std::make_unique<CardBus>(*driver_);
}

ActiveReader::~ActiveReader() {
    close();
}

void ActiveReader::close() {
    if (active_)
        driver_->unregisterPorts();
    active_ = false;
}

QString ActiveReader::failure() const {
    return driver_ ? driver_->failure() : QString();
}

ReaderScan scanReaders(const QList<CardReader>& readers, const CardDriverFactory& factory) {
    ReaderScan result;
    for (const CardReader& reader : readers) {
        ActiveReader active(reader, factory);
        if (!active.active()) {
            result.failure = active.failure();
            continue;
        }
        result.activated = true;
        result.reader = reader;
        result.scan = scanCard(active.bus());
        if (result.scan.found())
            break;
    }
    return result;
}

bool clearCell(ActiveReader& reader, int chip, QString& failure) {
    reader.bus().raiseLines(BusPause::BeforeTransaction);
    reader.bus().markCellEmpty(chip);
    failure = reader.failure();
    return failure.isEmpty();
}

} // namespace kelvo
