#pragma once

#include <cstdint>
#include <map>

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

#include "card/card_import.h"

namespace kelvo::test {

// The card's layout, restated: a cell of 32768 bytes, a 64-byte header, 32-byte slots.
constexpr int kCellBytes = 32768;
constexpr int kHeaderBytes = 64;
constexpr int kSlotBytes = 32;

// A data cell of meter `number`: a zeroed header with the number and variant, no records.
inline CellImage dataCell(int number, std::uint8_t variant) {
    CellImage cell(kCellBytes, 0xFF);
    std::fill(cell.begin(), cell.begin() + kHeaderBytes, 0);
    cell[60] = std::uint8_t(number >> 8);
    cell[61] = std::uint8_t(number & 0xFF);
    cell[62] = variant;
    return cell;
}

inline CellImage emptyCell() {
    CellImage cell(kCellBytes, 0xFF);
    cell[0] = 0xAA;
    return cell;
}

// Writes an hourly record of `date` and `hour` into slot `slot`; `tag` marks it in its
// ambient temperature byte.
inline void putRecord(CellImage& cell, int slot, const QDate& date, int hour, int tag = 0) {
    std::uint8_t* raw = cell.data() + kHeaderBytes + kSlotBytes * slot;
    std::fill(raw, raw + kSlotBytes, 0);
    raw[0] = std::uint8_t(date.day());
    raw[1] = std::uint8_t(date.month());
    raw[2] = std::uint8_t(date.year() - 2000);
    raw[3] = std::uint8_t(hour);
    raw[4] = std::uint8_t(tag);
}

// A cell of meter `number` with 01.02.2007 hours 0..23 and 02.02.2007 hours 0..5, the second
// day stored first; each record is tagged with its hour (100 + hour on the second day).
inline CellImage twoDayCell(int number = 1234) {
    CellImage cell = dataCell(number, 0xFF);
    int slot = 0;
    for (int hour = 0; hour < 6; ++hour)
        putRecord(cell, slot++, QDate(2007, 2, 2), hour, 100 + hour);
    for (int hour = 0; hour < 24; ++hour)
        putRecord(cell, slot++, QDate(2007, 2, 1), hour, hour);
    return cell;
}

inline QByteArray cellBytes(const CellImage& cell) {
    return QByteArray(reinterpret_cast<const char*>(cell.data()), qsizetype(cell.size()));
}

inline QString chipPath(const QString& folder, int chip) {
    return QDir(folder).filePath(QStringLiteral("chip%1.bin").arg(chip));
}

// A card folder holding `cells` by chip number; the other chips are absent.
inline void writeCard(const QString& folder, const std::map<int, CellImage>& cells) {
    for (const auto& [chip, cell] : cells) {
        QFile file(chipPath(folder, chip));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(cellBytes(cell)), qint64(kCellBytes));
    }
}

inline QByteArray chipFile(const QString& folder, int chip) {
    QFile file(chipPath(folder, chip));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The example card: R1K meter 1234 in chip 2, R2K meter 515 in chip 3, chip 4 cleared.
inline std::map<int, CellImage> threeCellCard() {
    return {{2, dataCell(1234, 0xFF)}, {3, dataCell(515, 0xAA)}, {4, emptyCell()}};
}

} // namespace kelvo::test
