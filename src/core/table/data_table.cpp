#include "data_table.h"

#include <cmath>

#include "common/number_text.h"
#include "protocol/archive_kind.h"
#include "protocol/variant.h"

namespace kelvo {
namespace {

struct Column {
    const char* caption;
    float HData::*field;
};

const Column kR1kColumns[] = {
    {"Q", &HData::heat1},    {"t1", &HData::temp1},           {"t2", &HData::temp2},
    {"V1", &HData::volume1}, {"V2", &HData::volume2},         {"V3", &HData::volume3},
    {"V4", &HData::volume4}, {"t окр.", &HData::ambientTemp}, {"Бат.", &HData::batteryVolts},
};
const Column kR2kColumns[] = {
    {"Q отопл.", &HData::heat1},    {"t под.", &HData::temp1},   {"t обр.", &HData::temp2},
    {"V под.", &HData::volume1},    {"V обр.", &HData::volume2}, {"Q гвс.", &HData::heat2},
    {"t гвс.", &HData::temp3},      {"V гвс.", &HData::volume3}, {"t окр.", &HData::ambientTemp},
    {"Бат.", &HData::batteryVolts},
};
const Column kR3kColumns[] = {
    {"Q1.", &HData::heat1},       {"t1 под.", &HData::temp1},      {"t2 обр.", &HData::temp2},
    {"V1 под.", &HData::volume1}, {"V2 обр.", &HData::volume2},    {"Q2", &HData::heat2},
    {"t3 под. .", &HData::temp3}, {"t4 обр.", &HData::temp4},      {"V3 под.", &HData::volume3},
    {"V4 обр.", &HData::volume4}, {"t окр.", &HData::ambientTemp}, {"Бат.", &HData::batteryVolts},
};

template <std::size_t N> QList<Column> columnList(const Column (&columns)[N]) {
    return QList<Column>(std::begin(columns), std::end(columns));
}

QList<Column> columnsOf(std::uint8_t variantCode) {
    switch (variantCode) {
    case kVariantR1K:
        return columnList(kR1kColumns);
    case kVariantR2K:
        return columnList(kR2kColumns);
    case kVariantR3K:
        return columnList(kR3kColumns);
    default:
        return {};
    }
}

QString hourText(std::uint8_t hour) {
    return QString::number(hour) + QStringLiteral(":00");
}

} // namespace

QString valueCellText(float value) {
    return fixedText(value, 10, 2);
}

QString ambientCellText(float value) {
    return QString::number(qint64(std::trunc(double(value))));
}

DataTable buildDataTable(const RecordList& records, std::uint8_t variantCode, int kind,
                         const QString& pageDate, const DataTable& previous) {
    const bool hourly = isHourlyKind(kind);
    const QList<Column> columns = columnsOf(variantCode);
    DataTable table;
    if (columns.isEmpty()) {
        table.header = previous.header;
    } else {
        table.header << QString();
        for (const Column& column : columns)
            table.header << QString::fromUtf8(column.caption);
    }
    if (!table.header.isEmpty())
        table.header[0] = hourly ? QStringLiteral("Время") : QStringLiteral("Дата");

    for (const auto& record : records) {
        if (hourly && record->dateText != pageDate)
            continue;
        QStringList row;
        if (columns.isEmpty()) {
            for (qsizetype i = 0; i < table.header.size(); ++i)
                row << QString();
        } else {
            row << (hourly ? hourText(record->statusByte) : record->dateText);
            for (const Column& column : columns) {
                const float value = (*record).*column.field;
                row << (column.field == &HData::ambientTemp ? ambientCellText(value)
                                                            : valueCellText(value));
            }
        }
        table.rows << row;
    }
    return table;
}

} // namespace kelvo
