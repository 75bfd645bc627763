#pragma once

#include <memory>

#include <QDate>
#include <QString>
#include <QStringList>

#include "band_report.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"
#include "report_choice.h"

namespace kelvo {

inline const QString kNoReportForm = QStringLiteral("Для этого прибора нет формы отчета");

// The address and owner a report's heading prints.
struct ReportDescription {
    QString address;
    QString owner;
};
// Those of the archive's own meter: "NUMBER.info" in `dataFolder`; empty texts when there is
// no such file.
ReportDescription archiveDescription(const QString& dataFolder, std::int32_t meterNumber);

// The report of the archive's kind and variant with its texts filled in; null with the
// reason ("Для этого прибора нет формы отчета", a record's bad date) when there is none.
struct AssembledReport {
    std::unique_ptr<BandReport> report;
    QString error;
};
AssembledReport assembleArchiveReport(const RecordList& records, const MeterHeader& header,
                                      const ReportDescription& description,
                                      const ReportChoice& choice);

} // namespace kelvo
