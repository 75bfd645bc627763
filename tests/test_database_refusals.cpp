// SPDX-License-Identifier: GPL-3.0-or-later
// The database the user chose, and the addresses, files and command lines refused before any
// database is reached: none of them needs a database of the tests, so they run once and not once
// per engine.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "database/archive_database.h"
#include "database/database_target.h"
#include "messages/status_messages.h"
#include "support/archive_samples.h"
#include "support/database_engines.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

class DatabaseRefusalsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test row and empties the extra environment that
    // passwordInTheAddressIsAUsageError fills with KELVO_DATABASE, so no later run inherits that
    // address.
    void cleanup() { cliEnvironmentExtras().clear(); }

    // An empty string stands for a source that was not given. The rows expect this order: option,
    // then environment, then setting, then archive.sqlite3 in the data folder. "none" and "off"
    // turn storage off with an empty path at whatever level they win, so "option none" beats an
    // environment address. Server addresses, including the short postgres: scheme with a socket
    // folder, pass through unchanged.
    void choiceFollowsPrecedence_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("off");
        QTest::addColumn<QString>("path");
        QTest::newRow("default") << ""
                                 << ""
                                 << "" << false << "/data/archive.sqlite3";
        QTest::newRow("setting") << ""
                                 << ""
                                 << "/s.db" << false << "/s.db";
        QTest::newRow("environment over setting") << ""
                                                  << "/e.db"
                                                  << "/s.db" << false << "/e.db";
        QTest::newRow("option over all") << "/o.db"
                                         << "/e.db"
                                         << "/s.db" << false << "/o.db";
        QTest::newRow("option none") << "none"
                                     << "/e.db"
                                     << "" << true << "";
        QTest::newRow("environment off") << ""
                                         << "off"
                                         << "/s.db" << true << "";
        QTest::newRow("setting off") << ""
                                     << ""
                                     << "off" << true << "";
        QTest::newRow("server as given")
            << "postgresql://kelvo@db.local:5433/archive"
            << "/e.db"
            << "" << false << "postgresql://kelvo@db.local:5433/archive";
        QTest::newRow("short scheme")
            << ""
            << ""
            << "postgres:///archive?host=/run/pg" << false << "postgres:///archive?host=/run/pg";
    }
    // The fourth argument is the data folder that the default file goes into, which gives
    // "/data/archive.sqlite3" in the default row; only off and path are compared.
    void choiceFollowsPrecedence() {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(QString, setting);
        const DatabaseTarget target =
            chooseDatabase(option, environment, setting, QStringLiteral("/data"));
        QTEST(target.off, "off");
        QTEST(target.path, "path");
    }

    // A server that is not there fails at once with the address (never a password, which an
    // address may not hold at all).
    void unreachableOrUnsafeServerIsRefused_data() {
        QTest::addColumn<bool>("password");
        QTest::newRow("no server") << false;
        QTest::newRow("password in the address") << true;
    }
    void unreachableOrUnsafeServerIsRefused() {
        QFETCH(bool, password);
        QTemporaryDir dir;
        // unusable builds a PostgreSQL address that the test expects to fail at once. The password
        // row depends on that address holding "kelvo@", since replace changes nothing otherwise.
        QString uri = DatabaseEngines::unusable(QLatin1String(DatabaseEngines::kPostgres), dir);
        if (password)
            uri.replace(QStringLiteral("kelvo@"), QStringLiteral("kelvo:s3cret@"));
        // The braces build a target with off set to false and the address as its path, the same
        // pair chooseDatabase returns.
        const auto refused = ArchiveDatabase::open({false, uri});
        QCOMPARE(refused.status.code(), StatusCode::StorageFailed);
        // A password is refused with a fixed message that names neither the address nor the
        // password, so the exact text is compared and the prefix check below is skipped.
        if (password) {
            QCOMPARE(statusMessage(refused.status).text,
                     QStringLiteral("Пароль в адресе базы не допускается: используйте ~/.pgpass"));
            return;
        }
        // The refusal must name the address after a fixed prefix and then give a reason after the
        // colon, which the length check below demands.
        const QString prefix = QStringLiteral("Не удалось открыть базу данных %1: ").arg(uri);
        QVERIFY2(statusMessage(refused.status).text.startsWith(prefix),
                 qPrintable(statusMessage(refused.status).text));
        QVERIFY(statusMessage(refused.status).text.size() > prefix.size());
    }

    // Three things sit at the database path but are no database: plain text, a file that starts
    // with SQLite's 16-byte header string followed by 4080 bytes of 0x7f (4096 in all), and a
    // folder.
    void unusableFileIsRefused_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::newRow("text") << QByteArray("no database here\n") << false;
        QTest::newRow("corrupt") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x7f')
                                 << false;
        QTest::newRow("folder") << QByteArray() << true;
    }
    void unusableFileIsRefused() {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("archive.sqlite3"));
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(writeBytes(path, content));
        const auto refused = ArchiveDatabase::open({false, path});
        QCOMPARE(refused.status.code(), StatusCode::StorageFailed);
        const QString prefix = QStringLiteral("Не удалось открыть базу данных %1: ").arg(path);
        QVERIFY2(statusMessage(refused.status).text.startsWith(prefix),
                 qPrintable(statusMessage(refused.status).text));
        QVERIFY(statusMessage(refused.status).text.size() > prefix.size());
        // The bytes are read back to show that the refusal left the file as it was and did not
        // rewrite it or set it up as a new database; a folder has no bytes to compare.
        if (!folder)
            QCOMPARE(readBytes(path), content);
    }

    // Each row is a wrong command line that must end with exit code 2. They cover a missing or
    // unknown action, a meter that is not a number, the impossible 31 February, both kinds at
    // once, an end before the start, a stray word, an empty --database= value, and --database none
    // given to read.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no action") << QStringList{"db"};
        QTest::newRow("unknown action") << QStringList{"db", "drop"};
        QTest::newRow("query without meter") << QStringList{"db", "query"};
        QTest::newRow("meter not a number") << QStringList{"db", "query", "--meter", "12a"};
        QTest::newRow("bad date") << QStringList{"db", "query",  "--meter",
                                                 "1",  "--from", "31.02.2007"};
        QTest::newRow("both kinds")
            << QStringList{"db", "query", "--meter", "1", "--daily", "--hourly"};
        QTest::newRow("to before from") << QStringList{
            "db", "query", "--meter", "1", "--from", "02.03.2007", "--to", "01.03.2007"};
        QTest::newRow("changes without meter") << QStringList{"db", "changes"};
        QTest::newRow("meters with a word") << QStringList{"db", "meters", "x"};
        QTest::newRow("empty database") << QStringList{"db", "meters", "--database="};
        QTest::newRow("database without save")
            << QStringList{"read", "--kind", "0", "--port", "COM1", "--database", "none"};
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QTemporaryDir here;
        // The port points to a path that does not exist, and the working folder is a fresh
        // temporary one, so any file the program made there would show in the check below.
        const CliRun run = runCli(arguments, QStringLiteral("/nonexistent/com1"), here.path());
        QCOMPARE(run.exitCode, 2);
        // Usage errors must be caught before anything is created, so the working folder stays
        // empty.
        QVERIFY(QDir(here.path()).isEmpty());
    }

    // A password in the address is refused however the address is given, and never shown.
    void passwordInTheAddressIsAUsageError_data() {
        QTest::addColumn<bool>("fromEnvironment");
        QTest::addColumn<QString>("uri");
        // Four address forms carry the same password text: in the user part, with a slash inside
        // it, as a capitalised PASSWORD query option, and one whose user part could pass for a
        // host and port. The loop adds each form once as an option and once through the
        // environment, eight rows in all.
        const QList<std::pair<const char*, QString>> forms{
            {"user part", QStringLiteral("postgresql://kelvo:Secr3tWord@/kelvo?host=/nonexistent")},
            {"a slash in it", QStringLiteral("postgresql://kelvo:k9/Secr3tWord@/kelvo_archive")},
            {"option in capitals",
             QStringLiteral("postgresql://h/db?sslmode=require&PASSWORD=Secr3tWord")},
            {"what libpq reads as host and port",
             QStringLiteral("postgresql://kelvo:1234/Secr3tWord@localhost")},
        };
        for (const auto& [form, uri] : forms) {
            QTest::addRow("option, %s", form) << false << uri;
            QTest::addRow("environment, %s", form) << true << uri;
        }
    }
    void passwordInTheAddressIsAUsageError() {
        QFETCH(bool, fromEnvironment);
        QFETCH(QString, uri);
        // "db meters" needs a database, so the address is always examined. It comes either from
        // KELVO_DATABASE in the extra environment, which cleanup clears, or from --database.
        QStringList arguments{"db", "meters"};
        if (fromEnvironment)
            cliEnvironmentExtras().insert(QStringLiteral("KELVO_DATABASE"), uri);
        else
            arguments << "--database" << uri;
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(
                     QStringLiteral("Пароль в адресе базы не допускается: используйте ~/.pgpass")),
                 qPrintable(run.err));
        // The password text must appear nowhere in standard error, and nothing at all may reach
        // standard output.
        QVERIFY(!run.err.contains(QStringLiteral("Secr3tWord")));
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(DatabaseRefusalsTest)
#include "test_database_refusals.moc"
