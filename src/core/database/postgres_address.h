// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "common/status.h"

namespace kelvo {

// Where a PostgreSQL database is, in the settings Qt's driver (QPSQL) takes: it takes no URI.
struct PostgresAddress {
    QString host;     // a name, an address, or the folder of the server's Unix socket
    int port = -1;    // -1: the driver's own (5432)
    QString user;     // empty: the login name
    QString database; //
    // The driver's connection options, "key=value" joined by ";": always a connect_timeout,
    // so that a server that is down fails within seconds.
    QString options;
};

inline constexpr int kPostgresConnectSeconds = 5;

// Whether `text` names a PostgreSQL database: a "postgresql://" or "postgres://" URI.
bool isPostgresUri(const QString& text);

// Reads a connection URI in the libpq form (through libpq itself),
// postgresql://[USER@][HOST][:PORT]/DBNAME[?host=SOCKETDIR&port=...&PARAM=VALUE...].
// A password in the URI is refused (PasswordInAddress, naming no URI: passwords belong in
// ~/.pgpass), as is a URI that cannot be read (BadDatabaseAddress).
Status parsePostgresUri(const QString& uri, PostgresAddress& address);

} // namespace kelvo
