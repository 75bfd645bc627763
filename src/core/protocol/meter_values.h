#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "meter_header.h"

namespace kelvo {

// The two views of the meter's current values, each with captions of its own.
enum class MeterValueView { IntegratorsPanel, CurrentReadingsWindow };

// Whether a variant's header carries the values below: an R3K meter sends its number and hours
// only.
bool showsMeterValues(Variant variant);

// The (caption, value) rows of the totals, temperatures and pulse weights that the header's
// variant shows in `view`; none for a variant that does not show them.
QList<QPair<QString, QString>> meterValueRows(const MeterHeader& header, MeterValueView view);

// A running total (fixed 12/3) and a pulse weight (fixed 12/2), as every header view shows them.
QString totalText(float value);
QString weightText(float value);

// A current temperature fixed 5/2, or "Не подключен." when the sensor's flag bit is set.
QString sensorTemperatureText(const MeterHeader& header, float value, int flagBit);

} // namespace kelvo
