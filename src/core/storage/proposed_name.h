#pragma once

#include <QString>

#include "protocol/meter_header.h"

namespace kelvo {

inline const QString kDataFileSuffix = QStringLiteral("kvd");

// The name the save offers: meter number, day, month, year, hour and minute of the read, each
// without leading zeros, and "h" for an hourly kind of the kind selector. No extension.
// Meter 1234 read on 05.03.2007 at 9:07 by an hourly kind: "123453200797h".
QString proposedFileName(const MeterHeader& header, int selectedKind);

// The path in `folder` of "<baseName>.kvd" for number 1, of "<baseName>-N.kvd" for N > 1: the
// names a save that must not replace anything tries in turn.
QString numberedDataFilePath(const QString& folder, const QString& baseName, int number);

} // namespace kelvo
