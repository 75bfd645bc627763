/*
 * A card device that reads and clears chips over a bus driven through a port driver. activate
 * registers the driver's ports and release unregisters them; the destructor releases too. Each
 * read or clear first raises the bus lines with a pause for a scan or a transaction. The result
 * then comes from the driver's recorded failure.
 */
#include "bus_card_device.h"

namespace kelvo {

BusCardDevice::BusCardDevice(std::unique_ptr<PortDriver> driver)
    : driver_(std::move(driver)), bus_(*driver_) {}

BusCardDevice::~BusCardDevice() {
    release();
}

Status BusCardDevice::activate() {
    active_ = driver_->registerPorts();
    if (active_)
        return {};
    const Status failure = driver_->failure();
    // A registration that failed without a recorded failure still reports CardUnavailable.
    return failure.ok() ? Status(StatusCode::CardUnavailable) : failure;
}

void BusCardDevice::release() {
    if (active_)
        driver_->unregisterPorts();
    active_ = false;
}

Status BusCardDevice::transferStatus() const {
    return driver_->failure();
}

std::vector<CellHeader> BusCardDevice::readHeaders() {
    // One header per chip from kFirstChip to kLastChip, each at index chip - kFirstChip.
    std::vector<CellHeader> headers(kChipCount);
    bus_.raiseLines(BusPause::BeforeScan);
    for (int chip = kFirstChip; chip <= kLastChip; ++chip) {
        CellHeader& header = headers[std::size_t(chip - kFirstChip)];
        bus_.readCell(chip, kScanBytes, header.data());
    }
    return headers;
}

Status BusCardDevice::readCell(int chip, CellImage& cell, const CellProgress& progress) {
    // The cell is zero-filled first, so any bytes the read does not reach stay zero.
    cell.assign(kCellSize, 0);
    bus_.raiseLines(BusPause::BeforeTransaction);
    const bool completed = bus_.readCell(chip, kCellSize, cell.data(), progress);
    // A user who stopped the read asked for nothing more, whatever else went wrong.
    if (!completed)
        return {StatusCode::Cancelled};
    return transferStatus();
}

Status BusCardDevice::clearCell(int chip) {
    bus_.raiseLines(BusPause::BeforeTransaction);
    bus_.markCellEmpty(chip);
    return transferStatus();
}

} // namespace kelvo
