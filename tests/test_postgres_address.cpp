// SPDX-License-Identifier: GPL-3.0-or-later
// PostgreSQL connection URIs read into the settings of Qt's driver, and the ones refused.
#include <QTest>

#include "database/postgres_address.h"
#include "messages/status_messages.h"

using namespace kelvo;

class PostgresAddressTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a URI and the five fields the parse must fill; a port of -1 stands for a URI
    // that names none, and an empty host or user for one that leaves it out.
    void readsTheLibpqForm_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("options");
        // Every URI that sets no connect_timeout of its own gets this one, so each row but the
        // last expects it in the options.
        const QString timeout = QStringLiteral("connect_timeout=5");
        // With no authority at all, only the path is read, as the database; host, port and user
        // stay empty or -1.
        QTest::newRow("database only") << "postgresql:///kelvo"
                                       << "" << -1 << ""
                                       << "kelvo" << timeout;
        QTest::newRow("user, host, port") << "postgresql://ivanov@db.local:5433/archive"
                                          << "db.local" << 5433 << "ivanov"
                                          << "archive" << timeout;
        // An empty host before the slash lets the host query parameter name the socket folder, and
        // its %20 comes back as a blank.
        QTest::newRow("socket folder") << "postgresql://kelvo@/kelvo_test?host=/tmp/pg%20x"
                                       << "/tmp/pg x" << -1 << "kelvo"
                                       << "kelvo_test" << timeout;
        // The brackets are taken off an IPv6 host, so the port after them is not confused with the
        // address's colons; the shorter postgres scheme is read too.
        QTest::newRow("IPv6 in brackets") << "postgres://[::1]:6543/a"
                                          << "::1" << 6543 << ""
                                          << "a" << timeout;
        QTest::newRow("percent-encoded names")
            << "postgresql://%D0%B8%D0%B2@h/%D0%B1%D0%B0%D0%B7%D0%B0"
            << "h" << -1 << "ив"
            << "база" << timeout;
        // A port given as a parameter fills the port field, not the options; the other parameters
        // follow the default timeout in the options, in their URI order and joined by semicolons.
        QTest::newRow("parameters")
            << "postgresql://h/db?sslmode=require&port=5434&application_name=kelvo"
            << "h" << 5434 << ""
            << "db"
            << "connect_timeout=5;sslmode=require;application_name=kelvo";
        // A connect_timeout of the URI's own takes the default's place instead of being added
        // beside it.
        QTest::newRow("own time limit") << "postgresql://h/db?connect_timeout=10"
                                        << "h" << -1 << ""
                                        << "db"
                                        << "connect_timeout=10";
    }
    // On a failed parse, the status's message text is shown, so a row's failure tells which rule
    // refused it.
    void readsTheLibpqForm() {
        QFETCH(QString, uri);
        PostgresAddress address;
        const Status parsed = parsePostgresUri(uri, address);
        // Each field is checked only after the parse is known to have succeeded.
        QVERIFY2(parsed.ok(), qPrintable(statusMessage(parsed).text));
        QTEST(address.host, "host");
        QTEST(address.port, "port");
        QTEST(address.user, "user");
        QTEST(address.database, "database");
        QTEST(address.options, "options");
    }

    // A password anywhere in the URI, in the user part or as a parameter, gets the one pgpass
    // message; every other refusal repeats the whole URI after a fixed prefix.
    void refusesPasswordsAndWhatItCannotRead_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("error");
        const QString password =
            QStringLiteral("Пароль в адресе базы не допускается: используйте ~/.pgpass");
        QTest::newRow("password in the user part") << "postgresql://ivanov:secret@h/db" << password;
        QTest::newRow("password with an @ in it") << "postgresql://ivanov:se@cret@h/db" << password;
        // A parameter without a value does not end the search: the password behind it still gets
        // the password message, not the general one.
        QTest::newRow("password parameter behind a bad one")
            << "postgresql://h/db?bad&password=secret" << password;
        QTest::newRow("a slash in the password")
            << "postgresql://kelvo:k9/Qx+Zwsecret@/kelvo_archive" << password;
        QTest::newRow("a question mark in the password")
            << "postgresql://kelvo:se?cret@h/db" << password;
        QTest::newRow("password parameter in capitals")
            << "postgresql://h/db?sslmode=require&PASSWORD=S3cret" << password;
        // Parameter names are compared after percent-decoding and without regard to case, so these
        // two rows are still taken as a password.
        QTest::newRow("password parameter escaped")
            << "postgresql://h/db?pass%77ord=secret" << password;
        // The @ after the slash makes everything before it the user part, so "1234" is read as a
        // password, not as a port.
        QTest::newRow("user and port that are a password")
            << "postgresql://kelvo:1234/secret@localhost" << password;
        // A URI with a host but no path names no database and is refused.
        QTest::newRow("no database") << "postgresql://h"
                                     << "Неверный адрес базы данных: postgresql://h";
        // 70000 is above 65535, the largest TCP port, so the authority's port is refused.
        QTest::newRow("port out of range") << "postgresql://h:70000/db"
                                           << "Неверный адрес базы данных: postgresql://h:70000/db";
        QTest::newRow("port not a number")
            << "postgresql://h/db?port=x"
            << "Неверный адрес базы данных: postgresql://h/db?port=x";
        // The percent-decoded options value would hold a blank, and that is refused rather than
        // passed on.
        QTest::newRow("a blank in an option")
            << "postgresql://h/db?options=-c%20x"
            << "Неверный адрес базы данных: postgresql://h/db?options=-c%20x";
        QTest::newRow("unclosed bracket") << "postgresql://[::1/db"
                                          << "Неверный адрес базы данных: postgresql://[::1/db";
        QTest::newRow("another scheme") << "mysql://h/db"
                                        << "Неверный адрес базы данных: mysql://h/db";
    }
    // Every row must fail, and its message text must match the expected one exactly.
    void refusesPasswordsAndWhatItCannotRead() {
        QFETCH(QString, uri);
        PostgresAddress address;
        const Status parsed = parsePostgresUri(uri, address);
        QVERIFY(!parsed.ok());
        const QString error = statusMessage(parsed).text;
        QTEST(error, "error");
        // No message, not even a refusal of the password itself, may echo the password; each
        // password row's secret contains "secret".
        QVERIFY(!error.contains(QStringLiteral("secret")));
    }
};

QTEST_MAIN(PostgresAddressTest)
#include "test_postgres_address.moc"
