// The files around a command are not always what they seem: an output that is a device node,
// a FIFO or the data file itself, inputs that are FIFOs, a huge settings file, texts with
// control characters, and stop signals while a report or a chart is drawn. No archive is lost,
// no device replaced, and nothing hangs.
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "storage/data_file_io.h"
#include "storage/user_settings.h"
#include "support/archive_samples.h"
#include "support/card_samples.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 120000;

// Exit code of the set-up in a private mount namespace when the machine does not allow it.
constexpr int kNoPrivateMount = 97;

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// True once the process has set its stop signals aside for its own handling: from then on a
// signal asks it to stop instead of killing it.
bool handlesStopSignals(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigBlk:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// A daily data file of the records given, saved in `folder`.
QString dataFile(const QString& folder, const QString& name, const RecordList& records,
                 const MeterHeader& header = sampleHeader(1234, 0)) {
    const QString path = QDir(folder).filePath(name);
    return saveArchive(path, folder, header, records).ok() ? path : QString();
}

// Every file and folder under `folder` with the bytes of each file.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        found.insert(entry.filePath(),
                     entry.isDir() ? QByteArray("folder") : readBytes(entry.filePath()));
    }
    return found;
}

} // namespace

class CliFileSafetyTest : public QObject {
    Q_OBJECT
private slots:
    // Run as root: a device node named as the output stays the device (null swallows the
    // report, full fails it), a FIFO nobody reads fails at once, a folder is refused; on a full
    // disk a description says so. All in a private mount namespace with device nodes of its
    // own: the machine's /dev is never touched.
    void outputsThatAreNoFilesStayWhatTheyAre_data() {
        QTest::addColumn<QString>("script");  // $CLI, $DATA (a daily data file), $SCRATCH
        QTest::addColumn<QString>("checked"); // in $SCRATCH, what it must be afterwards
        QTest::addColumn<QString>("type");    // as stat -c %F says it, or "missing"
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // on stderr
        const QString device = QStringLiteral("character special file");
        QTest::newRow("report into null") << "\"$CLI\" report \"$DATA\" --pdf \"$SCRATCH/null\""
                                          << "null" << device << 0 << "";
        QTest::newRow("report into full") << "\"$CLI\" report \"$DATA\" --pdf \"$SCRATCH/full\""
                                          << "full" << device << 1 << "Нет места на диске";
        QTest::newRow("chart into null")
            << "\"$CLI\" chart \"$DATA\" --quantity 0 --png \"$SCRATCH/null\""
            << "null" << device << 0 << "";
        QTest::newRow("chart into full")
            << "\"$CLI\" chart \"$DATA\" --quantity 0 --pdf \"$SCRATCH/full\""
            << "full" << device << 1 << "Нет места на диске";
        QTest::newRow("report into a link to null")
            << "ln -s null \"$SCRATCH/link\"; \"$CLI\" report \"$DATA\" --pdf \"$SCRATCH/link\""
            << "null" << device << 0 << "";
        QTest::newRow("report into a FIFO nobody reads")
            << "mkfifo \"$SCRATCH/fifo\"; \"$CLI\" report \"$DATA\" --pdf \"$SCRATCH/fifo\""
            << "fifo"
            << "fifo" << 1 << "Не удалось записать файл";
        QTest::newRow("report into a FIFO that is read")
            << "mkfifo \"$SCRATCH/fifo\"; cat \"$SCRATCH/fifo\" >/dev/null & "
               "\"$CLI\" report \"$DATA\" --pdf \"$SCRATCH/fifo\"; code=$?; wait; (exit $code)"
            << "fifo"
            << "fifo" << 0 << "";
        QTest::newRow("report into a folder")
            << "mkdir \"$SCRATCH/folder\"; \"$CLI\" report \"$DATA\" --pdf \"$SCRATCH/folder\""
            << "folder"
            << "directory" << 1 << "Не обычный файл";
        QTest::newRow("description on a full disk")
            << "dd if=/dev/zero of=\"$SCRATCH/filler\" bs=4k 2>/dev/null; "
               "\"$CLI\" describe 42 --owner X --data-dir \"$SCRATCH\""
            << "42.info"
            << "missing" << 1 << "Нет места на диске";
    }
    void outputsThatAreNoFilesStayWhatTheyAre() {
        QFETCH(QString, script);
        QFETCH(QString, checked);
        QFETCH(QString, type);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir root;
        QDir(root.path()).mkdir("scratch");
        const QString data = dataFile(root.path(), "1234.kvd", sampleRecords(3));
        QProcessEnvironment env = cliEnvironment(QStringLiteral("/nonexistent/com1"));
        env.insert("CLI", qEnvironmentVariable("KELVO_CLI"));
        env.insert("DATA", data);
        env.insert("SCRATCH", root.filePath("scratch"));
        const QString setUp =
            QStringLiteral("mount -t tmpfs -o size=64k kelvo-scratch \"$SCRATCH\" && "
                           "mknod -m 666 \"$SCRATCH/null\" c 1 3 && "
                           "mknod -m 666 \"$SCRATCH/full\" c 1 7 || exit %1; ")
                .arg(kNoPrivateMount);
        const QString check = QStringLiteral("; echo \"exit=$?\"; "
                                             "stat -c 'type=%F' \"$SCRATCH/%1\" 2>/dev/null || "
                                             "echo type=missing")
                                  .arg(checked);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("unshare"), {::geteuid() == 0 ? "-m" : "-rm", "--propagation",
                                              "private", "/bin/sh", "-c", setUp + script + check});
        QVERIFY(run.waitForFinished(kTimeoutMs));
        const QString err = QString::fromUtf8(run.readAllStandardError());
        if (run.exitCode() == kNoPrivateMount || run.exitStatus() != QProcess::NormalExit ||
            (run.exitCode() != 0 && !err.contains("exit=")))
            QSKIP(qPrintable("no private mount namespace with device nodes here: " + err));
        const QStringList out = lines(QString::fromUtf8(run.readAllStandardOutput()));
        QVERIFY2(out.contains(QStringLiteral("exit=%1").arg(exitCode)), qPrintable(err));
        QCOMPARE(out.last(), "type=" + type);
        QVERIFY2(err.contains(message), qPrintable(err));
    }

    // Writing the output over the data file would turn the archive into a picture: refused as
    // a usage error, through any link, and nothing is written.
    void outputThatIsTheDataFileIsRefused_data() {
        QTest::addColumn<QStringList>("arguments"); // DATA: the data file, OUT: the output
        QTest::addColumn<QString>("output");        // how OUT reaches the data file
        const QStringList report{"report", "DATA", "--pdf", "OUT"};
        QTest::newRow("report, the same name") << report << "same";
        QTest::newRow("report, a symbolic link") << report << "symbolic link";
        QTest::newRow("report --current, a hard link")
            << QStringList{"report", "DATA", "--current", "--pdf", "OUT"} << "hard link";
        QTest::newRow("chart png, the same name")
            << QStringList{"chart", "DATA", "--quantity", "0", "--png", "OUT"} << "same";
        QTest::newRow("chart svg, another path")
            << QStringList{"chart", "DATA", "--quantity", "0", "--svg", "OUT"} << "another path";
    }
    void outputThatIsTheDataFileIsRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QTemporaryDir root;
        const QString data = dataFile(root.path(), "a.kvd", sampleRecords(3));
        QString out = data;
        if (output == "symbolic link")
            QVERIFY(QFile::link(data, out = root.filePath("link.pdf")));
        else if (output == "hard link")
            QCOMPARE(::link(QFile::encodeName(data).constData(),
                            QFile::encodeName(out = root.filePath("hard.pdf")).constData()),
                     0);
        else if (output == "another path") {
            QVERIFY(QDir(root.path()).mkdir("sub"));
            out = root.filePath("sub/../a.kvd");
        }
        const QByteArray before = readBytes(data);
        const QStringList names = entries(root.path());
        arguments.replaceInStrings("DATA", data);
        arguments.replaceInStrings("OUT", out);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Файл вывода совпадает с файлом данных: " + out),
                 qPrintable(run.err));
        QCOMPARE(readBytes(data), before);
        QCOMPARE(entries(root.path()), names);
    }

    // A report, a picture or a collection's report never replaces a file the program keeps:
    // known by content (a data file, raw blocks, a database) or by name (a description,
    // config.kvc, the settings, a backup); nor may two outputs of one command be one file.
    // Refused as a usage error before anything is written.
    void outputOverAKeptFileIsRefused_data() {
        QTest::addColumn<QStringList>("arguments"); // DATA, LIST, ROOT; OUT: the target
        QTest::addColumn<QString>("target");        // in the root folder
        QTest::addColumn<QByteArray>("content");    // "data": a data file of its own
        QTest::addColumn<QString>("message");       // OUT stands for the target's path
        const QString kept =
            QStringLiteral("Файл OUT — файл архива программы, он не будет заменен");
        const QStringList collect{"collect", "LIST", "--data-dir", "ROOT", "--report", "OUT"};
        const QByteArray sqlite = QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0');
        const QByteArray blocks = QByteArray("KELVOBLK\x01\x00\x00\x00\x00", 13);
        QTest::newRow("collect report over the database")
            << collect << "KELDATA/archive.sqlite3" << sqlite << kept;
        QTest::newRow("report over another data file")
            << QStringList{"report", "DATA", "--pdf", "OUT"} << "b.kvd" << QByteArray("data")
            << kept;
        QTest::newRow("report over a data file's backup")
            << QStringList{"report", "DATA", "--pdf", "OUT"} << "b.BAK" << QByteArray("data")
            << kept;
        QTest::newRow("chart png over raw blocks")
            << QStringList{"chart", "DATA", "--quantity", "0", "--png", "OUT"} << "a.blocks"
            << blocks << kept;
        QTest::newRow("chart svg over config.kvc")
            << QStringList{"chart", "DATA", "--quantity", "0", "--svg", "OUT"} << "config.kvc"
            << QByteArray(64, '\x01') << kept;
        QTest::newRow("current over a description")
            << QStringList{"current", "--port", "COM1", "--pdf", "OUT"} << "1234.info"
            << QByteArray(1400, '\0') << kept;
        QTest::newRow("report over a description's backup")
            << QStringList{"report", "DATA", "--current", "--pdf", "OUT"} << "1234.BAK"
            << QByteArray(1400, '\0') << kept;
        QTest::newRow("report over the settings")
            << QStringList{"report", "DATA", "--pdf", "OUT"} << "KELVO/kelvo-archive.conf"
            << QByteArray("[ports]\n") << kept;
        QTest::newRow("collect html over raw blocks' backup")
            << QStringList{"collect",  "LIST",       "--data-dir", "ROOT",
                           "--report", "ROOT/r.tsv", "--html",     "OUT"}
            << "a.blocks.BAK" << blocks << kept;
        QTest::newRow("collect report and html in one existing file")
            << QStringList{"collect",  "LIST", "--data-dir", "ROOT",
                           "--report", "OUT",  "--html",     "OUT"}
            << "old.tsv" << QByteArray("старый отчет\n") << "Файлы вывода совпадают: OUT";
        QTest::newRow("collect report and html in one new file, by two paths")
            << QStringList{"collect",  "LIST", "--data-dir", "ROOT",
                           "--report", "OUT",  "--html",     "ROOT/KELVO/../new.tsv"}
            << "new.tsv" << QByteArray() << "Файлы вывода совпадают: ROOT/KELVO/../new.tsv";
    }
    void outputOverAKeptFileIsRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("KELDATA") && QDir(root.path()).mkpath("KELVO"));
        const QString data = dataFile(root.path(), "a.kvd", sampleRecords(3));
        const QString list = root.filePath("list.txt");
        QVERIFY(writeBytes(list, "COM1\t0\t1234\n"));
        const QString out = root.filePath(target);
        if (content == "data")
            QVERIFY(QFile::copy(data, out));
        else if (!content.isEmpty())
            QVERIFY(writeBytes(out, content));
        const QMap<QString, QByteArray> before = snapshot(root.path());
        for (QString& argument : arguments) {
            argument.replace("DATA", data).replace("LIST", list).replace("OUT", out);
            argument.replace("ROOT", root.path());
        }
        QProcessEnvironment env = cliEnvironment(QStringLiteral("/nonexistent/com1"));
        env.insert("XDG_CONFIG_HOME", root.path());
        QProcess cli;
        cli.setProcessEnvironment(env);
        cli.start(qEnvironmentVariable("KELVO_CLI"), arguments);
        QVERIFY(cli.waitForFinished(kTimeoutMs));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), 2);
        message.replace("OUT", out).replace("ROOT", root.path());
        QVERIFY2(err.contains("kelvo-cli: " + message + "\n"), qPrintable(err));
        QCOMPARE(snapshot(root.path()), before);
    }

    // A report thousands of pages long and a chart of 60,000 points stop at Ctrl+C, SIGTERM
    // or SIGHUP: exit 130, and no output, or the old one untouched.
    void stopSignalsEndDrawing_data() {
        QTest::addColumn<QStringList>("arguments"); // OUT: the output
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("oldOutput");
        const QStringList report{"report", "DATA", "--pdf", "OUT"};
        const QStringList chart{"chart", "DATA", "--quantity", "3", "--png", "OUT"};
        QTest::newRow("report, SIGINT") << report << SIGINT << false;
        QTest::newRow("report, SIGTERM") << report << SIGTERM << false;
        QTest::newRow("report, SIGHUP, over an old one") << report << SIGHUP << true;
        QTest::newRow("chart, SIGTERM") << chart << SIGTERM << false;
        QTest::newRow("chart, SIGINT, over an old one") << chart << SIGINT << true;
    }
    void stopSignalsEndDrawing() {
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        QFETCH(bool, oldOutput);
        QTemporaryDir root;
        // The largest data file there is: 60,000 days, over 2,500 pages of report.
        const QString data = dataFile(root.path(), "big.kvd", sampleRecords(60000));
        QVERIFY(!data.isEmpty());
        const QString out = root.filePath("out");
        if (oldOutput)
            QVERIFY(writeBytes(out, "old output"));
        arguments.replaceInStrings("DATA", data);
        arguments.replaceInStrings("OUT", out);
        QProcess cli;
        cli.setProcessEnvironment(cliEnvironment(QStringLiteral("/nonexistent/com1")));
        cli.start(qEnvironmentVariable("KELVO_CLI"), arguments);
        QVERIFY(cli.waitForStarted(kTimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(handlesStopSignals(cli.processId()), kTimeoutMs);
        ::kill(pid_t(cli.processId()), signal);
        QVERIFY(cli.waitForFinished(kTimeoutMs));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 130);
        QVERIFY(QString::fromUtf8(cli.readAllStandardError()).contains("Прервано."));
        if (oldOutput)
            QCOMPARE(readBytes(out), QByteArray("old output"));
        else
            QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(entries(root.path()).size(), oldOutput ? 2 : 1);
    }

    // A FIFO where the program reads a file is refused with its name at once; nothing waits
    // for a writer that never comes.
    void fifosAreRefusedAtOnce_data() {
        QTest::addColumn<QStringList>("arguments"); // FOLDER: the folder that holds the FIFO
        QTest::addColumn<QString>("fifo");          // its name in FOLDER
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // PATH: the FIFO's path
        const QString dataMessage = "Ошибка при открытии файла PATH: это не обычный файл";
        QTest::newRow("show") << QStringList{"show", "PATH"} << "x.kvd" << 1 << dataMessage;
        QTest::newRow("show --header")
            << QStringList{"show", "--header", "PATH"} << "x.kvd" << 1 << dataMessage;
        QTest::newRow("report") << QStringList{"report", "PATH", "--pdf", "FOLDER/out.pdf"}
                                << "x.kvd" << 1 << dataMessage;
        QTest::newRow("chart") << QStringList{"chart", "PATH", "--quantity", "0"} << "x.kvd" << 1
                               << dataMessage;
        QTest::newRow("tree, which leaves it out")
            << QStringList{"tree", "--data-dir", "FOLDER"} << "x.kvd" << 0 << dataMessage;
        QTest::newRow("describe") << QStringList{"describe", "42", "--data-dir", "FOLDER"}
                                  << "42.info" << 1 << "Не обычный файл: PATH";
        QTest::newRow("describe --owner")
            << QStringList{"describe", "42", "--owner", "O", "--data-dir", "FOLDER"} << "42.info"
            << 1 << "Не обычный файл: PATH";
        QTest::newRow("card scan, a chip file") << QStringList{"card", "scan", "--reader", "FOLDER"}
                                                << "chip3.bin" << 1 << "Не обычный файл: PATH";
        QTest::newRow("the settings, which fall back to the defaults")
            << QStringList{"tree", "--data-dir", "FOLDER"} << "KELVO/kelvo-archive.conf" << 0
            << "Не обычный файл: PATH";
    }
    void fifosAreRefusedAtOnce() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fifo);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir root;
        const QString path = root.filePath(fifo);
        QVERIFY(QDir(root.path()).mkpath(QFileInfo(path).path()));
        QVERIFY(makeFifo(path));
        if (fifo.startsWith("chip"))
            writeCard(root.path(), {{2, emptyCell()}});
        arguments.replaceInStrings("PATH", path);
        arguments.replaceInStrings("FOLDER", root.path());
        QProcess cli;
        QProcessEnvironment env = cliEnvironment(QStringLiteral("/nonexistent/com1"));
        env.insert("XDG_CONFIG_HOME", root.path());
        cli.setProcessEnvironment(env);
        cli.start(qEnvironmentVariable("KELVO_CLI"), arguments);
        QVERIFY(cli.waitForFinished(kTimeoutMs));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), exitCode);
        QVERIFY2(err.contains(QString(message).replace("PATH", path)), qPrintable(err));
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    }

    // A settings file beyond a megabyte is no settings file of the program's: every command
    // says so once and goes on with the defaults, and the file is never rewritten.
    void hugeSettingsAreIgnored() {
        QTemporaryDir root;
        const QString settings = root.filePath("KELVO/kelvo-archive.conf");
        QVERIFY(QDir(root.path()).mkpath("KELVO"));
        QVERIFY(writeBytes(settings, "[ports]\nCOM1=\"/nonexistent/chosen\"\n"));
        QVERIFY(QFile::resize(settings, kLargestSettingsFile + 1));
        QProcessEnvironment env = cliEnvironment(QStringLiteral("/nonexistent/com1"));
        env.insert("XDG_CONFIG_HOME", root.path());
        QProcess cli;
        cli.setProcessEnvironment(env);
        cli.start(qEnvironmentVariable("KELVO_CLI"), {"tree", "--data-dir", root.path()});
        QVERIFY(cli.waitForFinished(kTimeoutMs));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()),
                 "Файл настроек больше 1 МБ, он не прочитан: " + settings + "\n");
        QCOMPARE(QFileInfo(settings).size(), kLargestSettingsFile + 1);
    }

    // Texts from files (record dates, descriptions, file names) reach the terminal escaped on
    // every path of every command: an escape sequence, a bell, a carriage return or a line
    // break in them never comes out raw.
    void textsFromFilesAreEscapedEverywhere_data() {
        QTest::addColumn<QStringList>("arguments"); // DATA: the data file, FOLDER: its folder
        QTest::newRow("show") << QStringList{"show", "DATA"};
        QTest::newRow("tree") << QStringList{"tree", "--data-dir", "FOLDER"};
        QTest::newRow("describe") << QStringList{"describe", "77", "--data-dir", "FOLDER"};
        QTest::newRow("chart") << QStringList{"chart", "DATA", "--quantity", "0"};
        QTest::newRow("report, a bad date") << QStringList{"report", "DATA", "--pdf", "DATA.pdf"};
        QTest::newRow("report --current") << QStringList{
            "report", "DATA", "--current", "--data-dir", "FOLDER", "--pdf", "DATA.pdf"};
        QTest::newRow("show, a refused file") << QStringList{"show", "DATA-none"};
        QTest::newRow("show, a FIFO") << QStringList{"show", "DATA-fifo"};
    }
    void textsFromFilesAreEscapedEverywhere() {
        QFETCH(QStringList, arguments);
        const QString wild = QStringLiteral("\x1b[2J\x07\r\n");
        QTemporaryDir root;
        RecordList records = sampleRecords(2);
        records[1]->dateText = wild;
        const QString data =
            dataFile(root.path(), "77" + wild + ".kvd", records, sampleHeader(77, 0));
        QVERIFY(!data.isEmpty());
        QVERIFY(writeBytes(data + "-none", "no archive"));
        QVERIFY(makeFifo(data + "-fifo"));
        QByteArray description(1400, '\0');
        description.replace(0, 6, "A\x1b[1m\x07");
        description.replace(200, 6, "O\r\nX\x1b]");
        QVERIFY(writeBytes(root.filePath("77.info"), description));
        arguments.replaceInStrings("FOLDER", root.path());
        arguments.replaceInStrings("DATA", data);
        const CliRun run = runCli(arguments, QStringLiteral("/nonexistent/com1"), root.path());
        const QString all = run.out + run.err;
        // Printed, and escaped: the line break of the text too.
        QVERIFY2(all.contains("\\x1b") && all.contains("\\n"), qPrintable(all));
        for (const QChar raw : {QChar(0x1b), QChar(0x07), QChar('\r')})
            QVERIFY2(!all.contains(raw), qPrintable(all.toUtf8().toPercentEncoding(" \n\t")));
    }
};

QTEST_GUILESS_MAIN(CliFileSafetyTest)
#include "test_cli_file_safety.moc"
