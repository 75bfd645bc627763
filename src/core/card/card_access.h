#pragma once

#include <functional>
#include <memory>

#include <QList>

#include "card_device.h"
#include "card_readers.h"
#include "card_scan.h"
#include "common/status.h"

namespace kelvo {

// Makes the device of a reader; not yet activated. A test may give one of its own.
using CardDeviceFactory = std::function<std::unique_ptr<CardDevice>(const CardReader& reader)>;

// The device of a reader: the images of a card folder, or the bus on a ppdev port.
std::unique_ptr<CardDevice> openCardDevice(const CardReader& reader);

// What the user sees when no reader can be used; the cause follows it.
inline const QString kDriverUnavailableMessage =
    QStringLiteral("Невозможно активировать\nдрайвер устройства");

struct ReaderScan {
    // CardUnavailable with the cause of the last reader that failed when none could be used.
    Status status{StatusCode::CardUnavailable};
    CardReader reader; // the reader with the card, else the last one that could be used
    CardScan scan;
};

// The operations on the card, each on a reader of its own from activation to release: the
// port is free again as soon as one ends. They block; CardSession runs them on a worker.

// Scans each reader in turn until one finds a card; readers that cannot be activated are
// skipped.
ReaderScan scanReaders(const QList<CardReader>& readers, const CardDeviceFactory& factory);

// The whole cell of `chip`. Cancelled when `progress` stopped it; what came stays in the value.
Result<CellImage> readCardCell(const CardReader& reader, int chip, const CardDeviceFactory& factory,
                               const CellProgress& progress);

// Clears the cells of `chips` in order, stopping at the first that fails.
Status clearCardCells(const CardReader& reader, const QList<int>& chips,
                      const CardDeviceFactory& factory);

} // namespace kelvo
