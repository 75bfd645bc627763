/*
 * Turns archive records into cell texts. Each layout pairs a caption with the float field it
 * shows, and buildDataTable walks the records once, keeping one date for hourly kinds and
 * formatting every field. The header comes from the layout, or from the previous table when the
 * variant is unknown; its first cell names the time or the date column.
 */
#include "data_table.h"

#include <cmath>
#include <span>

#include "common/number_text.h"
#include "protocol/archive_kind.h"

namespace kelvo {
namespace {

struct Column {
    const char* caption;
    // A pointer to member, read per record as (*record).*field, so one loop serves all three
    // layouts.
    float ArchiveRecord::*field;
};

const Column kR1kColumns[] = {
    {"Q", &ArchiveRecord::heat1},           {"t1", &ArchiveRecord::temp1},
    {"t2", &ArchiveRecord::temp2},          {"V1", &ArchiveRecord::volume1},
    {"V2", &ArchiveRecord::volume2},        {"V3", &ArchiveRecord::volume3},
    {"V4", &ArchiveRecord::volume4},        {"t окр.", &ArchiveRecord::ambientTemp},
    {"Бат.", &ArchiveRecord::batteryVolts},
};
const Column kR2kColumns[] = {
    {"Q отопл.", &ArchiveRecord::heat1},     {"t под.", &ArchiveRecord::temp1},
    {"t обр.", &ArchiveRecord::temp2},       {"V под.", &ArchiveRecord::volume1},
    {"V обр.", &ArchiveRecord::volume2},     {"Q гвс.", &ArchiveRecord::heat2},
    {"t гвс.", &ArchiveRecord::temp3},       {"V гвс.", &ArchiveRecord::volume3},
    {"t окр.", &ArchiveRecord::ambientTemp}, {"Бат.", &ArchiveRecord::batteryVolts},
};
const Column kR3kColumns[] = {
    {"Q1.", &ArchiveRecord::heat1},          {"t1 под.", &ArchiveRecord::temp1},
    {"t2 обр.", &ArchiveRecord::temp2},      {"V1 под.", &ArchiveRecord::volume1},
    {"V2 обр.", &ArchiveRecord::volume2},    {"Q2", &ArchiveRecord::heat2},
    {"t3 под. .", &ArchiveRecord::temp3},    {"t4 обр.", &ArchiveRecord::temp4},
    {"V3 под.", &ArchiveRecord::volume3},    {"V4 обр.", &ArchiveRecord::volume4},
    {"t окр.", &ArchiveRecord::ambientTemp}, {"Бат.", &ArchiveRecord::batteryVolts},
};

constexpr std::span<const Column> kColumns[] = {kR1kColumns, kR2kColumns, kR3kColumns};

std::span<const Column> columnsOf(std::optional<Variant> variant) {
    return variant ? forVariant(kColumns, *variant) : std::span<const Column>();
}

QString hourText(std::uint8_t hour) {
    return QString::number(hour) + QStringLiteral(":00");
}

} // namespace

QString valueCellText(float value) {
    return fixedText(value, 10, 2);
}

QString ambientCellText(float value) {
    return wholeText(value);
}

DataTable buildDataTable(const RecordList& records, std::optional<Variant> variant, int kind,
                         const QString& pageDate, const DataTable& previous,
                         const std::function<bool()>& stopRequested) {
    // Asking only every 4096th record keeps the callback rare; index 0 is asked too, so a stop
    // already requested gives an empty table.
    constexpr qsizetype kStopCheckEvery = 4096;
    const bool hourly = isHourlyKind(kind);
    const std::span<const Column> columns = columnsOf(variant);
    DataTable table;
    if (columns.empty()) {
        table.header = previous.header;
    } else {
        table.header << QString();
        for (const Column& column : columns)
            table.header << QString::fromUtf8(column.caption);
    }
    // With no variant and an empty previous table the header stays empty, so [0] is never indexed
    // on it.
    if (!table.header.isEmpty())
        table.header[0] = hourly ? QStringLiteral("Время") : QStringLiteral("Дата");

    for (qsizetype index = 0; index < qsizetype(records.size()); ++index) {
        if (stopRequested && index % kStopCheckEvery == 0 && stopRequested())
            break;
        const auto& record = records[std::size_t(index)];
        if (hourly && record->dateText != pageDate)
            continue;
        QStringList row;
        // With no variant each row is blank and as wide as the kept header, so the row count still
        // follows the records.
        if (columns.empty()) {
            for (qsizetype i = 0; i < table.header.size(); ++i)
                row << QString();
        } else {
            // In hourly rows statusByte is shown as the hour: 7 becomes "7:00".
            row << (hourly ? hourText(record->statusByte) : record->dateText);
            for (const Column& column : columns) {
                const float value = (*record).*column.field;
                // The ambient temperature alone goes through wholeText, matching the whole number
                // that ambientWarning parses back from this cell.
                row << (column.field == &ArchiveRecord::ambientTemp ? ambientCellText(value)
                                                                    : valueCellText(value));
            }
        }
        table.rows << row;
    }
    return table;
}

} // namespace kelvo
