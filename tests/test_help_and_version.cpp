// SPDX-License-Identifier: GPL-3.0-or-later
// --help and --version of the three programs, as GNU tools answer them: on stdout, exit 0,
// with no display; a usage error still goes to stderr with exit 2.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "common/program_version.h"

// Runs the built programs as child processes, each found through an environment variable named in
// the test data, and judges them only by exit status, exit code and the text on stdout and stderr.
class HelpAndVersionTest : public QObject {
    Q_OBJECT
private slots:
    // Each row names the variable that holds a program's path (KELVO_CLI, KELVO_ARCHIVE or
    // KELVO_METER_SIM), its arguments, the exit code it must give, and what stdout and stderr must
    // hold.
    void programsAnswerHelpAndVersion_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");     // "=TEXT": all of stdout; otherwise a part of it
        QTest::addColumn<QString>("errPart"); // a part of stderr; empty: stderr is empty

        // The version rows compare all of stdout, so the expected line is built from the same
        // programVersion() this test links; a program built with another version fails them.
        const QString version = kelvo::programVersion();
        QTest::newRow("cli --help")
            << "KELVO_CLI" << QStringList{"--help"} << 0 << "  kelvo-cli card clear-all --yes"
            << "";
        // -h is checked for the usage line that lists --help and --version, newline included, so
        // the short form must print the same usage as --help.
        QTest::newRow("cli -h") << "KELVO_CLI" << QStringList{"-h"} << 0
                                << "  kelvo-cli --help | --version\n"
                                << "";
        QTest::newRow("cli --version")
            << "KELVO_CLI" << QStringList{"--version"} << 0 << "=kelvo-cli " + version + "\n"
            << "";
        // Help for one command prints only that command's usage, so all of stdout is compared
        // rather than a part.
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
        // --help still answers with the command's help and exit 0 when it comes after other words,
        // here after --kind 0.
        QTest::newRow("cli help after other words")
            << "KELVO_CLI" << QStringList{"read", "--kind", "0", "--help"} << 0
            << "  kelvo-cli read --kind N"
            << "";
        // An "=" with nothing after it means stdout must be empty; stderr names the unknown word
        // and then begins the usage.
        QTest::newRow("cli unknown command")
            << "KELVO_CLI" << QStringList{"--helpp"} << 2 << "="
            << "kelvo-cli: неизвестная команда --helpp\nИспользование:\n";
        QTest::newRow("cli no command") << "KELVO_CLI" << QStringList{} << 2 << "="
                                        << "kelvo-cli: не указана команда\nИспользование:\n";
        // Once the file is given, -h is no longer help but a surplus positional word, so the
        // result is exit 2 and an empty stdout.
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

    // Starts the program with no display, waits up to 60 seconds, then compares exit status, exit
    // code and both streams as the row asks.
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
        // With DISPLAY and WAYLAND_DISPLAY gone and the xcb platform forced, making a Qt GUI
        // application object would fail, so exit 0 shows help and version are answered before any
        // such object exists.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        // An unset variable gives an empty program path; the start then fails and waitForFinished
        // returns false, failing the row instead of passing it.
        process.start(qEnvironmentVariable(qPrintable(program)), arguments);
        QVERIFY(process.waitForFinished(60000));
        const QString stdoutText = QString::fromUtf8(process.readAllStandardOutput());
        const QString stderrText = QString::fromUtf8(process.readAllStandardError());
        // Checked before the exit code, so a crash is reported as a crash and not as a wrong code.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        // A leading "=" asks for an exact match with the rest: "=kelvo-cli " plus the version and
        // a newline passes only if that is the whole of stdout. Otherwise stdout need only contain
        // the part, and it is printed in full on failure.
        if (out.startsWith(QLatin1Char('=')))
            QCOMPARE(stdoutText, out.mid(1));
        else
            QVERIFY2(stdoutText.contains(out), qPrintable(stdoutText));
        // An empty errPart requires stderr to be completely empty, which is how the help and
        // version rows show nothing went to stderr.
        if (errPart.isEmpty())
            QCOMPARE(stderrText, QString());
        else
            QVERIFY2(stderrText.contains(errPart), qPrintable(stderrText));
    }

    // A wrong command line: exit 2, nothing on stdout, and on stderr exactly the message and
    // the usage. Scripts read these words, so how the words are read stays as it always was.
    void wrongUsageKeepsItsMessage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown command")
            << QStringList{"frobnicate"} << "неизвестная команда frobnicate";
        // An unknown option is refused even though the rest, dump --port COM1, would be a valid
        // command line.
        QTest::newRow("unknown option") << QStringList{"dump", "--bogus", "--port", "COM1"}
                                        << "параметр --bogus не подходит для этой команды";
        QTest::newRow("unknown option with a value")
            << QStringList{"tree", "--bogus=1"} << "параметр --bogus не подходит для этой команды";
        QTest::newRow("option of another action")
            << QStringList{"card", "scan", "--daily"}
            << "параметр --daily не подходит для этой команды";
        // --version is known only before any command; after one it is refused like any unknown
        // option.
        QTest::newRow("--version after a command")
            << QStringList{"tree", "--version"}
            << "параметр --version не подходит для этой команды";
        QTest::newRow("--help with a value")
            << QStringList{"tree", "--help=1"} << "параметр --help не подходит для этой команды";
        // -- has no special meaning here: it is refused as an option instead of ending the
        // options.
        QTest::newRow("-- is no end of the options")
            << QStringList{"show", "--", "a.kvd"} << "параметр -- не подходит для этой команды";
        QTest::newRow("missing value")
            << QStringList{"dump", "--port"} << "для параметра --port нужно значение";
        // A word starting with -- is never taken as a value, so --byte-timeout leaves --port
        // without one.
        QTest::newRow("an option is no value")
            << QStringList{"dump", "--port", "--byte-timeout", "100"}
            << "для параметра --port нужно значение";
        // Only the first fault is reported: the missing --port value, not the unknown --bogus
        // after it.
        QTest::newRow("first wrong word counts")
            << QStringList{"dump", "--port", "--bogus"} << "для параметра --port нужно значение";
        QTest::newRow("flag with a value") << QStringList{"show", "--header=yes", "a.kvd"}
                                           << "параметр --header не принимает значения";
        QTest::newRow("extra positional")
            << QStringList{"check", "a.kvd", "b.kvd"} << "лишний аргумент b.kvd";
        QTest::newRow("no file") << QStringList{"check"} << "не указан файл";
        QTest::newRow("single dash word is positional")
            << QStringList{"tree", "-v"} << "лишний аргумент -v";
        // -header is not a long option but a positional word, so show takes it as its file and
        // a.kvd becomes the surplus word.
        QTest::newRow("single dash word is no long option")
            << QStringList{"show", "-header", "a.kvd"} << "лишний аргумент a.kvd";
        QTest::newRow("lone dash is positional") << QStringList{"tree", "-"} << "лишний аргумент -";
        // -5 passes the option parser as a positional word and is refused by the meter number
        // check instead.
        QTest::newRow("negative number is positional")
            << QStringList{"describe", "-5"} << "номер прибора -5 задан неверно";
        QTest::newRow("dash value") << QStringList{"read", "--kind", "-1", "--port", "COM1"}
                                    << "нужен параметр --kind от 0 до 6";
        QTest::newRow("bad number") << QStringList{"chart", "a.kvd", "--quantity", "9"}
                                    << "нужен параметр --quantity от 0 до 4";
        // The --name=value form is accepted: --port=COM1 passes, and the 10 after = reaches the
        // range check of 50 to 5000 ms.
        QTest::newRow("inline value") << QStringList{"dump", "--port=COM1", "--byte-timeout=10"}
                                      << "--byte-timeout: нужно число миллисекунд от 50 до 5000";
        // When an option is given twice, the last value counts: the valid 100 is replaced by 10,
        // which fails the range check.
        QTest::newRow("last of an option given twice")
            << QStringList{"dump", "--port",         "COM1", "--byte-timeout",
                           "100",  "--byte-timeout", "10"}
            << "--byte-timeout: нужно число миллисекунд от 50 до 5000";
        QTest::newRow("option after a positional") << QStringList{"describe", "12", "--address"}
                                                   << "для параметра --address нужно значение";
        QTest::newRow("no card action") << QStringList{"card"} << "не указано действие с картой";
        QTest::newRow("unknown card action")
            << QStringList{"card", "fly"} << "неизвестное действие с картой fly";
        QTest::newRow("no database action")
            << QStringList{"db"} << "не указано действие с базой данных";
        // The action word is checked before any option, so the unknown action fly is reported and
        // --bogus is not.
        QTest::newRow("unknown database action")
            << QStringList{"db", "fly", "--bogus"} << "неизвестное действие с базой данных fly";
        // --meter=5 chooses the database report, and --current is not one of that report's
        // options.
        QTest::newRow("--meter chooses the database report")
            << QStringList{"report", "--meter=5", "--current"}
            << "параметр --current не подходит для этой команды";
        QTest::newRow("the file report takes no --hourly")
            << QStringList{"report", "a.kvd", "--hourly"}
            << "параметр --hourly не подходит для этой команды";
    }

    // Takes the usage text from the CLI's own --help, runs the wrong command line, and requires
    // exit 2, an empty stdout, and stderr to be exactly "kelvo-cli: ", the message, a newline and
    // that usage.
    void wrongUsageKeepsItsMessage() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        QProcess help;
        help.start(qEnvironmentVariable("KELVO_CLI"), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(60000));
        const QString usage = QString::fromUtf8(help.readAllStandardOutput());
        // Checked so that an empty or failed help run cannot make the expected stderr lose its
        // usage part unnoticed.
        QVERIFY(usage.startsWith(QStringLiteral("Использование:\n")));

        // No settings of the user's: their note would come before the message.
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("KELVO_CLI"), arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QString());
        // An exact comparison: any extra line, such as a note about the user's settings before the
        // message, fails the row.
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 "kelvo-cli: " + message + "\n" + usage);
    }
};

QTEST_GUILESS_MAIN(HelpAndVersionTest)
#include "test_help_and_version.moc"
