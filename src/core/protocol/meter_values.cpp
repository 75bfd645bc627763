/*
 * Turns a decoded header into the (caption, value) rows of the integrators panel and of the
 * current readings window. One table lists each value once, with a caption per view and per
 * variant and a function that forms its text. kCaptionsOf picks the caption column for a variant,
 * and a null caption drops the row. Rows in both views therefore follow the table's order.
 */
#include "meter_values.h"

#include "common/number_text.h"

namespace kelvo {
namespace {

// A value's caption on an R1K and on an R2K meter (UTF-8; null where that variant has no such
// row).
struct VariantCaptions {
    const char* r1k;
    const char* r2k;
};

// One value of the header under its captions in the integrators panel and in the current
// readings window.
struct MeterValue {
    VariantCaptions panel;
    VariantCaptions window;
    // Shared by both views, so the two views differ only in captions and in which rows they
    // include.
    QString (*text)(const MeterHeader& header);
};

const MeterValue kMeterValues[] = {
    {{"Q (Гкал)", "Q1 (Гкал)"},
     {"Тепловая энергия (Гкал)", "Тепловая энергия 1 (Гкал)"},
     [](const MeterHeader& h) { return totalText(h.heat1); }},
    {{"t1 (oC)", "t1 (oC)"},
     {"Температура 1 (oC)", "Температура 1 (oC)"},
     [](const MeterHeader& h) { return sensorTemperatureText(h, h.temp1, 0); }},
    {{"t2 (oC)", "t2 (oC)"},
     {"Температура 2 (oC)", "Температура 2 (oC)"},
     [](const MeterHeader& h) { return sensorTemperatureText(h, h.temp2, 1); }},
    {{"V1 (m3)", "V1 (m3)"},
     {"Объем 1 (m3)", "Объем 1 (m3)"},
     [](const MeterHeader& h) { return totalText(h.volume1); }},
    {{"V2 (m3)", "V2 (m3)"},
     {"Объем 2 (m3)", "Объем 2 (m3)"},
     [](const MeterHeader& h) { return totalText(h.volume2); }},
    {{nullptr, "Q2 (Гкал)"},
     {nullptr, "Тепловая энергия 2 (Гкал)"},
     [](const MeterHeader& h) { return totalText(h.heat2); }},
    {{"V3 (m3)", "V3 (m3)"},
     {"Объем 3 (m3)", "Объем 3 (m3)"},
     [](const MeterHeader& h) { return totalText(h.volume3); }},
    {{"V4 (m3)", nullptr},
     {"Объем 4 (m3)", nullptr},
     [](const MeterHeader& h) { return totalText(h.volume4); }},
    {{"M1 (т)", "M1 (т)"},
     {"Масса 1 (т)", "Масса 1 (т)"},
     [](const MeterHeader& h) { return totalText(h.mass1); }},
    {{"M2 (т)", "M2 (т)"},
     {"Масса 2 (т)", "Масса 2 (т)"},
     [](const MeterHeader& h) { return totalText(h.mass2); }},
    {{nullptr, "M3 (т)"},
     {nullptr, nullptr}, // the window leaves the third mass out
     [](const MeterHeader& h) { return totalText(h.mass3); }},
    {{"k1 (л/имп.)", "k1 (л/имп.)"},
     {"k1 (л/имп)", "k1 (л/имп)"},
     [](const MeterHeader& h) { return weightText(h.pulseWeight1); }},
    {{"k2 (л/имп.)", "k2 (л/имп.)"},
     {"k2 (л/имп)", "k2 (л/имп)"},
     [](const MeterHeader& h) { return weightText(h.pulseWeight2); }},
    {{"k3 (л/имп.)", "k3 (л/имп.)"},
     {"k3 (л/имп)", "k3 (л/имп)"},
     [](const MeterHeader& h) { return weightText(h.pulseWeight3); }},
    {{"k4 (л/имп.)", nullptr},
     {"k4 (л/имп)", nullptr},
     [](const MeterHeader& h) { return weightText(h.pulseWeight4); }},
};

// The captions each variant shows its values under.
constexpr const char* VariantCaptions::*kCaptionsOf[] = {&VariantCaptions::r1k,
                                                         &VariantCaptions::r2k, nullptr};

} // namespace

// A variant whose kCaptionsOf entry is null shows no value rows in either view.
bool showsMeterValues(Variant variant) {
    return forVariant(kCaptionsOf, variant) != nullptr;
}

QList<QPair<QString, QString>> meterValueRows(const MeterHeader& header, MeterValueView view) {
    QList<QPair<QString, QString>> rows;
    // Two member-pointer steps pick each caption: `captions` selects the view and `ofVariant` the
    // variant's column. For an R2K header in the panel, this reads value.panel.r2k.
    const char* VariantCaptions::*ofVariant =
        header.variant ? forVariant(kCaptionsOf, *header.variant) : nullptr;
    if (!ofVariant)
        return rows;
    const VariantCaptions MeterValue::*captions =
        view == MeterValueView::IntegratorsPanel ? &MeterValue::panel : &MeterValue::window;
    for (const MeterValue& value : kMeterValues) {
        // A null caption skips the value. On R2K this drops V4 and k4; on R1K it drops Q2 and M3,
        // and the window drops M3 on both.
        if (const char* text = (value.*captions).*ofVariant)
            rows << qMakePair(QString::fromUtf8(text), value.text(header));
    }
    return rows;
}

QString totalText(float value) {
    return fixedText(value, 12, 3);
}

QString weightText(float value) {
    return fixedText(value, 12, 2);
}

QString sensorTemperatureText(const MeterHeader& h, float value, int flagBit) {
    // A set bit `flagBit` in sensorFlags means the sensor is reported as not connected. With flags
    // 0b10, temperature 1 (bit 0) prints its value and temperature 2 (bit 1) prints "Не
    // подключен.".
    return (h.sensorFlags >> flagBit) & 1 ? QStringLiteral("Не подключен.")
                                          : fixedText(value, 5, 2);
}

} // namespace kelvo
