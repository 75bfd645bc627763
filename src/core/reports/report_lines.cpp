/*
 * Turns archive records into semicolon-separated text lines and reads fields back out of them.
 * Per-variant tables of ReportField choose which of the record's values a line carries and how
 * each is written. dailyReportLine and hourlyReportLine write the date (and the hour), then
 * valuesText appends each field followed by " ;". reportField later splits such a line by counting
 * separators.
 */
#include "report_lines.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "protocol/variant.h"

namespace kelvo {
namespace {

constexpr ReportField kHeat1{&ArchiveRecord::heat1, 12};
constexpr ReportField kHeat2{&ArchiveRecord::heat2, 12};
constexpr ReportField kTemp1{&ArchiveRecord::temp1, 5};
constexpr ReportField kTemp2{&ArchiveRecord::temp2, 5};
constexpr ReportField kTemp3{&ArchiveRecord::temp3, 5};
constexpr ReportField kTemp4{&ArchiveRecord::temp4, 5};
constexpr ReportField kVolume1{&ArchiveRecord::volume1, 12};
constexpr ReportField kVolume2{&ArchiveRecord::volume2, 12};
constexpr ReportField kVolume3{&ArchiveRecord::volume3, 12};
constexpr ReportField kVolume4{&ArchiveRecord::volume4, 12};
constexpr ReportField kAmbient{&ArchiveRecord::ambientTemp, 0};
constexpr ReportField kBattery{&ArchiveRecord::batteryVolts, 5};

// R1K has 9 fields: one heat and four volumes. R2K has 10: it adds heat2, temp3 and volume3 but
// drops volume4. R3K has all 12.
constexpr ReportField kFieldsR1K[] = {kHeat1,   kTemp1,   kTemp2,   kVolume1, kVolume2,
                                      kVolume3, kVolume4, kAmbient, kBattery};
constexpr ReportField kFieldsR2K[] = {kHeat1, kTemp1, kTemp2,   kVolume1, kVolume2,
                                      kHeat2, kTemp3, kVolume3, kAmbient, kBattery};
constexpr ReportField kFieldsR3K[] = {kHeat1, kTemp1, kTemp2,   kVolume1, kVolume2, kHeat2,
                                      kTemp3, kTemp4, kVolume3, kVolume4, kAmbient, kBattery};

QString fieldText(const ArchiveRecord& r, const ReportField& field) {
    // A pointer to member picks the value out of the record.
    const float value = r.*field.value;
    return field.precision == 0 ? wholeText(value) : fixedText(value, field.precision, 2);
}

QString valuesText(const ArchiveRecord& record, ReportFields fields) {
    QString text;
    for (const ReportField& field : fields)
        text += fieldText(record, field) + QStringLiteral(" ;");
    return text;
}

} // namespace

// Switches on the raw code. An unknown code gives an empty span, and its lines then carry only the
// date.
ReportFields reportFields(std::uint8_t variantCode) {
    switch (variantCode) {
    case kVariantR1K:
        return kFieldsR1K;
    case kVariantR2K:
        return kFieldsR2K;
    case kVariantR3K:
        return kFieldsR3K;
    }
    return {};
}

QString dailyReportLine(const ArchiveRecord& record, ReportFields fields) {
    return QLatin1Char(';') + record.dateText + QLatin1Char(';') + valuesText(record, fields);
}

QString hourlyReportLine(const ArchiveRecord& record, const QDate& date, ReportFields fields) {
    // The status byte is printed as the hour. For example, 7 on 10.03.2007 gives
    // ";10.03.2007;7:00;…", so kHourlyFieldStart 11 lands on the ";" before the hour, and field 0
    // from there is "7:00".
    return QLatin1Char(';') + dateText(date) + QLatin1Char(';') +
           QString::number(record.statusByte) + QStringLiteral(":00;") + valuesText(record, fields);
}

// The counter starts at -1, so the first ";" makes it 0, and characters are kept while it equals
// `index`. For example, on ";01.03.2007;1.50 ;2.00 ;" index 0 gives "01.03.2007" and index 1 gives
// "1.50 ". The loop stops at the character before the last, and it breaks once the field is
// passed.
QString reportField(const QString& line, int index, int start) {
    QString field;
    int separators = -1;
    for (qsizetype i = start; i + 1 < line.size(); ++i) {
        if (line[i] == QLatin1Char(';')) {
            if (++separators > index)
                break;
        } else if (separators == index) {
            field += line[i];
        }
    }
    return field;
}

} // namespace kelvo
