#pragma once

#include <memory>

#include <QStringList>

#include "band_report.h"
#include "report_headings.h"
#include "report_table.h"

namespace kelvo {

// What the daily R1K report shows: one table for the whole period under a title, its column
// numbers repeated at the top of every further page, and the totals at its end.
struct DailyR1KContent {
    QString meterNumber;
    QString operatingHours;
    QString addressAndReadTime;
    SummaryMemos memos;
    QString period;
    ReportFields fields;
    QList<ReportRow> rows;
};

std::unique_ptr<BandReport> buildDailyReportR1K(const DailyR1KContent& content);

} // namespace kelvo
