/*
 * Checks four things: how the meter search walks a list of ports, how cancelling stops it, and
 * what the command-line search prints and returns. It also checks the rows of current values built
 * from a meter header, and the tab-separated text that copying one page or the whole archive
 * produces. Search tests run through MeterLink over simulated or scripted port backends. The
 * command-line test starts real processes and points the program's port names at simulator paths
 * through KELVO_PORTS.
 */
#include <QSignalSpy>
#include <QTest>

#include "link/meter_link.h"
#include "messages/status_messages.h"
#include "protocol/current_values.h"
#include "protocol/device_search.h"
#include "sim/simulated_backend.h"
#include "support/archive_samples.h"
#include "support/port_mapping.h"
#include "support/scripted_backend.h"
#include "support/sim_process.h"
#include "table/table_copy.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Builds a simulated meter from default images; the default FaultPlan{} sets no fault, so only the
// plans built in the tests make a meter silent or give it a foreign identity.
std::shared_ptr<SimulatedMeter> meter(FaultPlan faults = {}) {
    return std::make_shared<SimulatedMeter>(MeterImages{}, faults);
}

} // namespace

class SearchCopyTest : public QObject {
    Q_OBJECT
private slots:
    // With a real meter on COM3 the search must report port 3. In the other row every present port
    // is silent or foreign, so the expected port is 0 with NoAnswer.
    void searchPassesMissingSilentAndForeignPorts_data() {
        QTest::addColumn<bool>("meterOnCom3");
        QTest::addColumn<int>("found");
        QTest::newRow("meter on COM3") << true << 3;
        QTest::newRow("no meter") << false << 0;
    }
    void searchPassesMissingSilentAndForeignPorts() {
        QFETCH(bool, meterOnCom3);
        QFETCH(int, found);
        FaultPlan silent;
        silent.silent = true;
        FaultPlan foreign;
        foreign.foreignIdentity = true;
        // COM1 has no entry in the map, so it is the only port the backend cannot open. COM2 and
        // COM4 open but never give a matching answer.
        std::map<QString, std::shared_ptr<SimulatedMeter>> ports{
            {QStringLiteral("COM2"), meter(silent)},
            {QStringLiteral("COM3"), meterOnCom3 ? meter() : meter(foreign)},
            {QStringLiteral("COM4"), meter(foreign)}};
        MeterLink link(std::make_unique<SimulatedBackend>(ports));
        const SearchResult result =
            searchMeter(link, {test::testPort("COM1"), test::testPort("COM2"),
                               test::testPort("COM3"), test::testPort("COM4")});
        QCOMPARE(result.portNumber, found);
        QCOMPARE(result.status.code(), found > 0 ? StatusCode::Ok : StatusCode::NoAnswer);
        // Silent and foreign ports are not counted as unavailable; only the port that could not be
        // opened lands in this list, in both rows.
        QCOMPARE(result.unavailablePorts.size(), 1); // COM1 is missing
        QCOMPARE(result.unavailablePorts.first().code(), StatusCode::PortUnavailable);
        QCOMPARE(portFailureLine(result.unavailablePorts.first()),
                 QStringLiteral("COM1 (/nonexistent/kelvo-com1): устройство не найдено"));
    }

    // "Отмена" during a port ends the search there: the ports after it are never opened, and
    // the search found nothing. The counters shown are the search's own.
    void cancelStopsTheSearchAtThatPort() {
        // The raw pointer stays with the test after the link takes ownership, so it can read
        // opened and written afterwards; the link outlives every use here.
        auto* port = new ScriptedBackend;
        MeterLink link{std::unique_ptr<PortBackend>(port)};
        // This byte is written before the search starts, so it sits in port->written but must not
        // be counted by the search. For example, if the search wrote 3 bytes, written holds 4 and
        // sentCount() must be 3.
        link.writeByte('Z'); // the last request's byte
        // The cancel is requested at the first read, which happens while COM1 is being tried, so
        // the search must stop there.
        port->beforeRead = [&](int) { link.requestCancel(); };
        const SearchResult result =
            searchMeter(link, {test::testPort("COM1"), test::testPort("COM2"),
                               test::testPort("COM3"), test::testPort("COM4")});
        QCOMPARE(result.status.code(), StatusCode::Cancelled);
        QCOMPARE(result.portNumber, 0);
        // Only COM1 was opened; COM2 to COM4 were never touched after the cancel.
        QCOMPARE(port->opened, QStringList{QStringLiteral("COM1")});
        QCOMPARE(link.sentCount(), int(port->written.size()) - 1);
    }

    void cliSearch() {
        // A port whose meter answers every byte wrongly is passed over, as a silent one is.
        SimProcess dead({"--garbled-after-block", "0"});
        SimProcess found({});
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // COM1 and COM4 point at paths that do not exist. COM2 is a simulator that garbles from
        // its first block, and COM3 is a working simulator, so the expected answer is port 3.
        env.insert(QStringLiteral("KELVO_PORTS"),
                   QStringLiteral("COM1=/nonexistent/com1,COM2=%1,COM3=%2,COM4=/nonexistent/com4")
                       .arg(dead.path(), found.path()));
        cli.setProcessEnvironment(env);
        cli.start(qEnvironmentVariable("KELVO_CLI"), {"search"});
        // Allows up to two minutes, since the command line tries the ports one after another with
        // real processes behind them.
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()),
                 searchFoundMessage(3) + QLatin1Char('\n'));
        // The ports tried before the meter answered: COM1 alone.
        QCOMPARE(lines(QString::fromUtf8(cli.readAllStandardError())).mid(1),
                 (QStringList{"!!! Аппаратная ошибка!",
                              "COM1 (/nonexistent/com1): устройство не найдено"}));

        // Every port missing: one message naming them all, then the result.
        const CliRun none = runCli({"search"});
        QCOMPARE(none.exitCode, 1);
        QVERIFY(none.out.isEmpty());
        QCOMPARE(lines(none.err).mid(1),
                 (QStringList{
                     "!!! Аппаратная ошибка!", "COM1 (/nonexistent/com1): устройство не найдено",
                     "COM2 (/nonexistent/kelvo-com2): устройство не найдено",
                     "COM3 (/nonexistent/kelvo-com3): устройство не найдено",
                     "COM4 (/nonexistent/kelvo-com4): устройство не найдено", kSearchNotFound}));
        // Passing --port to search gives exit code 2, distinct from code 1 for a search that found
        // nothing.
        QCOMPARE(runCli({"search", "--port", "COM1"}).exitCode, 2);
    }

    void currentValues_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QString>("lastWeight");
        // R1K yields 18 rows and R2K 17; the row names in each row of data differ for the first
        // heat value and the last weight.
        QTest::newRow("R1K") << Variant::R1K << 18 << "Тепловая энергия (Гкал)"
                             << "k4 (л/имп)";
        QTest::newRow("R2K") << Variant::R2K << 17 << "Тепловая энергия 1 (Гкал)"
                             << "k3 (л/имп)";
    }
    void currentValues() {
        QFETCH(Variant, variant);
        QFETCH(int, rows);
        QFETCH(QString, row1);
        QFETCH(QString, lastWeight);
        MeterHeader h;
        h.variant = variant;
        // Each value has its own precision in the rows: heat as 123.450, temp2 as 41.50, battery
        // as 3.60 and ambient temperature as 21.0.
        h.heat1 = 123.45f;
        h.temp2 = 41.5f;
        h.batteryVolts = 3.6f;
        h.ambientTemp = 21;
        h.sensorFlags = 1;
        QList<QPair<QString, QString>> list;
        const QDateTime now(QDate(2026, 12, 12), QTime(9, 5, 1));
        QVERIFY(currentValueRows(h, now, list));
        QCOMPARE(list.size(), rows);
        QCOMPARE(list[1], qMakePair(row1, QStringLiteral("123.450")));
        QCOMPARE(list[2].second, QStringLiteral("Не подключен."));
        QCOMPARE(list[3].second, QStringLiteral("41.50"));
        // The tail rows are indexed from the end so one check fits both variants. For R1K with 18
        // rows, index 13 is the last weight, 14 the battery, 15 the ambient temperature and 17 the
        // time.
        QCOMPARE(list[rows - 5].first, lastWeight);
        QCOMPARE(list[rows - 4],
                 qMakePair(QStringLiteral("Батарея (Вольт)"), QStringLiteral("3.60")));
        QCOMPARE(list[rows - 3].second, QStringLiteral("21.0"));
        // The time is day.month.year, three spaces, then the hour without a leading zero.
        QCOMPARE(list[rows - 1],
                 qMakePair(QStringLiteral("Время"), QStringLiteral("12.12.2026   9:05:01")));

        // R3K is refused with false, and the list keeps its previous rows instead of being
        // cleared.
        h.variant = Variant::R3K;
        QVERIFY(!currentValueRows(h, now, list));
        QCOMPARE(list.size(), rows); // the previous rows stay
    }

    void pageCopy() {
        const QList<QStringList> rows{{"01.03.2007", "1.00", "5"}, {"02.03.2007", "2.00", "5"}};
        // Every cell is followed by a tab and every row by a line feed, so each line ends in a
        // tab.
        QCOMPARE(pageCopyText(rows, 0, QString()),
                 QStringLiteral("01.03.2007\t1.00\t5\t\n02.03.2007\t2.00\t5\t\n"));
        // Kind 5 with a date puts the date on its own line above the rows. Kind 7 with the same
        // date starts the first line with the date followed by a tab instead.
        QCOMPARE(pageCopyText(rows, 5, QStringLiteral("01.03.2007")),
                 QStringLiteral("01.03.2007\n01.03.2007\t1.00\t5\t\n02.03.2007\t2.00\t5\t\n"));
        QCOMPARE(pageCopyText(rows, 7, QStringLiteral("01.03.2007")).left(11),
                 QStringLiteral("01.03.2007\t"));
        QCOMPARE(pageCopyText({}, 0, QString()), QString());
    }

    void copyAll_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("cells");
        // The expected tab count per line grows with the variant: 10, 11 and then 13.
        QTest::newRow("R1K") << Variant::R1K << 10;
        QTest::newRow("R2K") << Variant::R2K << 11;
        QTest::newRow("R3K") << Variant::R3K << 13;
    }
    void copyAll() {
        QFETCH(Variant, variant);
        QFETCH(int, cells);
        RecordList records;
        records.push_back(sampleRecord("05.03.2007", 22, 1, 5));
        records.push_back(sampleRecord("05.03.2007", 23, 2, 5));
        records.push_back(sampleRecord("06.03.2007", 0, 3, 5));
        const QString daily = allRecordsCopyText(records, variant, 0);
        QStringList lines = daily.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4); // three rows and the empty rest after the last line feed
        QCOMPARE(lines[0].count(QLatin1Char('\t')), cells);
        QVERIFY(lines[2].startsWith(QStringLiteral("06.03.2007\t3.00\t")));

        // For kinds 3, 5 and 7 the records are grouped under a line holding only their date. Two
        // dates plus three rows plus the empty rest after the final line feed give 6 pieces.
        for (int kind : {3, 5, 7}) {
            lines = allRecordsCopyText(records, variant, kind).split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 6);
            QCOMPARE(lines[0], QStringLiteral("05.03.2007"));
            QVERIFY(lines[1].startsWith(QStringLiteral("22:00\t1.00\t")));
            QVERIFY(lines[2].startsWith(QStringLiteral("23:00\t2.00\t")));
            QCOMPARE(lines[3], QStringLiteral("06.03.2007"));
            // Midnight is written as 0:00, with no leading zero on the hour.
            QVERIFY(lines[4].startsWith(QStringLiteral("0:00\t3.00\t")));
            QCOMPARE(lines[4].count(QLatin1Char('\t')), cells);
        }
    }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(SearchCopyTest)
#include "test_search_copy.moc"
