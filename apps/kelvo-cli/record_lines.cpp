/*
 * Turns one archive record into a tab-separated line whose columns follow kRecordColumns, and
 * prints each record of a list that way on stdout, one line per record.
 */
#include "record_lines.h"

#include <cstdio>

#include <QStringList>

#include "cli_output.h"
#include "common/number_text.h"

namespace kelvo::cli {

const char* const kRecordColumns =
    "dateText\tstatusByte\theat1\theat2\ttemp1\ttemp2\ttemp3\ttemp4\t"
    "volume1\tvolume2\tvolume3\tvolume4\tambientTemp\tbatteryVolts";

QString recordLine(const ArchiveRecord& r) {
    QStringList fields{escapedText(r.dateText), QString::number(r.statusByte)};
    // The twelve measured values follow the date and status byte in the same order as
    // kRecordColumns; changing the order in one place and not the other shifts every column.
    for (float value : {r.heat1, r.heat2, r.temp1, r.temp2, r.temp3, r.temp4, r.volume1, r.volume2,
                        r.volume3, r.volume4, r.ambientTemp, r.batteryVolts})
        fields << significantText(value);
    return fields.join(QLatin1Char('\t'));
}

void printRecords(const RecordList& records) {
    for (const auto& record : records)
        std::printf("%s\n", qPrintable(recordLine(*record)));
}

} // namespace kelvo::cli
