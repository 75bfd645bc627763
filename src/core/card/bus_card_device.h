#pragma once

#include <memory>

#include "card_bus.h"
#include "card_device.h"
#include "port_driver.h"

namespace kelvo {

// The card through its reader's two-wire bus on a parallel port: ppdev in the product, the
// line-level simulation of a card in the tests.
class BusCardDevice : public CardDevice {
public:
    explicit BusCardDevice(std::unique_ptr<PortDriver> driver);
    ~BusCardDevice() override;

    Status activate() override;
    void release() override;
    std::vector<CellHeader> readHeaders() override;
    Status readCell(int chip, CellImage& cell, const CellProgress& progress) override;
    Status clearCell(int chip) override;

private:
    // The driver's failures since the ports were registered, as a status.
    Status transferStatus() const;

    std::unique_ptr<PortDriver> driver_;
    CardBus bus_;
    bool active_ = false;
};

} // namespace kelvo
