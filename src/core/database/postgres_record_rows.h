// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "common/status.h"
#include "record_rows.h"

class QSqlDatabase;

namespace kelvo {

// Sends `rows` into `table` with one COPY on the PostgreSQL connection of `db`.
Status copyRowsIntoPostgres(const QSqlDatabase& db, const QString& table, bool hourly,
                            RowShape shape, const std::vector<RecordRow>& rows);

} // namespace kelvo
