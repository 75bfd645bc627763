/*
 * Builds the current-readings report for a meter header: a title band, then page cells holding the
 * meter number, the print date and time, and a framed three-column table. kRows lists every row
 * with one flag for R1K and one for R2K, and kRowsOf gives the flag member for the header's
 * variant; rows whose flag is false are left out. A row without a text function becomes a
 * full-width bold section heading. All table cells are page cells at fixed millimetre positions,
 * so endPage paints them with the page instead of list bands laying them out.
 */
#include "current_readings_report.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "protocol/meter_values.h"
#include "protocol/variant.h"
#include "report_layout.h"

namespace kelvo {
namespace {

// One row of the table; a row without a value is a section heading across the table.
struct CurrentReportRow {
    // UTF-8 caption; for a heading, the whole text of the row.
    const char* parameter;
    // Null for section headings, which have no unit cell.
    const char* unit;
    bool r1k;
    bool r2k;
    // Formats the row's value from the header; null marks a section heading.
    QString (*text)(const MeterHeader& header);
};

// Which rows each variant prints; R3K has no current readings.
constexpr bool CurrentReportRow::*kRowsOf[] = {&CurrentReportRow::r1k, &CurrentReportRow::r2k,
                                               nullptr};

// Rows print in this order. The R1K row for channel 3 volume and the R2K hot-water (ГВС) volume
// row both read volume3, and heat2 appears only on R2K.
const CurrentReportRow kRows[] = {
    {"Текущие показания:", nullptr, true, true, nullptr},
    {"Потребленная тепловая энергия", "ГКал", true, true,
     [](const MeterHeader& h) { return totalText(h.heat1); }},
    {"Температура теплоносителя канала 1", "oC", true, true,
     [](const MeterHeader& h) { return sensorTemperatureText(h, h.temp1, 0); }},
    {"Температура теплоносителя канала 2", "oC", true, true,
     [](const MeterHeader& h) { return sensorTemperatureText(h, h.temp2, 1); }},
    {"Объем теплоносителя канала 1", "м3", true, true,
     [](const MeterHeader& h) { return totalText(h.volume1); }},
    {"Объем теплоносителя канала 2", "м3", true, true,
     [](const MeterHeader& h) { return totalText(h.volume2); }},
    {"Объем теплоносителя канала 3", "м3", true, false,
     [](const MeterHeader& h) { return totalText(h.volume3); }},
    {"Объем теплоносителя канала 4", "м3", true, false,
     [](const MeterHeader& h) { return totalText(h.volume4); }},
    {"Тепловая энергия ГВС", "ГКал", false, true,
     [](const MeterHeader& h) { return totalText(h.heat2); }},
    {"Объем теплоносителя ГВС", "м3", false, true,
     [](const MeterHeader& h) { return totalText(h.volume3); }},
    {"Масса теплоносителя канала 1", "т", true, true,
     [](const MeterHeader& h) { return totalText(h.mass1); }},
    {"Масса теплоносителя канала 2", "т", true, true,
     [](const MeterHeader& h) { return totalText(h.mass2); }},
    {"Уставки:", nullptr, true, true, nullptr},
    {"Вес импульса преобразователя канала 1", "л/имп.", true, true,
     [](const MeterHeader& h) { return weightText(h.pulseWeight1); }},
    {"Вес импульса преобразователя канала 2", "л/имп.", true, true,
     [](const MeterHeader& h) { return weightText(h.pulseWeight2); }},
    {"Вес импульса преобразователя канала 3", "л/имп.", true, true,
     [](const MeterHeader& h) { return weightText(h.pulseWeight3); }},
    {"Вес импульса преобразователя канала 4", "л/имп.", true, false,
     [](const MeterHeader& h) { return weightText(h.pulseWeight4); }},
    {"Прочие:", nullptr, true, true, nullptr},
    {"Наработка", "час.", true, true,
     [](const MeterHeader& h) { return QString::number(h.operatingHours); }},
    {"Батарея", "В", true, true,
     [](const MeterHeader& h) { return fixedText(h.batteryVolts, 5, 2); }},
    {"Температура окружающей среды", "oC", true, true,
     [](const MeterHeader& h) { return fixedText(h.ambientTemp, 5, 1); }},
};

// Table geometry in mm from the paper's top left; the three columns add up to 93.4 + 25.7 + 40.5 =
// 159.6 wide.
constexpr double kTableX = 21.2;
constexpr double kTableY = 33.9;
constexpr double kParameterWidth = 93.4;
constexpr double kUnitWidth = 25.7;
constexpr double kValueWidth = 40.5;
// The header row is taller than the data rows below it.
constexpr double kHeaderRowHeight = 8.7;
constexpr double kRowHeight = 6.6;
constexpr double kTextInset = 2.1;
constexpr ReportFont kRegular{kArial, 12};
constexpr ReportFont kBold{kArial, 12, true};

// A framed label, so paintCell draws its border, pads its text 2 points from each side and centres
// it vertically.
ReportCell tableCell(double x, double y, double width, double height, const QString& text,
                     ReportFont font, Qt::Alignment alignment) {
    ReportCell cell = labelCell(QRectF(x, y, width, height), text, font, alignment);
    cell.framed = true;
    return cell;
}

void addRow(QList<ReportCell>& cells, double y, double height, const QString& parameter,
            const QString& unit, const QString& value, ReportFont font) {
    // The parameter's text stands a little inside its frame, so the frame is drawn apart.
    ReportCell frame = tableCell(kTableX, y, kParameterWidth, height, {}, font, kLeft);
    // This unframed text is 2.1 mm narrower and starts 2.1 mm to the right, so it is not padded
    // the way framed cells are.
    ReportCell text =
        labelCell(QRectF(kTableX + kTextInset, y, kParameterWidth - kTextInset, height), parameter,
                  font, kLeft);
    // The vertical centring is added by hand, since only framed cells get it by default.
    text.alignment |= Qt::AlignVCenter;
    const double unitX = kTableX + kParameterWidth;
    // Unit is centred and value right-aligned, each in its own frame next to the parameter frame.
    cells << frame << text << tableCell(unitX, y, kUnitWidth, height, unit, font, kCentre)
          << tableCell(unitX + kUnitWidth, y, kValueWidth, height, value, font, kRight);
}

} // namespace

std::unique_ptr<BandReport> buildCurrentReadingsReport(const MeterHeader& header,
                                                       const QDateTime& printedAt) {
    // No variant, or R3K whose kRowsOf entry is null, gives no flag member, and then no report is
    // built.
    const bool CurrentReportRow::*shown =
        header.variant ? forVariant(kRowsOf, *header.variant) : nullptr;
    if (!shown)
        return nullptr;
    auto report = std::make_unique<BandReport>();
    report->margins = QMarginsF(10, 10, 10, 10);

    ReportBand title;
    title.height = 5;
    title.lineCount = [] { return 1; };
    title.cells << labelCell(QRectF(11.1, 0, 180, 0),
                             QStringLiteral("Текущие показания и интеграторы KELVO-3"), kBold);
    report->addBand(title);

    // The table is added to pageCells at paper coordinates, so it takes no part in band layout or
    // page breaks.
    QList<ReportCell>& cells = report->pageCells;
    cells << labelCell(QRectF(kTableX, 17.2, 100, 0), QString::number(header.meterNumber), kBold)
          << labelCell(QRectF(kTableX, 23.5, 12.7, 0), QStringLiteral("Дата:"), kRegular)
          << labelCell(QRectF(33.9, 23.5, 120, 0),
                       dateText(printedAt.date()) + QStringLiteral("   ") +
                           timeText(printedAt.time()),
                       kBold);
    addRow(cells, kTableY, kHeaderRowHeight, QStringLiteral("Параметр"), QStringLiteral("Ед. изм."),
           QStringLiteral("Значение"), kBold);
    // The first data row starts just under the header row, at 33.9 + 8.7 = 42.6.
    double y = kTableY + kHeaderRowHeight;
    const double tableWidth = kParameterWidth + kUnitWidth + kValueWidth;
    for (const CurrentReportRow& row : kRows) {
        // Rows whose flag for this variant is false are skipped without taking space.
        if (!(row.*shown))
            continue;
        if (!row.text) {
            // A heading is one frame across all three columns, so it has no unit or value cells.
            ReportCell section = tableCell(kTableX, y, tableWidth, kRowHeight, {}, kBold, kLeft);
            ReportCell text = labelCell(QRectF(kTableX + kTextInset, y, tableWidth, kRowHeight),
                                        QString::fromUtf8(row.parameter), kBold);
            text.alignment |= Qt::AlignVCenter;
            cells << section << text;
        } else {
            addRow(cells, y, kRowHeight, QString::fromUtf8(row.parameter),
                   QString::fromUtf8(row.unit), row.text(header), kRegular);
        }
        // Every printed row, heading or not, advances by 6.6 mm; on R1K the first heading sits at
        // 42.6 and the next row at 49.2.
        y += kRowHeight;
    }
    return report;
}

} // namespace kelvo
