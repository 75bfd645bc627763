// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "protocol/archive_record.h"

namespace kelvo {

// A value of a record as a column of the record tables and as a field `show` names.
struct RecordColumn {
    QString sqlName;
    QString fieldName;
    float ArchiveRecord::*member;
};

// The twelve values after the status byte, in the order `show` prints them.
const QList<RecordColumn>& recordValueColumns();

// The daily tables' status byte, as `db changes` names it.
inline const QString kStatusByteField = QStringLiteral("statusByte");

// A value as stored: SQLite keeps no NaN, so "not a number" is NULL on every engine.
QVariant storedValue(float value);
float valueFromStored(const QVariant& stored);
// Equal as stored: two NaN are the same value.
bool sameStoredValue(float a, float b);

} // namespace kelvo
