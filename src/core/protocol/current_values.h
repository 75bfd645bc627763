#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include "meter_header.h"

namespace kelvo {

// The rows of the current readings window for the header's variant at the moment `now`;
// false for R3K and for a header of no variant.
bool currentValueRows(const MeterHeader& header, const QDateTime& now,
                      QList<QPair<QString, QString>>& rows);

// Why a meter has no rows there: "Для прибора R3K текущие показания не читаются".
QString noCurrentValuesText(const MeterHeader& header);

} // namespace kelvo
