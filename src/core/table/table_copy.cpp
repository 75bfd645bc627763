/*
 * Turns table rows into tab-separated clipboard text, laying records out through buildDataTable so
 * copied cells match the shown ones; hourly copies build one page per day.
 */
#include "table_copy.h"

#include "protocol/archive_kind.h"

namespace kelvo {
namespace {

void appendRows(QString& text, const QList<QStringList>& rows) {
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            text += cell + QLatin1Char('\t');
        text += QLatin1Char('\n');
    }
}

} // namespace

QString pageCopyText(const QList<QStringList>& rows, int kind, const QString& pageDate) {
    QString text;
    if (kind == kAllHourly)
        text += pageDate + QLatin1Char('\n');
    appendRows(text, rows);
    return text;
}

QString selectedRowsCopyText(const QList<QStringList>& rows, int first, int last) {
    QString text;
    // A negative first or a reversed range copies nothing; mid clips a last beyond the rows.
    if (first >= 0 && first <= last)
        appendRows(text, rows.mid(first, last - first + 1));
    return text;
}

QString allRecordsCopyText(const RecordList& records, std::optional<Variant> variant, int kind) {
    QString text;
    if (!isHourlyKind(kind)) {
        appendRows(text, buildDataTable(records, variant, kind, QString()).rows);
        return text;
    }
    QStringList days;
    for (const auto& record : records) {
        if (!days.contains(record->dateText))
            days << record->dateText;
    }
    for (const QString& day : days) {
        text += day + QLatin1Char('\n');
        // Each call rescans all records for that day, so records of one date come out together
        // even when scattered.
        appendRows(text, buildDataTable(records, variant, kind, day).rows);
    }
    return text;
}

} // namespace kelvo
