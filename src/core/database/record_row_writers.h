// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "common/status.h"
#include "record_rows.h"

class QSqlDatabase;

namespace kelvo {

// How each engine takes many rows into `table` (writeRecordRows chooses).

// One statement prepared once and stepped row by row through SQLite's own interface, on the
// connection Qt's driver holds in `db`: Qt's binding of every value as a variant costs several
// times what SQLite's insert itself does.
Status insertRowsIntoSqlite(const QSqlDatabase& db, const QString& table, bool hourly,
                            RowShape shape, const std::vector<RecordRow>& rows);

// One COPY on the PostgreSQL connection of `db`.
Status copyRowsIntoPostgres(const QSqlDatabase& db, const QString& table, bool hourly,
                            RowShape shape, const std::vector<RecordRow>& rows);

} // namespace kelvo
