/*
 * Builds the heading, footer and summary texts of the reports from the meter's header and the
 * archive's details. Small helpers each format one line of the form "what канала N(unit): value".
 * summaryR1K and summaryR2K stack these lines into the left and right lists of SummaryMemos, and
 * dailySummary picks one of them by the header's variant. The other functions join a label with
 * one or two values; addressAndReadTimeText reuses addressLine, so both print the address the same
 * way.
 */
#include "report_headings.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "common/program_version.h"
#include "common/read_time.h"
#include "protocol/meter_values.h"
#include "protocol/variant.h"

namespace kelvo {
namespace {

// The voltage is printed fixed 5/2 and the ambient temperature as a whole number. Both summaries
// end their right list with this line.
QString batteryText(const MeterHeader& h) {
    return QStringLiteral("Батарея: ") + fixedText(h.batteryVolts, 5, 2) +
           QStringLiteral(" В. t окр. ") + wholeText(h.ambientTemp) + QStringLiteral(" oC.");
}

// `channel` is printed as given and counts from 1, as the meter's channels are named.
QString channelText(const char* what, int channel, const QString& unit, const QString& value) {
    return QStringLiteral("%1 канала %2(%3): %4")
        .arg(QString::fromUtf8(what))
        .arg(channel)
        .arg(unit, value);
}

// The helper takes the sensor index from 0, so channel 1 reads sensor 0. summaryR2K passes 2 for
// temp3 on the same scheme.
QString temperatureLine(const MeterHeader& h, int channel, float value) {
    return channelText("Температура теплоносителя", channel, QStringLiteral("oC"),
                       sensorTemperatureText(h, value, channel - 1));
}

QString volumeLine(int channel, float value) {
    return channelText("Объем теплоносителя", channel, QStringLiteral("m3"),
                       fixedText(value, 12, 2));
}

QString massLine(int channel, float value) {
    return channelText("Масса теплоносителя", channel, QStringLiteral("т"),
                       fixedText(value, 12, 2));
}

QString pulseWeightLine(int channel, float value) {
    return channelText("Вес импульса преобразователя", channel, QStringLiteral("л/имп"),
                       fixedText(value, 12, 2));
}

// The left list gets seven lines: the heat at 12/2, two temperatures and four volumes. The right
// list also gets seven: two masses, four pulse weights and the battery.
SummaryMemos summaryR1K(const MeterHeader& h) {
    SummaryMemos memos;
    memos.left << QStringLiteral("Тепловая энергия (ГКал): ") + fixedText(h.heat1, 12, 2)
               << temperatureLine(h, 1, h.temp1) << temperatureLine(h, 2, h.temp2)
               << volumeLine(1, h.volume1) << volumeLine(2, h.volume2) << volumeLine(3, h.volume3)
               << volumeLine(4, h.volume4);
    memos.right << massLine(1, h.mass1) << massLine(2, h.mass2)
                << pulseWeightLine(1, h.pulseWeight1) << pulseWeightLine(2, h.pulseWeight2)
                << pulseWeightLine(3, h.pulseWeight3) << pulseWeightLine(4, h.pulseWeight4)
                << batteryText(h);
    return memos;
}

// The R2K meter counts heat to the third decimal and has a hot-water circuit.
SummaryMemos summaryR2K(const MeterHeader& h) {
    SummaryMemos memos;
    memos.left << QStringLiteral("Тепловая энергия (ГКал): ") + fixedText(h.heat1, 12, 3)
               << temperatureLine(h, 1, h.temp1) << temperatureLine(h, 2, h.temp2)
               << volumeLine(1, h.volume1) << volumeLine(2, h.volume2) << massLine(1, h.mass1)
               << massLine(2, h.mass2);
    // The hot-water lines are built by hand, not through channelText, because they carry "ГВС"
    // where the others carry a channel number. Only three pulse weights follow, one fewer than
    // R1K.
    memos.right << QStringLiteral("Тепловая энергия ГВС(ГКал): ") + fixedText(h.heat2, 12, 3)
                << QStringLiteral("Температура теплоносителя ГВС(oC): ") +
                       sensorTemperatureText(h, h.temp3, 2)
                << QStringLiteral("Объем теплоносителя ГВС(m3): ") + fixedText(h.volume3, 12, 2)
                << QStringLiteral("Масса теплоносителя ГВС(т): ") + fixedText(h.mass3, 12, 2)
                << pulseWeightLine(1, h.pulseWeight1) << pulseWeightLine(2, h.pulseWeight2)
                << pulseWeightLine(3, h.pulseWeight3) << batteryText(h);
    return memos;
}

} // namespace

QString addressLine(const QString& address, const QString& owner) {
    return QStringLiteral("Адрес: ") + address + QStringLiteral("  Владелец: ") + owner;
}

QString meterNumberText(std::int32_t meterNumber) {
    return QStringLiteral("N: ") + QString::number(meterNumber);
}

QString operatingHoursText(std::int32_t hours) {
    return QStringLiteral("Наработка: ") + QString::number(hours) + QStringLiteral(" ч.");
}

QString periodText(const QDate& from, const QDate& to) {
    return QStringLiteral("Архив суточных показаний за период с ") + dateText(from) +
           QStringLiteral(" по ") + dateText(to);
}

// readTimeParts splits the stored double read time into the date and time that dateTimeText
// prints.
QString addressAndReadTimeText(const QString& address, const QString& owner, double readTime) {
    const ReadTimeParts read = readTimeParts(readTime);
    return addressLine(address, owner) + QStringLiteral("\nТекущие показания по состоянию на ") +
           dateTimeText(read.date, read.time);
}

// Returns empty memos in two cases: when the header has no variant, and when the variant's slot
// holds nullptr (R3K). The table is indexed through forVariant, so its entries follow the
// variants' order.
SummaryMemos dailySummary(const MeterHeader& header) {
    // R3K's header carries no values to sum up.
    constexpr SummaryMemos (*kSummaries[])(const MeterHeader&) = {summaryR1K, summaryR2K, nullptr};
    const auto summary = header.variant ? forVariant(kSummaries, *header.variant) : nullptr;
    return summary ? summary(header) : SummaryMemos{};
}

QString supportLine() {
    return QStringLiteral("Архив показаний KELVO-3, версия ") + programVersion();
}

} // namespace kelvo
