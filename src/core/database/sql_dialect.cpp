// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql_dialect.h"

namespace kelvo {

const SqlDialect& sqliteDialect() {
    // Built once on the first call and shared after. The three values fill driver, beginWrite and
    // generatedKey; every other field keeps its default.
    static const SqlDialect dialect{QStringLiteral("QSQLITE"), QStringLiteral("BEGIN IMMEDIATE"),
                                    QStringLiteral("INTEGER PRIMARY KEY")};
    return dialect;
}

} // namespace kelvo
