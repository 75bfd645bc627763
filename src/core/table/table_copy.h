#pragma once

#include <QList>
#include <QStringList>

#include "data_table.h"

namespace kelvo {

inline const QString kCopiedMessage =
    QStringLiteral("Таблица помещена в буфер обмена\nи может быть вставлена как\nтекст.");

// The table's data rows as clipboard text: a tab after every cell, a line feed after every row;
// the whole hourly archive (kind 5) is led by the page's date line.
QString pageCopyText(const QList<QStringList>& rows, int kind, const QString& pageDate);

// Rows `first` to `last` (inclusive) of the table's data rows, as the table's "Копировать"
// puts them on the clipboard: a tab after every cell, a line feed after every row.
QString selectedRowsCopyText(const QList<QStringList>& rows, int first, int last);

// Every record in the same cell format: a daily archive as one page; an hourly layout day
// after day in the order of the records, each day led by its date line.
QString allRecordsCopyText(const RecordList& records, std::optional<Variant> variant, int kind);

} // namespace kelvo
