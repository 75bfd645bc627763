// kelvo-cli card: its output, exit codes and errors, on card folders.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/archive_samples.h"
#include "support/card_samples.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The example card with a day and a half of hourly records in chip 2.
std::map<int, CellImage> cardWithRecords() {
    // The three-cell example card, with 30 hourly records added to chip 2.
    std::map<int, CellImage> cells = threeCellCard();
    int slot = 0;
    // The six hours of 02.02.2007 take slots 0 to 5, before the 24 hours of the earlier day. The
    // card therefore stores the records out of date order, and the read test expects them sorted.
    for (int hour = 0; hour < 6; ++hour)
        putRecord(cells[2], slot++, QDate(2007, 2, 2), hour);
    for (int hour = 0; hour < 24; ++hour)
        putRecord(cells[2], slot++, QDate(2007, 2, 1), hour);
    return cells;
}

} // namespace

class CliCardTest : public QObject {
    Q_OBJECT
private slots:
    void scanPrintsTheCardAndItsCells() {
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        // The card folder itself is passed as the reader.
        const CliRun run = runCli({"card", "scan", "--reader", card.path()});
        QCOMPARE(run.exitCode, 0);
        // Output is the summary, a line naming the folder, then one tab-separated "chip item" line
        // per listed cell.
        QCOMPARE(run.out, QStringLiteral("Обнаружена карта ZK 3-96\nПапка %1\n"
                                         "2\t1234 (Версия: R1K)\n3\t515 (Версия: R2K)\n4\tПусто.\n")
                              .arg(card.path()));
        QCOMPARE(run.err, QString());
    }

    void scanWithoutACardFails() {
        QTemporaryDir card;
        // An empty folder gives exit code 1, and the folder line is still printed.
        const CliRun run = runCli({"card", "scan", "--reader", card.path()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QStringLiteral("Карты не обнаружено.\nПапка %1\n").arg(card.path()));
    }

    void environmentNamesTheReaderWhenTheOptionDoesNot() {
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        QProcess cli;
        // The environment's own reader does not exist, so success can only come from KELVO_CARD.
        QProcessEnvironment env = cliEnvironment(QStringLiteral("/nonexistent/com1"));
        env.insert(QStringLiteral("KELVO_CARD"), card.path());
        cli.setProcessEnvironment(env);
        // No --reader option, so the reader is taken from the environment. KELVO_CLI holds the
        // path of the program.
        cli.start(qEnvironmentVariable("KELVO_CLI"), {"card", "scan"});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        // Five lines: summary, folder and three cells.
        QCOMPARE(lines(QString::fromUtf8(cli.readAllStandardOutput())).size(), 5);
    }

    void readPrintsTheSortedRecords_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("firstFields"); // date and hour of each record
        // Hourly output is sorted by date: 24 lines of 01.02.2007, then 6 of 02.02.2007, although
        // the card stores them the other way round.
        QStringList hourly;
        for (int hour = 0; hour < 24; ++hour)
            hourly << QStringLiteral("01.02.2007\t%1").arg(hour);
        for (int hour = 0; hour < 6; ++hour)
            hourly << QStringLiteral("02.02.2007\t%1").arg(hour);
        QTest::newRow("hourly") << QStringList{} << hourly;
        // With --daily, one line per day, carrying that day's last hour on the card (23 and 5).
        QTest::newRow("daily") << QStringList{"--daily"}
                               << QStringList{"01.02.2007\t23", "02.02.2007\t5"};
    }
    void readPrintsTheSortedRecords() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, firstFields);
        QTemporaryDir card;
        writeCard(card.path(), cardWithRecords());
        const CliRun run =
            runCli(QStringList{"card", "read", "2", "--reader", card.path()} + options);
        QCOMPARE(run.exitCode, 0);
        QStringList out = lines(run.out);
        // The first line is the column header, with names starting at dateText.
        QVERIFY(out.takeFirst().startsWith(QStringLiteral("dateText\tstatusByte\theat1")));
        QStringList fields;
        for (const QString& line : out)
            fields << line.section(QLatin1Char('\t'), 0, 1);
        QCOMPARE(fields, firstFields);
        // stderr reports the number of rows read: 30 hourly or 2 daily.
        QVERIFY(run.err.contains(QStringLiteral("Считано %1 строк.").arg(firstFields.size())));
    }

    void readSavesAsKind7OrDaily_data() {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<int>("kindByte");
        QTest::newRow("hourly") << false << 7;
        QTest::newRow("daily") << true << 0;
    }
    void readSavesAsKind7OrDaily() {
        QFETCH(bool, daily);
        QFETCH(int, kindByte);
        QTemporaryDir card;
        QTemporaryDir data;
        writeCard(card.path(), cardWithRecords());
        QStringList arguments{"card",       "read",      "2",        "--save",
                              "--data-dir", data.path(), "--reader", card.path()};
        if (daily)
            arguments << "--daily";
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 0);
        // The saved file's path is the last line of stderr, and it must lie under --data-dir.
        const QString path = lines(run.err).last();
        QVERIFY2(path.startsWith(data.path()), qPrintable(run.err));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The first byte of the saved file is 7 for hourly and 0 for daily.
        QCOMPARE(int(quint8(saved.read(1).at(0))), kindByte);
        // The cell's raw bytes beside it: 512 blocks of selector 0 at the cell's addresses.
        const QByteArray blocks = readBytes(path.left(path.size() - 4) + ".blocks");
        // A 13-byte head followed by 512 blocks of 67 bytes: 13 + 34304 = 34317 bytes.
        QCOMPARE(blocks.size(), 13 + 67 * 512);
        QCOMPARE(int(quint8(blocks.at(10))), kindByte);
        // Offset 13 + 67 * 5 = 348 is the start of the sixth block. Its first three bytes are
        // compared with fixed values.
        QCOMPARE(blocks.mid(13 + 67 * 5, 3), QByteArray("\x00\x01\x40", 3));
        // Decoded again as the import took the cell, they give the very records saved.
        const CliRun shown = runCli({"show", path});
        const CliRun decoded = runCli({"decode", path.left(path.size() - 4) + ".blocks"});
        QCOMPARE(decoded.exitCode, 0);
        // One line more than the records: 2 daily or 30 hourly.
        QCOMPARE(lines(shown.out).size(), daily ? 3 : 31);
        // Decoding the raw blocks gives exactly what show prints for the saved file.
        QCOMPARE(decoded.out, shown.out);
    }

    void clearWritesOnlyTheNamedCell() {
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        const CliRun run = runCli({"card", "clear", "3", "--reader", card.path()});
        QCOMPARE(run.exitCode, 0);
        // A successful clear prints nothing on stdout.
        QCOMPARE(run.out, QString());
        QCOMPARE(int(quint8(chipFile(card.path(), 3).at(0))), 0xAA);
        QCOMPARE(chipFile(card.path(), 2), cellBytes(threeCellCard().at(2)));
    }

    void clearAllClearsExactlyTheListedCells() {
        QTemporaryDir card;
        std::map<int, CellImage> cells = threeCellCard();
        // Chip 6 has data but is not listed on the card, so clear-all must leave it.
        cells[6] = dataCell(4660, 0x55); // counted, but it has no list item
        writeCard(card.path(), cells);
        const CliRun run = runCli({"card", "clear-all", "--yes", "--reader", card.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString());
        for (int chip : {2, 3, 4})
            QCOMPARE(int(quint8(chipFile(card.path(), chip).at(0))), 0xAA);
        QCOMPARE(chipFile(card.path(), 6), cellBytes(cells[6]));
        // Clearing never creates a file for a chip that had none.
        QVERIFY(!QFile::exists(chipPath(card.path(), 5)));
    }

    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("read of a cleared cell")
            << QStringList{"read", "4"} << 1 << "В ячейке 4 нет данных";
        QTest::newRow("read of an absent chip")
            << QStringList{"read", "5"} << 1 << "В ячейке 5 нет данных";
        QTest::newRow("clear of an unlisted chip")
            << QStringList{"clear", "6"} << 1 << "В ячейке 6 нет данных";
        // Chips outside 2 to 7 and non-numbers are refused with the allowed range in the message.
        QTest::newRow("chip 1") << QStringList{"read", "1"} << 2 << "от 2 до 7";
        QTest::newRow("chip 8") << QStringList{"clear", "8"} << 2 << "от 2 до 7";
        QTest::newRow("chip not a number") << QStringList{"read", "x"} << 2 << "от 2 до 7";
        QTest::newRow("no chip") << QStringList{"read"} << 2 << "номер ячейки";
        QTest::newRow("clear-all without --yes") << QStringList{"clear-all"} << 2 << "--yes";
        QTest::newRow("unknown action") << QStringList{"format"} << 2 << "format";
        QTest::newRow("--daily on clear") << QStringList{"clear", "2", "--daily"} << 2 << "--daily";
        QTest::newRow("--data-dir without --save")
            << QStringList{"read", "2", "--data-dir", "/tmp"} << 2 << "--save";
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        const QByteArray before = chipFile(card.path(), 2);
        // --reader always comes after the row's own arguments.
        const CliRun run =
            runCli(QStringList{"card"} + arguments + QStringList{"--reader", card.path()});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Every error leaves stdout empty and chip 2 unchanged.
        QCOMPARE(run.out, QString());
        QCOMPARE(chipFile(card.path(), 2), before);
    }

    void noUsableReaderIsTheDriverMessage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("scan") << QStringList{"scan"};
        QTest::newRow("read") << QStringList{"read", "2"};
        QTest::newRow("clear-all") << QStringList{"clear-all", "--yes"};
    }
    void noUsableReaderIsTheDriverMessage() {
        QFETCH(QStringList, arguments);
        // The environment of every run names a reader that does not exist.
        const CliRun run = runCli(QStringList{"card"} + arguments);
        QCOMPARE(run.exitCode, 1);
        // stderr must begin with the driver message, whichever action was asked for.
        QVERIFY2(run.err.startsWith(QStringLiteral("Невозможно активировать драйвер устройства\n")),
                 qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }

    void shortChipFileIsRefusedAndLeftAlone() {
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        QFile chip(chipPath(card.path(), 3));
        QVERIFY(chip.open(QIODevice::WriteOnly | QIODevice::Truncate));
        chip.write(QByteArray(100, char(0x11)));
        chip.close();
        // Chip 3 is truncated to 100 bytes, while chips 2 and 4 are intact and listed.
        const CliRun run = runCli({"card", "clear-all", "--yes", "--reader", card.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("100 байт")), qPrintable(run.err));
        // Nothing is written, not even chip 2, which comes before the short chip. The check
        // happens before any clearing.
        QCOMPARE(chipFile(card.path(), 3), QByteArray(100, char(0x11)));
        QCOMPARE(chipFile(card.path(), 2), cellBytes(threeCellCard().at(2)));
    }
};

QTEST_GUILESS_MAIN(CliCardTest)
#include "test_cli_card.moc"
