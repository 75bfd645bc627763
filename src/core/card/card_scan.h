#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "card_device.h"

namespace kelvo {

// How the scan sees a cell by its first header bytes.
enum class CardCellKind {
    Unlisted, // never written, or no meter number
    Data,     // a meter's archive
    Empty,    // cleared
};

CardCellKind cardCellKind(const std::uint8_t* header);
// The list text of a cell: "1234 (Версия: R1K)", "Пусто."; empty for a data cell of an unknown
// variant (counted, but not listed) and for an unlisted cell.
QString cellItemText(const std::uint8_t* header);
// "Addr=A6": the bus address of a chip being read.
QString chipAddressText(int chip);
// "В ячейке N нет данных": a cell that is no meter's archive is never imported.
QString noCellDataMessage(int chip);

// A cell the scan counted.
struct ScannedCell {
    int chip = 0;
    CardCellKind kind = CardCellKind::Unlisted;
    QString itemText; // empty: counted without a list item
    // A data cell's meter; 0 and an empty name for the others.
    int meterNumber = 0;
    QString variant;
};

struct CardScan {
    std::vector<ScannedCell> cells; // data and empty cells, in chip order

    bool found() const { return !cells.empty(); }
    // "Обнаружена карта ZK 3-96" or "Карты не обнаружено."
    QString summaryText() const;
    // The cell of `chip`, or null when the scan did not count it.
    const ScannedCell* cell(int chip) const;
    // Whether the scan found a meter's archive in the cell of `chip`.
    bool holdsData(int chip) const;
    // The cells that have a list item, in chip order.
    std::vector<ScannedCell> listed() const;
};

// Reads the header bytes of every chip of an active device.
CardScan scanCard(CardDevice& device);

} // namespace kelvo
