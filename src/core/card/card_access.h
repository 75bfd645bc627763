#pragma once

#include <functional>
#include <memory>

#include <QList>

#include "card_bus.h"
#include "card_readers.h"
#include "card_scan.h"
#include "port_driver.h"

namespace kelvo {

// Makes the driver of a reader (a ppdev port or a simulated card); not yet registered.
using CardDriverFactory = std::function<std::unique_ptr<PortDriver>(const CardReader& reader)>;

// One user operation on the card: the reader's driver is active from construction until the
// object goes, and the bus runs on it in between.
class ActiveReader {
public:
    ActiveReader(const CardReader& reader, const CardDriverFactory& factory);
    ~ActiveReader();
    ActiveReader(const ActiveReader&) = delete;
    ActiveReader& operator=(const ActiveReader&) = delete;

    bool active() const { return active_; }
    // Ends the operation before the object goes: the port is free again at once.
    void close();
    const CardReader& reader() const { return reader_; }
    CardBus& bus() { return *bus_; }
    // Why the driver could not be activated or a transfer failed; empty when nothing failed.
    QString failure() const;

private:
    CardReader reader_;
    std::unique_ptr<PortDriver> driver_;
    std::unique_ptr<CardBus> bus_;
    bool active_ = false;
};

struct ReaderScan {
    bool activated = false; // some reader could be used
    QString failure;        // why the last reader that failed could not be used
    CardReader reader;      // the reader with the card, else the last one tried
    CardScan scan;
};

// Scans each reader in turn until one finds a card; readers that cannot be activated are
// skipped.
ReaderScan scanReaders(const QList<CardReader>& readers, const CardDriverFactory& factory);

// Clears the cell of `chip` on the reader; false with the cause when the write failed.
bool clearCell(ActiveReader& reader, int chip, QString& failure);

} // namespace kelvo
