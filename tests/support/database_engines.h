// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "database/database_target.h"
#include "support/postgres_server.h"

namespace kelvo::test {

// The engines every database test runs on, as the rows of a test program's global data
// (initTestCase_data): SQLite in a file, and PostgreSQL on a server the test starts itself.
// A server that does not start fails the PostgreSQL rows; they are never skipped.
//
// The PostgreSQL rows share the server of the whole test run (KELVO_TEST_POSTGRES, its socket
// folder, set by CTest) with a database of their own per case; a test that stops the server to
// see an outage starts one of its own instead, as does a test run outside CTest.
class DatabaseEngines {
public:
    enum class Server { Shared, Own };
    // How each case gets its PostgreSQL database: a new one (NewEach), or the test's one
    // database emptied for it (Emptied), its public schema dropped with every table in it and
    // made anew. A new database is a copy of the template, a tenth of a second or more; emptying
    // takes milliseconds, for a test that makes dozens. Only for a test that has closed every
    // connection to a case's database before the next case asks for one.
    enum class Databases { NewEach, Emptied };
    explicit DatabaseEngines(Server server = Server::Shared,
                             Databases databases = Databases::NewEach)
        : serverKind_(server), databasesKind_(databases) {}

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
            const QString shared = qEnvironmentVariable("KELVO_TEST_POSTGRES");
            server_ = serverKind_ == Server::Shared && !shared.isEmpty()
                          ? std::make_unique<PostgresServer>(shared)
                          : std::make_unique<PostgresServer>();
            if (!server_->start(error)) {
                error += server_->log();
                return false;
            }
        }
        if (databasesKind_ == Databases::Emptied && databases_ > 0) {
            const QString name = databaseName(databases_);
            target = {false, server_->uri(name)};
            return emptyDatabase(name, error);
        }
        const QString name = databaseName(++databases_);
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

    // The server of the PostgreSQL rows, once fresh() has started it; only a server of the
    // test's own (Server::Own) may be stopped.
    PostgresServer* server() const { return server_.get(); }
    bool ownsServer() const { return serverKind_ == Server::Own; }

private:
    // Test programs run side by side on a shared server: the process's number keeps their
    // databases apart.
    static QString databaseName(int number) {
        return QStringLiteral("p%1_case%2").arg(QCoreApplication::applicationPid()).arg(number);
    }

    bool emptyDatabase(const QString& name, QString& error) const {
        const QString connection = QStringLiteral("kelvo-test-emptying");
        bool emptied = false;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            database.setHostName(server_->socketFolder());
            database.setUserName(QLatin1String(PostgresServer::kUser));
            database.setDatabaseName(name);
            if (!database.open()) {
                error = database.lastError().text();
            } else {
                QSqlQuery query(database);
                // A connection of the case before that still held a table would otherwise keep
                // the test waiting for good.
                emptied = query.exec(QStringLiteral("SET lock_timeout = '10s'")) &&
                          query.exec(QStringLiteral("DROP SCHEMA public CASCADE")) &&
                          query.exec(QStringLiteral("CREATE SCHEMA public"));
                if (!emptied)
                    error = query.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return emptied;
    }

    std::unique_ptr<QTemporaryDir> folder_;
    Server serverKind_;
    Databases databasesKind_;
    std::unique_ptr<PostgresServer> server_;
    int databases_ = 0;
};

} // namespace kelvo::test
