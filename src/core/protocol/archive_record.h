#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

namespace kelvo {

// One decoded archive record. Every value starts at zero: fields a variant does not decode
// are still written to data files.
struct ArchiveRecord {
    QString dateText;            // "dd.mm.yyyy"
    std::uint8_t statusByte = 0; // hour 0..23
    float heat1 = 0;
    float heat2 = 0;
    float temp1 = 0;
    float temp2 = 0;
    float temp3 = 0;
    float temp4 = 0;
    float volume1 = 0;
    float volume2 = 0;
    float volume3 = 0;
    float volume4 = 0;
    float spare = 0;
    float ambientTemp = 0;
    float batteryVolts = 0;
};

// The archive in memory: an ordered list that owns its records.
using RecordList = std::vector<std::unique_ptr<ArchiveRecord>>;

} // namespace kelvo
