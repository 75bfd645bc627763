#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QStringList>

#include "protocol/archive_record.h"
#include "protocol/variant.h"

namespace kelvo {

// The archive as the table shows it: the header row and one row of cell texts per record.
struct DataTable {
    QStringList header;
    QList<QStringList> rows;
};

// The header the table shows before its first fill.
inline const QStringList kInitialTableHeader{"Дата/час", "Q",  "t1", "t2",     "V1",
                                             "V2",       "V3", "V4", "t окр.", "Бат."};

// Lays the records out for the variant and kind: daily kinds show every record by date, hourly
// kinds the records of `pageDate` by hour. With no variant the table keeps `previous`'s header
// and gives empty rows. `stopRequested`, asked every few thousand records, may cut the table
// short.
DataTable buildDataTable(const RecordList& records, std::optional<Variant> variant, int kind,
                         const QString& pageDate, const DataTable& previous = {},
                         const std::function<bool()>& stopRequested = {});

// The texts of one cell: values fixed 10/2, the ambient temperature as a whole number.
QString valueCellText(float value);
QString ambientCellText(float value);

} // namespace kelvo
