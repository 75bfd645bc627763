/*
 * Turns a meter header into name and value pairs in a fixed order and prints each pair as one
 * tab-separated line. Float fields go through significantText. The read time is split into date
 * text and time text joined by a space. A variant the header does not name is shown by its raw
 * code.
 */
#include "header_lines.h"

#include <cstdio>

#include <QList>
#include <QPair>
#include <QString>

#include "common/date_text.h"
#include "common/number_text.h"
#include "common/read_time.h"

namespace kelvo::cli {
namespace {

// The variant's name, or the byte of a header that names none.
QString variantText(const MeterHeader& h) {
    if (h.variant)
        return variantName(*h.variant);
    // The raw code is shown in upper-case hex padded to two digits: code 10 gives "0x0A" and code
    // 255 gives "0xFF".
    return QStringLiteral("0x") +
           QString::number(h.unknownVariantCode, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QList<QPair<QString, QString>> headerFields(const MeterHeader& h) {
    const auto number = [](float value) { return significantText(value); };
    const ReadTimeParts readTime = readTimeParts(h.readTime);
    // The names here are the printed keys, and the list's order is the order the lines are printed
    // in.
    return {
        {QStringLiteral("meterNumber"), QString::number(h.meterNumber)},
        {QStringLiteral("variantCode"), variantText(h)},
        {QStringLiteral("operatingHours"), QString::number(h.operatingHours)},
        {QStringLiteral("heat1"), number(h.heat1)},
        {QStringLiteral("heat2"), number(h.heat2)},
        {QStringLiteral("temp1"), number(h.temp1)},
        {QStringLiteral("temp2"), number(h.temp2)},
        {QStringLiteral("temp3"), number(h.temp3)},
        {QStringLiteral("volume1"), number(h.volume1)},
        {QStringLiteral("volume2"), number(h.volume2)},
        {QStringLiteral("volume3"), number(h.volume3)},
        {QStringLiteral("volume4"), number(h.volume4)},
        {QStringLiteral("mass1"), number(h.mass1)},
        {QStringLiteral("mass2"), number(h.mass2)},
        {QStringLiteral("mass3"), number(h.mass3)},
        {QStringLiteral("ambientTemp"), number(h.ambientTemp)},
        {QStringLiteral("batteryVolts"), number(h.batteryVolts)},
        {QStringLiteral("pulseWeight1"), number(h.pulseWeight1)},
        {QStringLiteral("pulseWeight2"), number(h.pulseWeight2)},
        {QStringLiteral("pulseWeight3"), number(h.pulseWeight3)},
        {QStringLiteral("pulseWeight4"), number(h.pulseWeight4)},
        {QStringLiteral("sensorFlags"), QString::number(h.sensorFlags)},
        {QStringLiteral("readTime"),
         dateText(readTime.date) + QLatin1Char(' ') + timeText(readTime.time)},
    };
}

} // namespace

void printHeader(const MeterHeader& header) {
    // Each line is printed as the name, a tab, then the value.
    for (const auto& [name, value] : headerFields(header))
        std::printf("%s\t%s\n", qPrintable(name), qPrintable(value));
}

} // namespace kelvo::cli
