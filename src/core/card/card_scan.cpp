/*
 * Classifies each card cell by its header bytes and builds the scan that lists them. scanCard
 * reads every chip's header from an active device, drops unlisted cells, and records the chip,
 * kind and list text, plus the meter number and variant for data cells. CardScan then answers
 * lookups by chip and builds its summary and list items from that vector.
 */
#include "card_scan.h"

#include "card_bus.h"
#include "protocol/variant.h"

namespace kelvo {
namespace {

constexpr std::uint8_t kNeverWritten = 0xFF;
constexpr int kNumberHigh = 60;
constexpr int kNumberLow = 61;
constexpr int kVariantByte = 62;
// Each counted cell adds 32 to the card's size figure.
constexpr int kSizePerCell = 32;

int cellMeterNumber(const std::uint8_t* header) {
    // Byte 60 is the high byte and byte 61 the low one: 0x04 and 0xD2 give 1234.
    return header[kNumberHigh] << 8 | header[kNumberLow];
}

} // namespace

CardCellKind cardCellKind(const std::uint8_t* header) {
    // The cleared marker decides first, whatever the number bytes hold.
    if (header[0] == kClearedCellMarker)
        return CardCellKind::Empty;
    // A data cell needs byte 0 to be neither 0xFF nor the marker and both number bytes nonzero;
    // number 0x0100 has a zero low byte and so is unlisted.
    if (header[0] != kNeverWritten && header[kNumberHigh] != 0 && header[kNumberLow] != 0)
        return CardCellKind::Data;
    return CardCellKind::Unlisted;
}

QString cellItemText(const std::uint8_t* header) {
    switch (cardCellKind(header)) {
    case CardCellKind::Empty:
        return QStringLiteral("Пусто.");
    case CardCellKind::Unlisted:
        return {};
    case CardCellKind::Data:
        break;
    }
    // Only the three known variants are listed; the rule that turns others into R1K does not
    // apply here.
    const QString variant = variantName(variantOfCode(header[kVariantByte]));
    // An unknown variant code gives an empty name, so the cell is counted but gets no list item.
    if (variant.isEmpty())
        return {};
    return QStringLiteral("%1 (Версия: %2)").arg(cellMeterNumber(header)).arg(variant);
}

QString chipAddressText(int chip) {
    // Chip 3 has bus address 0xA6, shown as "Addr=A6".
    return QStringLiteral("Addr=%1").arg(
        QString::number(chipAddress(chip), 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

QString noCellDataMessage(int chip) {
    return QStringLiteral("В ячейке %1 нет данных").arg(chip);
}

QString CardScan::summaryText() const {
    if (!found())
        return QStringLiteral("Карты не обнаружено.");
    const int count = int(cells.size());
    // Data and empty cells count alike: three counted cells give "ZK 3-96".
    return QStringLiteral("Обнаружена карта ZK %1-%2").arg(count).arg(count * kSizePerCell);
}

const ScannedCell* CardScan::cell(int chip) const {
    for (const ScannedCell& scanned : cells)
        if (scanned.chip == chip)
            return &scanned;
    return nullptr;
}

bool CardScan::holdsData(int chip) const {
    const ScannedCell* scanned = cell(chip);
    return scanned && scanned->kind == CardCellKind::Data;
}

std::vector<ScannedCell> CardScan::listed() const {
    std::vector<ScannedCell> items;
    for (const ScannedCell& scanned : cells)
        if (!scanned.itemText.isEmpty())
            items.push_back(scanned);
    return items;
}

CardScan scanCard(CardDevice& device) {
    CardScan scan;
    const std::vector<CellHeader> headers = device.readHeaders();
    for (int chip = kFirstChip; chip <= kLastChip; ++chip) {
        const CellHeader& header = headers[std::size_t(chip - kFirstChip)];
        const CardCellKind kind = cardCellKind(header.data());
        if (kind == CardCellKind::Unlisted)
            continue;
        ScannedCell cell;
        cell.chip = chip;
        cell.kind = kind;
        cell.itemText = cellItemText(header.data());
        if (kind == CardCellKind::Data) {
            cell.meterNumber = cellMeterNumber(header.data());
            // The variant name may be empty here while the cell still counts as data.
            cell.variant = variantName(variantOfCode(header[kVariantByte]));
        }
        scan.cells.push_back(cell);
    }
    return scan;
}

} // namespace kelvo
