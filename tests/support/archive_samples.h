/*
 * Builds sample meter headers and archive records for tests, and reads or writes whole files. Each
 * call returns fresh objects and the helpers share no state. The values are chosen so that each
 * field is easy to tell apart when a test compares what was stored with what was read back.
 */
#pragma once

#include <QDateTime>
#include <QFile>

#include "common/read_time.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"

namespace kelvo::test {

// A header whose every field, reserved bytes included, holds a value of its own, so a field
// written to the wrong place or dropped shows.
inline MeterHeader sampleHeader(int meterNumber = 1234, int kind = 0,
                                const QDateTime& readTime = QDateTime(QDate(2007, 3, 5),
                                                                      QTime(9, 7, 33))) {
    MeterHeader h;
    h.archiveKind = std::uint8_t(kind);
    h.heat1 = 461.07251f;
    h.heat2 = 2.5f;
    h.temp1 = 77.004f;
    h.temp2 = 50.33f;
    h.temp3 = 41.5f;
    h.volume1 = 8184.f;
    h.volume2 = 8012.2f;
    h.volume3 = 2119.5f;
    h.volume4 = 2058.9f;
    h.mass1 = 8003.95f;
    h.mass2 = 7892.02f;
    h.mass3 = 12.25f;
    h.ambientTemp = -8.f;
    h.batteryVolts = 3.6060846f;
    h.operatingHours = 4872;
    h.meterNumber = meterNumber;
    h.sensorFlags = 5;
    h.variant = Variant::R2K;
    h.pulseWeight1 = 10.f;
    h.pulseWeight2 = 10.5f;
    h.pulseWeight3 = 1.f;
    h.pulseWeight4 = 1.25f;
    h.readTime = dateTimeToReadTime(readTime);
    // Each reserved group gets its own high nibble (0x1_, 0x2_ and so on), with the low nibble
    // counting up through the group. A swapped or shifted group therefore shows as a wrong byte.
    h.reservedAfterKind = {0x11, 0x12, 0x13};
    h.reservedAfterTemp3 = {0x21, 0x22, 0x23, 0x24};
    h.reservedAfterVolumes = {0x31, 0x32, 0x33, 0x34};
    h.reservedAfterMasses = {0x41, 0x42, 0x43, 0x44};
    h.reservedAfterVariant = {0x51, 0x52};
    h.reservedAfterPulseWeights = {0x61, 0x62, 0x63, 0x64};
    return h;
}

// `count` records from `first` on, one per day, or 24 per day from 0:00 when `hourly`.
inline RecordList sampleRecords(int count, bool hourly = false,
                                const QDate& first = QDate(2007, 3, 1)) {
    RecordList records;
    for (int k = 0; k < count; ++k) {
        auto r = std::make_unique<ArchiveRecord>();
        // When hourly, the day advances every 24 records and the hour goes into statusByte. For
        // example, k = 25 gives 02.03.2007, hour 1. Daily records all carry status 0.
        r->dateText = first.addDays(hourly ? k / 24 : k).toString(QStringLiteral("dd.MM.yyyy"));
        r->statusByte = std::uint8_t(hourly ? k % 24 : 0);
        // Heat and the first two volumes grow by 1 per record, so a reordered or dropped record
        // changes the values seen.
        r->heat1 = 100.f + float(k);
        r->heat2 = 0.5f * float(k);
        r->temp1 = 70.25f;
        r->temp2 = 45.75f;
        r->temp3 = 55.f;
        r->temp4 = 40.125f;
        r->volume1 = 1000.f + float(k);
        r->volume2 = 990.f + float(k);
        r->volume3 = 12.5f;
        r->volume4 = 11.5f;
        // Cycles from -10 up to 19 over each 30 records; for example, k = 31 gives -9.
        r->ambientTemp = float(k % 30) - 10.f;
        r->batteryVolts = 3.6060846f;
        records.push_back(std::move(r));
    }
    return records;
}

// One record with a date, an hour, a heat and an ambient temperature; every other value 0.
inline std::unique_ptr<ArchiveRecord> sampleRecord(const QString& date, int hour, float heat1,
                                                   float ambientTemp) {
    auto r = std::make_unique<ArchiveRecord>();
    r->dateText = date;
    r->statusByte = std::uint8_t(hour);
    r->heat1 = heat1;
    r->ambientTemp = ambientTemp;
    return r;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only if the file opens and every byte is written; a short write also gives false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kelvo::test
