#include "hourly_dates.h"

#include <QSet>

#include "common/date_text.h"

namespace kelvo {

QStringList distinctRecordDates(const RecordList& records) {
    QStringList dates;
    // A text seen before denotes what it did then, so only new texts are parsed; and the records
    // of one day mostly follow each other, so the one before is looked at first.
    QSet<QString> texts;
    QSet<qint64> days;
    const QString* previous = nullptr;
    for (const auto& record : records) {
        const QString& text = record->dateText;
        if ((previous && *previous == text) || texts.contains(text)) {
            previous = &text;
            continue;
        }
        previous = &text;
        texts.insert(text);
        const QDate date = parseDateText(text);
        if (date.isValid()) {
            if (days.contains(date.toJulianDay()))
                continue;
            days.insert(date.toJulianDay());
        }
        dates << text;
    }
    return dates;
}

} // namespace kelvo
