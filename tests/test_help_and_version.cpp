// SPDX-License-Identifier: GPL-3.0-or-later
// --help and --version of the three programs, as GNU tools answer them: on stdout, exit 0,
// with no display; a usage error still goes to stderr with exit 2.
#include <QProcess>
#include <QTest>

#include "common/program_version.h"

class HelpAndVersionTest : public QObject {
    Q_OBJECT
private slots:
    void programsAnswerHelpAndVersion_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");     // "=TEXT": all of stdout; otherwise a part of it
        QTest::addColumn<QString>("errPart"); // a part of stderr; empty: stderr is empty

        const QString version = kelvo::programVersion();
        QTest::newRow("cli --help")
            << "KELVO_CLI" << QStringList{"--help"} << 0 << "  kelvo-cli card clear-all --yes"
            << "";
        QTest::newRow("cli -h") << "KELVO_CLI" << QStringList{"-h"} << 0
                                << "  kelvo-cli --help | --version\n"
                                << "";
        QTest::newRow("cli --version")
            << "KELVO_CLI" << QStringList{"--version"} << 0 << "=kelvo-cli " + version + "\n"
            << "";
        QTest::newRow("cli show --help") << "KELVO_CLI" << QStringList{"show", "--help"} << 0
                                         << "=Использование:\n  kelvo-cli show [--header] ФАЙЛ\n"
                                         << "";
        // A command that draws needs no display for its help either.
        QTest::newRow("cli chart -h") << "KELVO_CLI" << QStringList{"chart", "-h"} << 0
                                      << "  kelvo-cli chart ФАЙЛ --quantity N"
                                      << "";
        QTest::newRow("cli card read --help")
            << "KELVO_CLI" << QStringList{"card", "read", "--help"} << 0
            << "  kelvo-cli card read ЯЧЕЙКА"
            << "";
        QTest::newRow("cli help after other words")
            << "KELVO_CLI" << QStringList{"read", "--kind", "0", "--help"} << 0
            << "  kelvo-cli read --kind N"
            << "";
        QTest::newRow("cli unknown command")
            << "KELVO_CLI" << QStringList{"--helpp"} << 2 << "="
            << "kelvo-cli: неизвестная команда --helpp\nИспользование:\n";
        QTest::newRow("cli no command") << "KELVO_CLI" << QStringList{} << 2 << "="
                                        << "kelvo-cli: не указана команда\nИспользование:\n";
        QTest::newRow("cli -h after the file is a stray word")
            << "KELVO_CLI" << QStringList{"show", "a.kvd", "-h"} << 2 << "="
            << "лишний аргумент -h";
        QTest::newRow("archive --help") << "KELVO_ARCHIVE" << QStringList{"--help"} << 0
                                        << "Использование: kelvo-archive [dump | ФАЙЛ]"
                                        << "";
        QTest::newRow("archive -h") << "KELVO_ARCHIVE" << QStringList{"-h"} << 0 << "--version"
                                    << "";
        QTest::newRow("archive --version") << "KELVO_ARCHIVE" << QStringList{"--version"} << 0
                                           << "=kelvo-archive " + version + "\n"
                                           << "";
        QTest::newRow("simulator --version") << "KELVO_METER_SIM" << QStringList{"--version"} << 0
                                             << "=kelvo-meter-sim " + version + "\n"
                                             << "";
        QTest::newRow("simulator --help")
            << "KELVO_METER_SIM" << QStringList{"--help"} << 0 << "--hang-up-after-block"
            << "";
    }

    void programsAnswerHelpAndVersion() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, errPart);

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display at all: a program that made its windows' application object would fail.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable(qPrintable(program)), arguments);
        QVERIFY(process.waitForFinished(60000));
        const QString stdoutText = QString::fromUtf8(process.readAllStandardOutput());
        const QString stderrText = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        if (out.startsWith(QLatin1Char('=')))
            QCOMPARE(stdoutText, out.mid(1));
        else
            QVERIFY2(stdoutText.contains(out), qPrintable(stdoutText));
        if (errPart.isEmpty())
            QCOMPARE(stderrText, QString());
        else
            QVERIFY2(stderrText.contains(errPart), qPrintable(stderrText));
    }
};

QTEST_GUILESS_MAIN(HelpAndVersionTest)
#include "test_help_and_version.moc"
