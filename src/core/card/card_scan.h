#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "card_bus.h"

namespace kelvo {

// How the scan sees a cell by its first header bytes.
enum class CellKind {
    Unlisted, // never written, or no meter number
    Data,     // a meter's archive
    Empty,    // cleared
};

// The header bytes the scan reads of each cell (bytes 0 to 62).
constexpr int kScanBytes = 63;

CellKind cellKind(const std::uint8_t* header);
// The list text of a cell: "1234 (Версия: R1K)", "Пусто."; empty for a data cell of an unknown
// variant (counted, but not listed) and for an unlisted cell.
QString cellItemText(const std::uint8_t* header);
// "Addr=A6": the bus address of a chip being read.
QString chipAddressText(int chip);

// A cell the scan counted.
struct ScannedCell {
    int chip = 0;
    CellKind kind = CellKind::Unlisted;
    QString itemText; // empty: counted without a list item
};

struct CardScan {
    std::vector<ScannedCell> cells; // data and empty cells, in chip order

    bool found() const { return !cells.empty(); }
    // "Обнаружена карта ZK 3-96" or "Карты не обнаружено."
    QString summaryText() const;
    // The cell of `chip`, or null when the scan did not count it.
    const ScannedCell* cell(int chip) const;
    // The cells that have a list item, in chip order.
    std::vector<ScannedCell> listed() const;
};

// Reads the header bytes of every chip; the lines are raised first.
CardScan scanCard(CardBus& bus);

} // namespace kelvo
