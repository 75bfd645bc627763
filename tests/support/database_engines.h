// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QTemporaryDir>
#include <QTest>

#include "database/database_target.h"
#include "support/postgres_server.h"

namespace kelvo::test {

// The engines every database test runs on, as the rows of a test program's global data
// (initTestCase_data): SQLite in a file, and PostgreSQL on a server the test starts itself.
// A server that does not start fails the PostgreSQL rows; they are never skipped.
class DatabaseEngines {
public:
    static constexpr char kSqlite[] = "sqlite";
    static constexpr char kPostgres[] = "postgresql";

    static void addRows() {
        QTest::addColumn<QString>("engine");
        QTest::newRow(kSqlite) << QString::fromLatin1(kSqlite);
        QTest::newRow(kPostgres) << QString::fromLatin1(kPostgres);
    }

    // A new, empty database of `engine` for one test case; false with the reason.
    bool fresh(const QString& engine, DatabaseTarget& target, QString& error) {
        if (engine == QLatin1String(kSqlite)) {
            folder_ = std::make_unique<QTemporaryDir>();
            target = {false, folder_->filePath(QStringLiteral("archive.sqlite3"))};
            return folder_->isValid();
        }
        if (!server_) {
            server_ = std::make_unique<PostgresServer>();
            if (!server_->start(error)) {
                error += server_->log();
                return false;
            }
        }
        const QString name = QStringLiteral("case%1").arg(++databases_);
        if (!server_->createDatabase(name, error))
            return false;
        target = {false, server_->uri(name)};
        return true;
    }

    // A database of `engine` that cannot be opened: a file that is no database, or a server
    // that is not running.
    static QString unusable(const QString& engine, const QTemporaryDir& folder) {
        if (engine == QLatin1String(kPostgres))
            return QStringLiteral("postgresql://kelvo@/kelvo?host=%1")
                .arg(folder.filePath(QStringLiteral("no-server")));
        const QString path = folder.filePath(QStringLiteral("not-a-database"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("this is no database, just text\n");
        return path;
    }

    // The server of the PostgreSQL rows, once fresh() has started it.
    PostgresServer* server() const { return server_.get(); }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<PostgresServer> server_;
    int databases_ = 0;
};

} // namespace kelvo::test
