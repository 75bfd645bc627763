#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "meter_header.h"

namespace kelvo {

// The integrators panel: the variant caption and (caption, value) rows.
struct IntegratorPanel {
    QString caption;
    QList<QPair<QString, QString>> rows;
};

// A current temperature fixed 5/2, or "Не подключен." when the sensor's flag bit is set.
QString sensorTemperatureText(const MeterHeader& header, float value, int flagBit);

// The panel for the header's variant; false for an unknown code (the panel stays as it was).
bool integratorPanel(const MeterHeader& header, IntegratorPanel& panel);

} // namespace kelvo
