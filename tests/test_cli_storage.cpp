/*
 * Runs the command-line tool's storage commands (read with --save, show, tree and describe)
 * against simulated meters and temporary folders, and checks exit codes, output and what lands on
 * disk. Each test owns a QTemporaryDir. Commands that must not reach a meter are given a port path
 * that does not exist, plus a working folder, so the default data folder resolves inside it. Reads
 * that need not wait for each other start together through runClisAtOnce, and their results come
 * back in the order they were listed.
 */
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "storage/data_file.h"
#include "storage/device_description.h"
#include "support/archive_samples.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Given as the simulator path to commands that must not reach any meter.
const QString kNone = QStringLiteral("/nonexistent/com1");

// The path `read --save` reports: the last line on stderr.
QString savedPath(const CliRun& run) {
    // QList::value gives an empty string when stderr has no lines, so a run that printed nothing
    // yields an empty path instead of an out-of-range access.
    return lines(run.err).value(lines(run.err).size() - 1);
}

} // namespace

class CliStorageTest : public QObject {
    Q_OBJECT
private slots:
    void readSaveShowAndTree() {
        QTemporaryDir root;
        const QString data = root.filePath("archives/KELDATA");
        // One meter image for every read in this test: three days, thirty hours and meter number
        // 4242.
        const QStringList meter{"--today", "12.12.2026", "--days",   "3",
                                "--hours", "30",         "--number", "4242"};
        SimProcess sim(meter);
        const CliRun daily = runCli(
            {"read", "--kind", "0", "--save", "--data-dir", data, "--port", "COM1"}, sim.path());
        QCOMPARE(daily.exitCode, 0);
        const QString dailyPath = savedPath(daily);
        // The saved name is the meter number followed by eight to twelve digits and .kvd, directly
        // in the data folder. That folder did not exist beforehand, so the read created it.
        QVERIFY2(
            QRegularExpression("^" + QRegularExpression::escape(data) + "/4242\\d{8,12}\\.kvd$")
                .match(dailyPath)
                .hasMatch(),
            qPrintable(dailyPath));
        const QByteArray dailyBytes = readBytes(dailyPath);
        // 112 bytes before the records, plus 68 for each of the three days the meter was given.
        QCOMPARE(dailyBytes.size(), 112 + 3 * 68);

        // The reads after the first, each against a meter like it, side by side.
        SimProcess hourlySim(meter);
        SimProcess headerSim(meter);
        // The first of these reads goes to the same simulator as the first read, so its file name
        // would collide with the first file's if both were taken in the same minute.
        const std::vector<CliRun> later = runClisAtOnce(
            {{{"read", "--kind", "0", "--save", "--data-dir", data, "--port", "COM1"}, sim.path()},
             {{"read", "--kind", "5", "--save", "--data-dir", data, "--port", "COM1"},
              hourlySim.path()},
             {{"read", "--kind", "4", "--save", "--data-dir", data, "--port", "COM1"},
              headerSim.path()}});
        const CliRun& again = later[0];
        QCOMPARE(again.exitCode, 0);
        QVERIFY(savedPath(again) != dailyPath); // "-2" within the same minute, never replaced
        // The earlier file keeps its bytes, so the second save took a new name rather than writing
        // over it.
        QCOMPARE(readBytes(dailyPath), dailyBytes);
        const CliRun& hourly = later[1];
        QCOMPARE(hourly.exitCode, 0);
        // The kind 5 read is saved with the h suffix, which the tree below marks as hourly.
        QVERIFY(savedPath(hourly).endsWith("h.kvd"));

        const CliRun shown = runCli({"show", dailyPath});
        QCOMPARE(shown.exitCode, 0);
        // show prints a saved file exactly as the read printed it while reading.
        QCOMPARE(shown.out, daily.out);
        const CliRun header = runCli({"show", "--header", dailyPath});
        QCOMPARE(header.exitCode, 0);
        QStringList names;
        for (const QString& line : lines(header.out))
            names << line.section('\t', 0, 0);
        // Each header line is a name and a value split by a tab, and the names come in the order
        // of kHeaderFieldNames.
        QCOMPARE(names, kHeaderFieldNames);
        QVERIFY(lines(header.out).contains("meterNumber\t4242"));

        // The raw blocks lie beside each saved file, and the tree does not list them.
        QVERIFY(QFileInfo::exists(dailyPath.left(dailyPath.size() - 4) + ".blocks"));
        const CliRun tree = runCli({"tree", "--data-dir", data});
        QCOMPARE(tree.exitCode, 0);
        QStringList treeLines = lines(tree.out);
        QCOMPARE(treeLines.takeFirst(), QStringLiteral("4242"));
        // After the meter line come three files: the first daily save, its second copy and the
        // hourly save. The header-only read adds none.
        QCOMPARE(treeLines.size(), 3);
        QStringList files;
        const QRegularExpression fileLine(
            "^  ([СЧ]) \\d\\d\\.\\d\\d\\.\\d{4}( \\d{1,2}:\\d\\d:\\d\\d)?\\t(.+)$");
        for (const QString& line : treeLines) {
            const auto match = fileLine.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // The letter must match the file: Ч for names ending in h.kvd, С for all others.
            QCOMPARE(match.captured(1), match.captured(3).endsWith("h.kvd") ? "Ч" : "С");
            files << match.captured(3);
        }
        QStringList sorted = files;
        sorted.sort();
        // The tree lists file names in sorted order, checked against a sorted copy.
        QCOMPARE(files, sorted);
        QVERIFY(files.contains(QFileInfo(dailyPath).fileName()));

        const CliRun& headerOnly = later[2];
        // The kind 4 read has nothing to save, so it exits with 1 and names that on stderr.
        QCOMPARE(headerOnly.exitCode, 1);
        QVERIFY(headerOnly.err.contains("Нет данных для сохранения"));
        // Still three of each file, so the failed read left neither a .kvd nor a .blocks file
        // behind.
        QCOMPARE(QDir(data).entryList({"*.kvd"}, QDir::Files).size(), 3);
        QCOMPARE(QDir(data).entryList({"*.blocks"}, QDir::Files).size(), 3);
    }

    // A line that dies and a port that goes away both break the read off; what came is saved.
    // A dead line and a lost port, side by side, each saving into a folder of its own.
    void brokenReadSavesWhatItGot() {
        // Index i pairs a fault flag for the simulator with the message expected on stderr. Each
        // fault is given 4 as its argument, on a forty-day memory.
        const QStringList faults{"--garbled-after-block", "--hang-up-after-block"};
        const QStringList messages{"Проверьте надежность соединения",
                                   "Связь с портом COM1 потеряна: устройство отключено."};
        // Separate folders keep the two saves apart, since both run at once against meters with
        // the same image.
        QTemporaryDir roots[2];
        // Held through unique_ptr so each simulator keeps one address while the vector grows, and
        // its path stays valid until the runs end.
        std::vector<std::unique_ptr<SimProcess>> meters;
        std::vector<CliCall> calls;
        for (int i = 0; i < 2; ++i) {
            meters.push_back(
                std::make_unique<SimProcess>(QStringList{"--days", "40", faults[i], "4"}));
            calls.push_back(
                {{"read", "--kind", "0", "--save", "--data-dir", roots[i].path(), "--port", "COM1"},
                 meters.back()->path()});
        }
        const std::vector<CliRun> runs = runClisAtOnce(calls);
        for (int i = 0; i < 2; ++i) {
            const CliRun& run = runs[i];
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(messages[i]), qPrintable(run.err));
            // The column line and the records of the whole blocks that came: the two after the
            // header, unless the hang-up took the last one with it, as a terminal's does.
            const qsizetype records = lines(run.out).size() - 1;
            QVERIFY2(records == 4 || (faults[i] == "--hang-up-after-block" && records == 2),
                     qPrintable(run.out));
            // Even a broken read reports its partial save as the last stderr line, and show
            // reproduces what the read printed.
            const CliRun shown = runCli({"show", savedPath(run)});
            QCOMPARE(shown.exitCode, 0);
            QCOMPARE(shown.out, run.out);
        }
    }

    void readOnlyCommandsCreateNothing() {
        QTemporaryDir here;
        // With no KELDATA under the working folder, tree fails and names the folder instead of
        // creating it.
        const CliRun tree = runCli({"tree"}, kNone, here.path());
        QCOMPARE(tree.exitCode, 1);
        QVERIFY(tree.out.isEmpty());
        QVERIFY(tree.err.contains("KELDATA"));
        // describe for a meter with no description prints both fields empty and exits with 0
        // without writing a file.
        const CliRun describe = runCli({"describe", "1234"}, kNone, here.path());
        QCOMPARE(describe.exitCode, 0);
        QCOMPARE(describe.out, QStringLiteral("address\t\nowner\t\n"));
        // Neither command created anything in the working folder.
        QVERIFY(QDir(here.path()).isEmpty());

        QVERIFY(QDir(here.path()).mkdir("KELDATA"));
        // An empty data folder is a valid tree with no output.
        const CliRun empty = runCli({"tree"}, kNone, here.path());
        QCOMPARE(empty.exitCode, 0);
        QVERIFY(empty.out.isEmpty());
    }

    void showRefusesWhatIsNoDataFile_data() {
        QTest::addColumn<QByteArray>("content"); // null: a folder
        QTest::addColumn<QString>("message");
        // 111 bytes, one short of the 112 that precede the records in a saved file, is too short
        // to be an archive.
        QTest::newRow("short") << QByteArray(111, 'x')
                               << "Ошибка при открытии файла x.kvd: это не файл архива";
        QTest::newRow("folder") << QByteArray()
                                << "Ошибка при открытии файла x.kvd: это не обычный файл";
    }
    void showRefusesWhatIsNoDataFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir here;
        // The folder row gives a default-constructed, null QByteArray, which selects making a
        // folder named x.kvd instead of a file.
        if (content.isNull())
            QVERIFY(QDir(here.path()).mkdir("x.kvd"));
        else
            QVERIFY(writeBytes(here.filePath("x.kvd"), content));
        // Both forms of show must refuse with the same message and print nothing to stdout.
        for (const QStringList& arguments :
             {QStringList{"show", "x.kvd"}, QStringList{"show", "--header", "x.kvd"}}) {
            // The relative name x.kvd resolves against the temporary folder passed as working
            // folder, which is why the message names only x.kvd.
            const CliRun run = runCli(arguments, kNone, here.path());
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.out.isEmpty());
            QCOMPARE(run.err.trimmed(), message);
        }
    }

    // The header names the variant, or gives the byte of a file that names none.
    void showNamesTheVariantOrItsByte_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("line");
        QTest::newRow("R3K") << 0xA8 << "variantCode\tR3K";
        QTest::newRow("no variant") << 0x05 << "variantCode\t0x05";
    }
    void showNamesTheVariantOrItsByte() {
        QFETCH(int, code);
        QFETCH(QString, line);
        QTemporaryDir here;
        // A valid one-record file from the shared samples, so the patched byte is the only thing
        // that differs between the rows.
        QByteArray content = encodeDataFile(sampleHeader(), sampleRecords(1));
        content[81] = char(code); // the header's variant byte
        QVERIFY(writeBytes(here.filePath("v.kvd"), content));
        const CliRun shown = runCli({"show", "--header", here.filePath("v.kvd")});
        QCOMPARE(shown.exitCode, 0);
        QVERIFY2(lines(shown.out).contains(line), qPrintable(shown.out));
    }

    void describeSavesAsTheDialogDoes() {
        QTemporaryDir here;
        // A text with a control character is refused, and nothing is written.
        const CliRun tab =
            runCli({"describe", "77", "--address", "ул. Ленина,\t1"}, kNone, here.path());
        // A refused text exits with 2, like the usage errors below.
        QCOMPARE(tab.exitCode, 2);
        QVERIFY(tab.err.contains(QStringLiteral("Текст содержит управляющие символы")));
        QVERIFY(!QFileInfo::exists(here.filePath("KELDATA/77.info")));
        const CliRun address =
            runCli({"describe", "77", "--address", "ул. Ленина, 1"}, kNone, here.path());
        QCOMPARE(address.exitCode, 0);
        // Each describe prints both fields, and an unset owner shows as empty after its tab.
        QCOMPARE(address.out, QStringLiteral("address\tул. Ленина, 1\nowner\t\n"));
        QVERIFY(address.err.isEmpty());
        // The --owner=value form is accepted as well as a separate value.
        const CliRun owner = runCli({"describe", "77", "--owner=Иванов 漢"}, kNone, here.path());
        QCOMPARE(owner.exitCode, 0);
        // The address from the earlier call is kept while only the owner changes. The character
        // the stored text cannot hold becomes ?, and stderr names 1251.
        QCOMPARE(owner.out, QStringLiteral("address\tул. Ленина, 1\nowner\tИванов ?\n"));
        QVERIFY(owner.err.contains("1251"));
        const CliRun longer =
            runCli({"describe", "77", "--address", QString(250, QChar(u'ж'))}, kNone, here.path());
        QCOMPARE(longer.exitCode, 0);
        // 250 characters are cut to 199, and the warning on stderr gives that limit.
        QCOMPARE(lines(longer.out).value(0), "address\t" + QString(199, QChar(u'ж')));
        QVERIFY(longer.err.contains("199"));

        const QString file = here.filePath("KELDATA/77.info");
        // After these saves the description file is 1400 bytes.
        QCOMPARE(QFileInfo(file).size(), 1400);
        DeviceDescription d;
        // Reading the file directly gives the same owner text that describe printed.
        QVERIFY(readDescription(file, d));
        QCOMPARE(descriptionOwner(d), QStringLiteral("Иванов ?"));
        // Without options describe only prints the stored fields, which match the last save's
        // output.
        QCOMPARE(runCli({"describe", "77"}, kNone, here.path()).out, longer.out);
    }

    void usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("show without file") << QStringList{"show"};
        QTest::newRow("show two files") << QStringList{"show", "a.kvd", "b.kvd"};
        QTest::newRow("show with port") << QStringList{"show", "a.kvd", "--port", "COM1"};
        QTest::newRow("tree with argument") << QStringList{"tree", "KELDATA"};
        QTest::newRow("tree with port") << QStringList{"tree", "--port", "COM1"};
        QTest::newRow("describe without number") << QStringList{"describe"};
        // A meter number must be plain decimal digits, with no sign and no leading zero, and no
        // larger than a meter number can be.
        QTest::newRow("leading zero") << QStringList{"describe", "0123"};
        QTest::newRow("sign") << QStringList{"describe", "-5"};
        QTest::newRow("not digits") << QStringList{"describe", "12a"};
        QTest::newRow("beyond a meter number") << QStringList{"describe", "99999999999"};
        QTest::newRow("two numbers") << QStringList{"describe", "1", "2"};
        QTest::newRow("describe with port") << QStringList{"describe", "1", "--port", "COM1"};
        // --data-dir is refused without --save.
        QTest::newRow("data folder without save")
            << QStringList{"read", "--kind", "0", "--data-dir", "D", "--port", "COM1"};
    }
    void usage() {
        QFETCH(QStringList, arguments);
        QTemporaryDir here;
        // Every row must exit with 2, print nothing to stdout, explain itself on stderr and leave
        // the working folder empty.
        const CliRun run = runCli(arguments, kNone, here.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
        QVERIFY(QDir(here.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(CliStorageTest)
#include "test_cli_storage.moc"
