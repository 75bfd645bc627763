/*
 * Gives the date texts of the records with each calendar day once, in the order the days are first
 * met.
 */
#include "hourly_dates.h"

#include <QSet>

#include "common/date_text.h"

namespace kelvo {

QStringList distinctRecordDates(const RecordList& records) {
    QStringList dates;
    QSet<qint64> days;
    QSet<QString> otherTexts;
    for (const auto& record : records) {
        const QDate date = parseDateText(record->dateText);
        // Parsed dates compare by Julian day, so two spellings of one day count once; unparsed
        // texts compare as exact strings.
        const bool isNew = date.isValid() ? !days.contains(date.toJulianDay())
                                          : !otherTexts.contains(record->dateText);
        if (!isNew)
            continue;
        if (date.isValid())
            days.insert(date.toJulianDay());
        else
            otherTexts.insert(record->dateText);
        dates << record->dateText;
    }
    return dates;
}

} // namespace kelvo
