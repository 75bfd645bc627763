#include "report_lines.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "protocol/variant.h"

namespace kelvo {
namespace {

using F = ReportField;

constexpr ReportField kFieldsR1K[] = {F::Heat1,   F::Temp1,   F::Temp2,   F::Volume1, F::Volume2,
                                      F::Volume3, F::Volume4, F::Ambient, F::Battery};
constexpr ReportField kFieldsR2K[] = {F::Heat1, F::Temp1, F::Temp2,   F::Volume1, F::Volume2,
                                      F::Heat2, F::Temp3, F::Volume3, F::Ambient, F::Battery};
constexpr ReportField kFieldsR3K[] = {F::Heat1,   F::Temp1,   F::Temp2,   F::Volume1,
                                      F::Volume2, F::Heat2,   F::Temp3,   F::Temp4,
                                      F::Volume3, F::Volume4, F::Ambient, F::Battery};

QString fieldText(const ArchiveRecord& r, ReportField field) {
    switch (field) {
    case F::Heat1:
        return fixedText(r.heat1, 12, 2);
    case F::Heat2:
        return fixedText(r.heat2, 12, 2);
    case F::Temp1:
        return fixedText(r.temp1, 5, 2);
    case F::Temp2:
        return fixedText(r.temp2, 5, 2);
    case F::Temp3:
        return fixedText(r.temp3, 5, 2);
    case F::Temp4:
        return fixedText(r.temp4, 5, 2);
    case F::Volume1:
        return fixedText(r.volume1, 12, 2);
    case F::Volume2:
        return fixedText(r.volume2, 12, 2);
    case F::Volume3:
        return fixedText(r.volume3, 12, 2);
    case F::Volume4:
        return fixedText(r.volume4, 12, 2);
    case F::Ambient:
        return wholeText(r.ambientTemp);
    case F::Battery:
        return fixedText(r.batteryVolts, 5, 2);
    }
    return {};
}

QString valuesText(const ArchiveRecord& record, ReportFields fields) {
    QString text;
    for (ReportField field : fields)
        text += fieldText(record, field) + QStringLiteral(" ;");
    return text;
}

} // namespace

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
    return QLatin1Char(';') + dateText(date) + QLatin1Char(';') +
           QString::number(record.statusByte) + QStringLiteral(":00;") + valuesText(record, fields);
}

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
