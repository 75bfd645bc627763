// Reports of a whole hourly archive (1022 rows, 43 days, R1K): its PDF against the 2 s goal,
// the time per page of a 3-page and a 43-page report, and the preview opening against the 1 s
// goal. Run: build/bench/gui/bench_reports   (QT_QPA_PLATFORM=offscreen without a display)
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include "protocol/variant.h"
#include "reports/report_assembly.h"
#include "views/report_preview.h"

using namespace kelvo;

namespace {

constexpr int kRecords = 1022;
constexpr double kPdfGoalMs = 2000;
constexpr double kPreviewGoalMs = 1000;
constexpr int kRounds = 3;

RecordList hourlyRecords() {
    RecordList records;
    const QDate first(2024, 1, 1);
    for (int k = 0; k < kRecords; ++k) {
        auto r = std::make_unique<ArchiveRecord>();
        r->dateText = first.addDays(k / 24).toString(QStringLiteral("dd.MM.yyyy"));
        r->statusByte = std::uint8_t(k % 24);
        r->heat1 = 100.0f + 0.03f * float(k);
        r->temp1 = 70.0f + float(k % 7);
        r->temp2 = 45.0f + float(k % 5);
        r->volume1 = 1000.0f + 0.1f * float(k);
        r->volume2 = 900.0f + 0.09f * float(k);
        r->ambientTemp = float(k % 60) - 20.0f;
        r->batteryVolts = 3.6f;
        records.push_back(std::move(r));
    }
    return records;
}

QStringList days(int count) {
    QStringList list;
    for (int d = 0; d < count; ++d)
        list << QDate(2024, 1, 1).addDays(d).toString(QStringLiteral("dd.MM.yyyy"));
    return list;
}

struct Timing {
    double bestMs = 1e300;
    int pages = 0;
};

// Assembly and PDF of the report of the first `dayCount` days, best of several rounds.
Timing pdfOf(const RecordList& records, const MeterHeader& header, int dayCount) {
    Timing timing;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ReportChoice choice;
        choice.days = days(dayCount);
        AssembledReport assembled = assembleArchiveReport(records, header, {}, choice);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        timing.pages = assembled.report->print(writer);
        timing.bestMs = std::min(timing.bestMs, double(timer.nsecsElapsed()) / 1e6);
    }
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const RecordList records = hourlyRecords();
    MeterHeader header;
    header.archiveKind = 5;
    header.variant = Variant::R1K;
    header.meterNumber = 1234;

    const Timing whole = pdfOf(records, header, 43);
    const Timing small = pdfOf(records, header, 3);
    std::printf("PDF of %d rows: %d pages in %.0f ms; goal %.0f ms; ratio %.2f\n", kRecords,
                whole.pages, whole.bestMs, kPdfGoalMs, whole.bestMs / kPdfGoalMs);
    const double perPageWhole = whole.bestMs / whole.pages;
    const double perPageSmall = small.bestMs / small.pages;
    std::printf("per page: %.1f ms (%d pages) against %.1f ms (%d pages); ratio %.2f\n",
                perPageWhole, whole.pages, perPageSmall, small.pages, perPageWhole / perPageSmall);

    // The preview: from asking for it to its last page drawn.
    ReportChoice choice;
    choice.days = days(43);
    AssembledReport assembled = assembleArchiveReport(records, header, {}, choice);
    QElapsedTimer timer;
    double previewMs = 0;
    int previewPages = 0;
    auto* poll = new QTimer(&app);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        if (!widget || widget->pageCount() < whole.pages)
            return;
        previewMs = double(timer.nsecsElapsed()) / 1e6;
        previewPages = widget->pageCount();
        poll->stop();
        preview->reject();
    });
    poll->start();
    timer.start();
    showReportPreview(nullptr, *assembled.report, QStringLiteral("bench"));
    std::printf("preview of %d pages open in %.0f ms; goal %.0f ms; ratio %.2f\n", previewPages,
                previewMs, kPreviewGoalMs, previewMs / kPreviewGoalMs);
    return 0;
}
