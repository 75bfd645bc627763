#pragma once

// The two ways a test reaches a card folder: as images, as the product reads a folder, and as
// chips on the two-wire bus of a simulated parallel port.
#include <atomic>
#include <memory>

#include <QSemaphore>
#include <QTest>

#include "card/bus_card_device.h"
#include "card/card_access.h"
#include "sim/simulated_card.h"

namespace kelvo::test {

inline std::unique_ptr<CardDevice> lineLevelCard(const CardReader& reader) {
    return std::make_unique<BusCardDevice>(std::make_unique<SimulatedCard>(reader.path));
}

// A column "lineLevel" of the two devices for a _data function.
inline void addCardDeviceColumn() {
    QTest::addColumn<bool>("lineLevel");
}

inline CardDeviceFactory cardDeviceFactory(bool lineLevel) {
    return lineLevel ? CardDeviceFactory(lineLevelCard) : CardDeviceFactory(openCardDevice);
}

inline const char* cardDeviceName(bool lineLevel) {
    return lineLevel ? "line level" : "images";
}

// Holds a read at one byte until the test lets it go on.
struct ReadGate {
    int holdAt = 100;
    std::atomic<bool> reached{false};
    QSemaphore go;
};

// A device whose cell reads stop at the gate once, then go on as the inner device's would.
class GatedDevice : public CardDevice {
public:
    GatedDevice(std::unique_ptr<CardDevice> inner, ReadGate& gate)
        : inner_(std::move(inner)), gate_(gate) {}
    Status activate() override { return inner_->activate(); }
    void release() override { inner_->release(); }
    std::vector<CellHeader> readHeaders() override { return inner_->readHeaders(); }
    Status readCell(int chip, CellImage& cell, const CellProgress& progress) override {
        return inner_->readCell(chip, cell, [this, &progress](int index) {
            if (index == gate_.holdAt && !gate_.reached) {
                gate_.reached = true;
                gate_.go.acquire();
            }
            return !progress || progress(index);
        });
    }
    Status clearCell(int chip) override { return inner_->clearCell(chip); }

private:
    std::unique_ptr<CardDevice> inner_;
    ReadGate& gate_;
};

inline CardDeviceFactory gatedFactory(bool lineLevel, ReadGate& gate) {
    return [lineLevel, &gate](const CardReader& reader) -> std::unique_ptr<CardDevice> {
        return std::make_unique<GatedDevice>(cardDeviceFactory(lineLevel)(reader), gate);
    };
}

} // namespace kelvo::test
