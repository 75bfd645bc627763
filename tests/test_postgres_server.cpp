// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' own PostgreSQL server: it starts in a folder of its own, takes a connection on
// its Unix socket through Qt's driver, listens on no TCP port, and is gone when it stops.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "support/postgres_server.h"

using namespace kelvo::test;

class PostgresServerTest : public QObject {
    Q_OBJECT

private slots:
    void serverOfTheTestsOwn() {
        QString socketFolder;
        {
            PostgresServer server;
            QString error;
            QVERIFY2(server.start(error), qPrintable(error + server.log()));
            socketFolder = server.socketFolder();
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("own"));
                db.setHostName(socketFolder);
                db.setUserName(QLatin1String(PostgresServer::kUser));
                db.setDatabaseName(QLatin1String(PostgresServer::kDatabase));
                QVERIFY2(db.open(), qPrintable(db.lastError().text()));
                QSqlQuery query(db);
                QVERIFY2(query.exec(QStringLiteral("SHOW listen_addresses")) && query.next(),
                         qPrintable(query.lastError().text()));
                QCOMPARE(query.value(0).toString(), QString());
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("own"));
            QVERIFY(
                server.uri().startsWith(QStringLiteral("postgresql://kelvo@/kelvo_test?host=/")));
        }
        QVERIFY(!QFileInfo::exists(socketFolder));
    }
};

QTEST_MAIN(PostgresServerTest)
#include "test_postgres_server.moc"
