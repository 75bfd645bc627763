/*
 * Runs each card operation on a freshly made device that ActiveDevice activates when built and
 * releases when destroyed, so a reader is held only for one call. openCardDevice picks the folder
 * of images or the bus over ppdev by the reader's isFolder flag. Every operation takes a factory,
 * so a test can hand in devices of its own. scanReaders walks a list of readers, while
 * readCardCell and clearCardCells work on the one reader given.
 */
#include "card_access.h"

#include "bus_card_device.h"
#include "card_image_folder.h"
#include "ppdev_driver.h"

namespace kelvo {
namespace {

// A device activated for one operation and released when the operation ends.
class ActiveDevice {
public:
    ActiveDevice(const CardReader& reader, const CardDeviceFactory& factory)
        : device_(factory(reader)) {
        // A null from the factory counts as an unavailable card, so the other members never
        // dereference a missing device while the status is not ok.
        status_ = device_ ? device_->activate() : Status(StatusCode::CardUnavailable);
    }
    ~ActiveDevice() {
        // Only a device whose activation succeeded is released; a failed or null device holds
        // nothing to give back.
        if (status_.ok())
            device_->release();
    }
    ActiveDevice(const ActiveDevice&) = delete;
    ActiveDevice& operator=(const ActiveDevice&) = delete;

    const Status& status() const { return status_; }
    CardDevice& operator*() { return *device_; }
    CardDevice* operator->() { return device_.get(); }

private:
    std::unique_ptr<CardDevice> device_;
    Status status_;
};

} // namespace

std::unique_ptr<CardDevice> openCardDevice(const CardReader& reader) {
    if (reader.isFolder)
        return std::make_unique<CardImageFolder>(reader.path);
    return std::make_unique<BusCardDevice>(std::make_unique<PpdevDriver>(reader.path));
}

ReaderScan scanReaders(const QList<CardReader>& readers, const CardDeviceFactory& factory) {
    ReaderScan result;
    bool activated = false;
    for (const CardReader& reader : readers) {
        ActiveDevice device(reader, factory);
        if (!device.status().ok()) {
            // A failed activation's cause is kept only until some reader activates. Example: A
            // fails, B activates with no card, C fails; the status stays ok and the reader stays
            // B.
            if (!activated)
                result.status = device.status();
            continue;
        }
        activated = true;
        result.status = Status();
        result.reader = reader;
        // A reader that activates without a card still becomes the result, so the last usable
        // reader is reported when no reader has a card.
        result.scan = scanCard(*device);
        if (result.scan.found())
            break;
    }
    return result;
}

Result<CellImage> readCardCell(const CardReader& reader, int chip, const CardDeviceFactory& factory,
                               const CellProgress& progress) {
    Result<CellImage> read;
    ActiveDevice device(reader, factory);
    read.status = device.status();
    // The read runs only after a successful activation; on failure the value stays empty.
    if (read.status.ok())
        read.status = device->readCell(chip, read.value, progress);
    return read;
}

Status clearCardCells(const CardReader& reader, const QList<int>& chips,
                      const CardDeviceFactory& factory) {
    ActiveDevice device(reader, factory);
    if (!device.status().ok())
        return device.status();
    // Cells cleared before a failing one stay cleared; the rest of the list is not tried.
    for (int chip : chips) {
        const Status cleared = device->clearCell(chip);
        if (!cleared.ok())
            return cleared;
    }
    return {};
}

} // namespace kelvo
