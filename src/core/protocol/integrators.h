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

// The panel for the header's variant; false for a header of no variant.
bool integratorPanel(const MeterHeader& header, IntegratorPanel& panel);

} // namespace kelvo
