/*
 * Turns an archive's records and header into a printable report. assembleArchiveReport first
 * refuses a header with no variant, then has recordDates give each record its date, and stops on a
 * bad one. It then splits on whether the archive kind is hourly. A daily report keeps the records
 * between the chosen dates as one group, printed either on the R1K form of its own or on a grouped
 * form. An hourly report makes one group per ticked day. Both add the continuity findings to each
 * group's heading text.
 */
#include "report_assembly.h"

#include <QMap>

#include "common/date_text.h"
#include "daily_report_r1k.h"
#include "grouped_report.h"
#include "protocol/archive_kind.h"
#include "protocol/continuity_texts.h"
#include "report_forms.h"
#include "report_headings.h"
#include "report_selection.h"
#include "storage/data_folder.h"

namespace kelvo {
namespace {

std::vector<ContinuityFinding> findingsOf(const RecordList& records, const MeterHeader& header,
                                          bool hourly) {
    // The check covers every record; callers pass the printed range's dates to printedFindingsText
    // along with its result.
    return checkContinuity(records, {.hourly = hourly, .readTime = header.readTime});
}

// The heading's text with, on a line of its own, what the continuity check found in the days
// it covers.
QString withFindings(const QString& text, const QString& findings) {
    return findings.isEmpty() ? text : text + QLatin1Char('\n') + findings;
}

AssembledReport dailyReport(const RecordList& records, const QList<QDate>& dates,
                            const MeterHeader& header, Variant variant,
                            const ReportDescription& description, const ReportChoice& choice) {
    const ReportFields fields = reportFields(variant);
    // first and last are record indexes. When first exceeds last, no row is added and the findings
    // are skipped, so dates is indexed only for a non-empty range.
    const RecordRange range = dailyRange(dates, choice.from, choice.to);
    QList<ReportRow> rows;
    for (int i = range.first; i <= range.last; ++i)
        rows << dailyRow(*records[std::size_t(i)], fields);
    QString period = periodText(choice.from, choice.to);
    if (range.first <= range.last)
        period = withFindings(period, printedFindingsText(findingsOf(records, header, false), false,
                                                          dates[range.first], dates[range.last]));

    AssembledReport assembled;
    // R1K prints its days on a form of its own.
    const GroupedFormLayout* groupedForm = dailyGroupedForm(variant);
    // A null form sends the variant to its own builder, which takes address, owner and read time
    // as one text, where grouped forms take addressLine.
    if (!groupedForm) {
        DailyR1KContent content;
        content.meterNumber = meterNumberText(header.meterNumber);
        content.operatingHours = operatingHoursText(header.operatingHours);
        content.addressAndReadTime =
            addressAndReadTimeText(description.address, description.owner, header.readTime);
        content.memos = dailySummary(header);
        content.period = period;
        content.fields = fields;
        content.rows = rows;
        assembled.report = buildDailyReportR1K(content);
        return assembled;
    }
    GroupedReportContent content;
    content.meterNumber = meterNumberText(header.meterNumber);
    content.address = addressLine(description.address, description.owner);
    content.operatingHours = operatingHoursText(header.operatingHours);
    content.memos = dailySummary(header);
    content.fields = fields;
    // The whole range is one group, so the grouped form prints one heading and one set of totals.
    content.groups = {ReportGroup{period, rows, {}}};
    assembled.report = buildGroupedReport(*groupedForm, content);
    return assembled;
}

AssembledReport hourlyReport(const RecordList& records, const QList<QDate>& dates,
                             const MeterHeader& header, Variant variant,
                             const ReportDescription& description, const ReportChoice& choice) {
    const ReportFields fields = reportFields(variant);
    // The rows of each day in the archive's order, then the days in the order chosen.
    QMap<QDate, QList<ReportRow>> rowsOfDay;
    // dates runs parallel to records, and rows are appended in index order, so each day keeps the
    // archive's order of hours.
    for (std::size_t i = 0; i < records.size(); ++i)
        rowsOfDay[dates[qsizetype(i)]] << hourlyRow(*records[i], fields);
    GroupedReportContent content;
    content.meterNumber = meterNumberText(header.meterNumber);
    content.address = addressLine(description.address, description.owner);
    content.fields = fields;
    const std::vector<ContinuityFinding> findings = findingsOf(records, header, true);
    // A ticked day with no records gets an empty row list and still prints its heading, findings
    // and totals.
    for (const QString& day : choice.days) {
        const QDate date = parseDateText(day);
        content.groups << ReportGroup{
            withFindings(day, printedFindingsText(findings, true, date, date)),
            rowsOfDay.value(date),
            {}};
    }
    AssembledReport assembled;
    assembled.report = buildGroupedReport(hourlyForm(variant), content);
    return assembled;
}

} // namespace

// An empty folder gives empty texts without reading storage.
ReportDescription archiveDescription(const QString& dataFolder, std::int32_t meterNumber) {
    if (dataFolder.isEmpty())
        return {};
    const DeviceDescription description = DataFolder(dataFolder).description(meterNumber);
    return {descriptionAddress(description), descriptionOwner(description)};
}

AssembledReport assembleArchiveReport(const RecordList& records, const MeterHeader& header,
                                      const ReportDescription& description,
                                      const ReportChoice& choice) {
    AssembledReport assembled;
    const bool hourly = isHourlyKind(header.archiveKind);
    // Every variant has its forms; a file of no variant has none.
    if (!header.variant) {
        assembled.error = kNoReportForm;
        return assembled;
    }
    QList<QDate> dates;
    // On false, recordDates has written the reason into assembled.error and the report stays null.
    if (!recordDates(records, dates, assembled.error))
        return assembled;
    return hourly ? hourlyReport(records, dates, header, *header.variant, description, choice)
                  : dailyReport(records, dates, header, *header.variant, description, choice);
}

} // namespace kelvo
