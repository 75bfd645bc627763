// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

#include "database/archive_database.h"
#include "messages/status_messages.h"
#include "support/database_engines.h"

namespace kelvo::test {

// A database of the tests out of reach for a while, as a user meets it: a SQLite file whose
// write lock another program holds (a collection writing), or the PostgreSQL server stopped.
class DatabaseOutage {
public:
    bool begin(const QString& engine, const DatabaseTarget& target, DatabaseEngines& engines,
               QString& error) {
        if (engine == QLatin1String(DatabaseEngines::kPostgres)) {
            server_ = engines.ownsServer() ? engines.server() : nullptr;
            if (!server_) {
                error = QStringLiteral("no server of the test's own to stop");
                return false;
            }
            server_->stop();
            return true;
        }
        Result<std::shared_ptr<ArchiveDatabase>> opened = ArchiveDatabase::open(target);
        if (!opened.ok()) {
            error = statusMessage(opened.status).text;
            return false;
        }
        holder_ = opened.value;
        const Status begun = holder_->execute(QStringLiteral("BEGIN IMMEDIATE"));
        error = statusMessage(begun).text;
        return begun.ok();
    }

    bool end(QString& error) {
        if (server_)
            return std::exchange(server_, nullptr)->startServer(error);
        if (holder_)
            holder_->rollback();
        holder_.reset();
        return true;
    }

private:
    PostgresServer* server_ = nullptr;
    std::shared_ptr<ArchiveDatabase> holder_;
};

} // namespace kelvo::test
