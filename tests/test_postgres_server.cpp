// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' own PostgreSQL server: it starts in a folder of its own, takes a connection on
// its Unix socket through Qt's driver, listens on no TCP port, and is gone when it stops. And
// the bulk copy through libpq on that driver's connection.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "database/postgres_copy.h"
#include "support/postgres_server.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

QSqlDatabase connectTo(const PostgresServer& server, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(server.socketFolder());
    db.setUserName(QLatin1String(PostgresServer::kUser));
    db.setDatabaseName(QLatin1String(PostgresServer::kDatabase));
    return db;
}

} // namespace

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
                QSqlDatabase db = connectTo(server, QStringLiteral("own"));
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

    // The copy runs on the driver's own session (a temporary table is seen only there) and in
    // its transaction: texts that need escaping arrive whole, and a failed copy leaves nothing.
    void copyGoesThroughTheDriversConnection() {
        PostgresServer server;
        QString error;
        QVERIFY2(server.start(error), qPrintable(error + server.log()));
        {
            QSqlDatabase db = connectTo(server, QStringLiteral("copy"));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral(
                "CREATE TEMPORARY TABLE incoming (meter bigint PRIMARY KEY, note text)")));
            const QStringList notes{QStringLiteral("ул. Ленина\\д. 1"), QStringLiteral("tab\there"),
                                    QStringLiteral("two\nlines\r"), QString()};
            CopyRows rows;
            for (int meter = 1; meter <= 20000; ++meter)
                rows.field(qint64(meter)).field(notes[meter % notes.size()]).endRow();
            QVERIFY(db.transaction());
            const Status copied =
                copyIntoTable(db, QStringLiteral("incoming"), {"meter", "note"}, rows);
            QVERIFY2(copied.ok(), qPrintable(copied.cause()));
            QVERIFY(db.commit());
            QVERIFY(query.exec(QStringLiteral("SELECT count(*), count(note) FROM incoming")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 20000);
            QCOMPARE(query.value(1).toInt(), 15000);
            for (qsizetype k = 0; k < notes.size(); ++k) {
                QVERIFY(query.exec(
                    QStringLiteral("SELECT note FROM incoming WHERE meter = %1").arg(k + 4)));
                QVERIFY(query.next());
                QCOMPARE(query.value(0).toString(), notes[k]);
                QCOMPARE(query.value(0).isNull(), notes[k].isNull());
            }

            // A key that is there already fails the copy; the transaction undoes all of it.
            CopyRows again;
            again.field(qint64(30000)).field(QStringLiteral("new")).endRow();
            again.field(qint64(1)).field(QStringLiteral("twice")).endRow();
            QVERIFY(db.transaction());
            const Status failed =
                copyIntoTable(db, QStringLiteral("incoming"), {"meter", "note"}, again);
            QCOMPARE(failed.code(), StatusCode::StorageFailed);
            QVERIFY2(failed.cause().contains(QStringLiteral("incoming_pkey")),
                     qPrintable(failed.cause()));
            QVERIFY(db.rollback());
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM incoming")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 20000);

            QCOMPARE(copyIntoTable(db, QStringLiteral("incoming; drop"), {"meter"}, rows).code(),
                     StatusCode::StorageFailed);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    }
};

QTEST_MAIN(PostgresServerTest)
#include "test_postgres_server.moc"
