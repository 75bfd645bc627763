// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>

#include <QDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "keeping/keep_reading.h"
#include "keeping/stored_history_read.h"
#include "link/port_names.h"
#include "messages/status_messages.h"
#include "protocol/archive_request.h"
#include "protocol/device_search.h"
#include "protocol/header_reader.h"
#include "protocol/variant.h"
#include "sim/simulated_backend.h"
#include "storage/record_entry.h"
#include "support/meter_images.h"
#include "support/port_reads.h"
#include "support/served_meter.h"
#include "support/sim_process.h"
#include "support/unpaced_port.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 120000;
const QDate kToday(2026, 12, 12);

// The requests each command makes.
enum class Request { Read, SinceLast, Current, Search };

// The records as a data file keeps them, byte for byte.
QByteArray entries(const RecordList& records) {
    QByteArray bytes;
    for (const auto& record : records)
        bytes += encodeRecordEntry(*record);
    return bytes;
}

// The meter of the connection counts: "--today 12.12.2026 --days 5 --number 4242".
MeterImages networkMeterImages() {
    return meterImages(Variant::R1K, kToday, 5, 240, 4242);
}

// The whole daily archive of that meter, read and saved in `folder` as `read --kind 0 --save`
// saves it, for a read since the last one to go on from.
bool saveEarlierRead(const DataFolder& folder) {
    MeterLink link(std::make_unique<SimulatedBackend>(
        std::make_shared<SimulatedMeter>(networkMeterImages(), FaultPlan{})));
    const ArchiveReading reading =
        test::runOnPort(link, testPort(QStringLiteral("COM1")), ArchiveRequest());
    return reading.status.ok() && keepReading({folder}, {reading.header, reading.records, kAllDaily,
                                                         &reading.rawBlocks, ReadSource::Port})
                                      .status()
                                      .ok();
}

// What a running read has printed on stderr by the time its third archive block arrives (its
// progress lines come block by block), or by the time it stops printing.
QByteArray stderrUntilThirdBlock(QProcess& read) {
    read.setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (!err.contains("Блок 3 ") && read.waitForReadyRead(kTimeoutMs))
        err += read.readAllStandardError();
    return err;
}

// A loopback port that nobody listens on: it was free a moment ago.
quint16 freePort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

bool listening(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = probe.waitForConnected(1000);
    probe.abort();
    return connected;
}

// The data files a save left: the raw blocks and the archive database beside them are others'
// to count.
QStringList dataFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.kvd")}, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}

// Debian's ser2net in front of a pseudo-terminal, listening on loopback only, for the length of a
// test; stopped by its process id.
class Ser2net {
public:
    Ser2net(const QString& device, quint16 port) : port_(port) {
        QFile config(folder_.filePath(QStringLiteral("ser2net.yaml")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("%YAML 1.1\n---\nconnection: &meter\n"
                                    "  accepter: tcp,127.0.0.1,%1\n"
                                    "  connector: serialdev,%2,2400n81,local\n")
                         .arg(port)
                         .arg(device)
                         .toUtf8());
        config.close();
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(program(), {"-n", "-c", config.fileName(), "-P",
                                   folder_.filePath(QStringLiteral("ser2net.pid"))});
        process_.waitForStarted(kTimeoutMs);
    }
    ~Ser2net() {
        process_.terminate();
        if (!process_.waitForFinished(kTimeoutMs))
            process_.kill();
    }
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("ser2net")); }
    bool running() const { return process_.state() == QProcess::Running; }
    QString url() const { return QStringLiteral("socket://127.0.0.1:%1").arg(port_); }

private:
    QTemporaryDir folder_;
    quint16 port_;
    QProcess process_;
};

} // namespace

Q_DECLARE_METATYPE(Request)

class CliNetworkTest : public QObject {
    Q_OBJECT

    static void addListenRows() {
        QTest::addColumn<QString>("listen");
        QTest::newRow("raw") << "socket://127.0.0.1:0";
        QTest::newRow("RFC 2217") << "rfc2217://127.0.0.1:0";
    }

private slots:
    // The same records through a converter in either mode as through a serial line, for every
    // variant and archive kind, with and without a noisy line: in the process, through the
    // program's own ports.
    void sameRecordsAsSerial_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("noisy");
        struct Kind {
            int kind;
            QDate today;
            QDate from;
            QDate to;
        };
        const Kind kinds[] = {
            {kAllDaily, kToday, {}, {}},
            {kDailyCurrentMonth, QDate(2026, 12, 3), {}, {}},
            {kDailyInterval, kToday, QDate(2026, 12, 10), QDate(2026, 12, 11)},
            {kAllHourly, kToday, {}, {}},
        };
        int row = 0;
        for (const Variant variant : kVariants) {
            for (const Kind& kind : kinds) {
                const bool noisy = row++ % 2 == 1;
                QTest::addRow("%s kind %d%s", qPrintable(variantName(variant)), kind.kind,
                              noisy ? ", noisy" : "")
                    << int(variant) << kind.kind << kind.today << kind.from << kind.to << noisy;
            }
        }
    }
    void sameRecordsAsSerial() {
        QFETCH(int, variant);
        QFETCH(int, kind);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, noisy);
        const MeterImages images = meterImages(Variant(variant), kToday, 5, 3, 1234);
        FaultPlan faults;
        if (noisy) {
            faults.badEchoEvery = 6;
            faults.corruptOnce = true;
        }
        ArchiveRequest request;
        request.kind = kind;
        request.today = today;
        request.from = from;
        request.to = to;
        QByteArray serial;
        for (const QString listen : {"", "socket://127.0.0.1:0", "rfc2217://127.0.0.1:0"}) {
            ServedMeter meter(std::make_unique<SimulatedMeter>(images, faults), listen);
            QVERIFY(!meter.port().isEmpty());
            const ArchiveReading reading = test::runOnPort(
                *unpacedLink(), testPort(QStringLiteral("COM1"), meter.port()), request);
            QVERIFY2(reading.status.ok(), qPrintable(statusMessage(reading.status).text));
            if (listen.isEmpty()) {
                QVERIFY(!reading.records.empty());
                serial = entries(reading.records);
            } else {
                QCOMPARE(entries(reading.records), serial);
            }
        }
    }

    // The command line's way to the same, one noisy read through each.
    void sameOutputAsSerial() {
        const QStringList meter{"--variant",        "R2K", "--today",       "12.12.2026",
                                "--days",           "5",   "--hours",       "3",
                                "--bad-echo-every", "6",   "--corrupt-once"};
        SimProcess serial(meter);
        SimProcess raw(meter + QStringList{"--listen", "socket://127.0.0.1:0"});
        SimProcess rfc2217(meter + QStringList{"--listen", "rfc2217://127.0.0.1:0"});
        QVERIFY(raw.path().startsWith("socket://127.0.0.1:"));
        QVERIFY(rfc2217.path().startsWith("rfc2217://127.0.0.1:"));
        // Three reads and three simulators share the machine with whatever else runs: a byte
        // late under load must not pass for a silent line.
        const QStringList command{"read", "--kind",     "2",       "--from",     "10.12.2026",
                                  "--to", "11.12.2026", "--today", "12.12.2026", "--byte-timeout",
                                  "3000", "--port",     "COM1"};
        const std::vector<CliRun> runs = runClisAtOnce(
            {{command, serial.path()}, {command, raw.path()}, {command, rfc2217.path()}});
        QCOMPARE(runs[0].exitCode, 0);
        QCOMPARE(lines(runs[0].out).size(), 3);
        for (std::size_t i = 1; i < runs.size(); ++i) {
            QVERIFY2(runs[i].exitCode == 0, qPrintable(runs[i].err));
            QCOMPARE(runs[i].out, runs[0].out);
        }
    }

    // A converter is connected to once per request, in either mode: for the header and the
    // whole archive, for the header and the days since the last stored read, for the header
    // alone, for a search's try of the port. In the process, each as its command asks it.
    void oneConnectionPerRequest_data() {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<Request>("request");
        for (const char* listen : {"socket://127.0.0.1:0", "rfc2217://127.0.0.1:0"}) {
            const QByteArray mode = QByteArray(listen).split(':').first();
            QTest::addRow("%s, read --kind 0", mode.constData()) << listen << Request::Read;
            QTest::addRow("%s, read --since-last", mode.constData())
                << listen << Request::SinceLast;
            QTest::addRow("%s, current", mode.constData()) << listen << Request::Current;
            QTest::addRow("%s, search", mode.constData()) << listen << Request::Search;
        }
    }
    void oneConnectionPerRequest() {
        QFETCH(QString, listen);
        QFETCH(Request, request);
        QTemporaryDir folder;
        const DataFolder data(folder.path());
        if (request == Request::SinceLast)
            QVERIFY(saveEarlierRead(data));
        ServedMeter network(std::make_unique<SimulatedMeter>(networkMeterImages(), FaultPlan{}),
                            listen);
        QVERIFY(!network.port().isEmpty());
        const PortTable ports = testPorts(network.port());
        const auto link = unpacedLink();
        switch (request) {
        case Request::Read:
        case Request::SinceLast: {
            ArchiveRequest read;
            read.kind = request == Request::Read ? kAllDaily : kDailySinceLastRead;
            read.today = kToday;
            const ArchiveReading reading =
                readJoiningStoredHistory(*link, ports.resolve(QStringLiteral("COM1")), read,
                                         MeterHeader{}, storedHistoryOf(data));
            QVERIFY2(reading.status.ok(), qPrintable(statusMessage(reading.status).text));
            // A read since the last one took the days since the stored read, not the whole
            // archive.
            QVERIFY2(!reading.notes.join('\n').contains("весь архив"),
                     qPrintable(reading.notes.join('\n')));
            break;
        }
        case Request::Current: {
            const HeaderBlocks blocks = test::headerOnPort(*link, ports.resolve("COM1"));
            QVERIFY2(blocks.status.ok(), qPrintable(statusMessage(blocks.status).text));
            break;
        }
        case Request::Search: {
            QList<PortSpec> all;
            for (const QString& name : comPortNames())
                all << ports.resolve(name);
            QCOMPARE(searchMeter(*link, all).portNumber, 1);
            break;
        }
        }
        network.stop();
        QCOMPARE(network.connections(), 1);
    }

    // The command line's way to the same: each command, the modes taking turns, all at once.
    void oneConnectionPerCommand() {
        // The default data folder, KELDATA, is the one where the read since the last looks.
        QTemporaryDir folder;
        QVERIFY(saveEarlierRead(DataFolder(folder.filePath("KELDATA"))));
        const QStringList meter{"--today", "12.12.2026", "--days", "5", "--number", "4242"};
        const QStringList listens{"socket://127.0.0.1:0", "rfc2217://127.0.0.1:0"};
        const QList<QStringList> commands{
            {"read", "--kind", "0", "--port", "COM1"},
            {"read", "--since-last", "--today", "12.12.2026", "--port", "COM1"},
            {"current", "--port", "COM1"},
            {"search"},
        };
        std::vector<std::unique_ptr<SimProcess>> networks;
        std::vector<CliCall> calls;
        for (qsizetype i = 0; i < commands.size(); ++i) {
            networks.push_back(
                std::make_unique<SimProcess>(meter + QStringList{"--listen", listens[i % 2]}));
            calls.push_back({commands[i], networks.back()->path(), folder.path()});
        }
        const std::vector<CliRun> runs = runClisAtOnce(calls);
        for (qsizetype i = 0; i < commands.size(); ++i) {
            const CliRun& run = runs[std::size_t(i)];
            const QString name = commands[i].join(' ');
            QVERIFY2(run.exitCode == 0, qPrintable(name + ": " + run.err));
            QVERIFY2(!run.err.contains("весь архив"), qPrintable(name + ": " + run.err));
            QCOMPARE(networks[std::size_t(i)]->stop(), QStringLiteral("Подключение 1\n"));
        }
    }

    // The URL itself may be the port, and `current` reads through it as `read` does.
    void urlAsPort() {
        SimProcess network(
            {"--variant", "R3K", "--number", "4242", "--listen", "socket://127.0.0.1:0"});
        const CliRun run = runCli({"current", "--byte-timeout", "300", "--port", network.path()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("meterNumber\t4242\n"), qPrintable(run.out));
    }

    void refusedConnectionSendsAndSavesNothing() {
        QTemporaryDir root;
        const QString url = QStringLiteral("socket://127.0.0.1:%1").arg(freePort());
        const CliRun run = runCli(
            {"read", "--kind", "0", "--save", "--data-dir", root.path(), "--port", "COM1"}, url);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Аппаратная ошибка!\nНе удалось подключиться к COM1: "
                                  "соединение отвергнуто\n"),
                 qPrintable(run.err));
        QVERIFY(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A converter that goes away mid-read ends the read as a lost port; the rows that came are
    // kept and saved. In the process, the converter hangs up after the header and three blocks
    // of the archive.
    void droppedConnectionKeepsRows_data() { addListenRows(); }
    void droppedConnectionKeepsRows() {
        QFETCH(QString, listen);
        FaultPlan faults;
        faults.hangUpAfterBlocks = 5;
        ServedMeter network(std::make_unique<SimulatedMeter>(
                                meterImages(Variant::R1K, kToday, 60, 400, 1234), faults),
                            listen);
        QVERIFY(!network.port().isEmpty());
        ArchiveRequest request;
        request.kind = kAllHourly;
        const ArchiveReading reading = test::runOnPort(
            *unpacedLink(), testPort(QStringLiteral("COM1"), network.port()), request);
        QCOMPARE(reading.status.code(), StatusCode::PortLost);
        QCOMPARE(statusMessage(reading.status).text,
                 QStringLiteral("Связь с портом COM1 потеряна: соединение разорвано."));
        QVERIFY(!reading.records.empty());
        QTemporaryDir root;
        const KeptReading kept =
            keepReading({DataFolder(root.path())}, {reading.header, reading.records, kAllHourly,
                                                    &reading.rawBlocks, ReadSource::Port});
        QVERIFY2(kept.status().ok(), qPrintable(kept.status().cause()));
        QCOMPARE(dataFiles(root.path()).size(), 1);
    }

    // The command line's way to the same: the converter's process killed in mid-read.
    void killedConverterKeepsRows() {
        QTemporaryDir root;
        SimProcess network({"--hours", "400", "--line-rate", "--listen", "socket://127.0.0.1:0"});
        const std::unique_ptr<QProcess> read = startCliProcess(
            {"read", "--kind", "5", "--save", "--data-dir", root.path(), "--port", "COM1"},
            network.path());
        const QByteArray err = stderrUntilThirdBlock(*read);
        QVERIFY2(err.contains("Блок 3 "), err.constData());
        network.kill();
        QVERIFY(read->waitForFinished(kTimeoutMs));
        CliRun run = cliRunOf(*read);
        run.err.prepend(QString::fromUtf8(err));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Связь с портом COM1 потеряна: соединение разорвано."),
                 qPrintable(run.err));
        QVERIFY2(lines(run.out).size() > 1, qPrintable(run.out));
        QCOMPARE(dataFiles(root.path()).size(), 1);
    }

    // A converter that starts sending without end after the header and three blocks: the read
    // gives up on the line rather than draining it for ever, and keeps the blocks that came.
    void floodedLineKeepsRows_data() {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<QString>("flood");
        QTest::newRow("raw, zero bytes") << "socket://127.0.0.1:0"
                                         << "zeros";
        QTest::newRow("RFC 2217, NOP") << "rfc2217://127.0.0.1:0"
                                       << "nop";
    }
    void floodedLineKeepsRows() {
        QFETCH(QString, listen);
        QFETCH(QString, flood);
        QTemporaryDir root;
        SimProcess network(
            {"--hours", "400", "--flood", flood, "--flood-after-block", "5", "--listen", listen});
        const CliRun run =
            runCli({"read", "--kind", "5", "--save", "--data-dir", root.path(), "--port", "COM1"},
                   network.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Линия переполнена данными: COM1"), qPrintable(run.err));
        QVERIFY2(lines(run.out).size() > 1, qPrintable(run.out));
        QCOMPARE(dataFiles(root.path()).size(), 1);
    }

    // Ctrl+C in mid-read ends the command and saves what came, on a slow line and on one that
    // floods (where the flood may end the read first).
    void interruptedReadEnds_data() {
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QList<int>>("exitCodes");
        QTest::newRow("slow line") << QStringList{"--line-rate"} << QList<int>{130};
        QTest::newRow("flood") << QStringList{"--flood", "zeros", "--flood-after-block", "5"}
                               << QList<int>{1, 130};
    }
    void interruptedReadEnds() {
        QFETCH(QStringList, line);
        QFETCH(QList<int>, exitCodes);
        QTemporaryDir root;
        SimProcess network(QStringList{"--hours", "400", "--listen", "socket://127.0.0.1:0"} +
                           line);
        const std::unique_ptr<QProcess> read =
            startCliProcess({"read", "--kind", "5", "--save", "--data-dir", root.path(),
                             "--byte-timeout", "5000", "--port", "COM1"},
                            network.path());
        const QByteArray err = stderrUntilThirdBlock(*read);
        QVERIFY2(err.contains("Блок 3 "), err.constData());
        if (const qint64 pid = read->processId(); pid > 0)
            ::kill(pid_t(pid), SIGINT);
        QVERIFY(read->waitForFinished(kTimeoutMs));
        CliRun run = cliRunOf(*read);
        run.err.prepend(QString::fromUtf8(err));
        QVERIFY2(exitCodes.contains(run.exitCode), qPrintable(run.err));
        QVERIFY2(lines(run.out).size() > 1, qPrintable(run.out));
        QCOMPARE(dataFiles(root.path()).size(), 1);
    }

    // A client that hangs up while the meter answers (a cancelled read, a pulled cable) leaves
    // the converter serving the next one.
    void clientHangingUpMidAnswer_data() { addListenRows(); }
    void clientHangingUpMidAnswer() {
        QFETCH(QString, listen);
        ServedMeter network(std::make_unique<SimulatedMeter>(
                                meterImages(Variant::R1K, kToday, 60, 240, 4242), FaultPlan{}),
                            listen, LinePace{.lineRate = true, .latencyMs = 0});
        QVERIFY(!network.port().isEmpty());
        const quint16 port = quint16(network.port().section(':', -1).toInt());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(client.waitForConnected(kTimeoutMs));
        // Every byte the meter takes is echoed, one by one at the line's pace.
        client.write(QByteArray(64, 'R'));
        QVERIFY(client.waitForReadyRead(kTimeoutMs));
        client.abort();
        const HeaderBlocks blocks =
            test::headerOnPort(*unpacedLink(), testPort(QStringLiteral("COM1"), network.port()));
        QVERIFY2(blocks.status.ok(), qPrintable(statusMessage(blocks.status).text));
        MeterHeader header;
        applyHeaderBlocks(blocks, header);
        QCOMPARE(header.meterNumber, 4242);
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral("/nonexistent/com1");
        QTest::newRow("port 0") << QStringList{"read", "--kind", "0", "--port", "socket://h:0"}
                                << none << "Неверный адрес порта: socket://h:0";
        QTest::newRow("port too big") << QStringList{"dump", "--port", "rfc2217://h:70000"} << none
                                      << "Неверный адрес порта: rfc2217://h:70000";
        QTest::newRow("other scheme") << QStringList{"current", "--port", "tcp://h:1"} << none
                                      << "Неверный адрес порта: tcp://h:1";
        QTest::newRow("mapped by KELVO_PORTS")
            << QStringList{"dump", "--port", "COM1"} << "socket://[::1:4001"
            << "Неверный адрес порта: socket://[::1:4001";
        QTest::newRow("search") << QStringList{"search"} << "socket://h"
                                << "Неверный адрес порта: socket://h";
        QTest::newRow("byte time-out too short")
            << QStringList{"dump", "--byte-timeout", "49", "--port", "COM1"} << none
            << "--byte-timeout";
        QTest::newRow("byte time-out too long")
            << QStringList{"search", "--byte-timeout", "5001"} << none << "--byte-timeout";
        QTest::newRow("byte time-out no number")
            << QStringList{"read", "--kind", "0", "--byte-timeout", "1e3", "--port", "COM1"} << none
            << "--byte-timeout";
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, com1);
        QFETCH(QString, message);
        const CliRun run = runCli(arguments, com1);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // A real converter's software: ser2net in "TCP server" mode in front of the meter's line,
    // read through in the process.
    void throughSer2net() {
        QVERIFY2(!Ser2net::program().isEmpty(),
                 "ser2net is not installed: scripts/setup installs it");
        const MeterImages images = meterImages(Variant::R2K, kToday, 5, 240, 1234);
        FaultPlan noisy;
        noisy.badEchoEvery = 6;
        noisy.corruptOnce = true;
        ServedMeter serial(std::make_unique<SimulatedMeter>(images, noisy), QString());
        QVERIFY(!serial.port().isEmpty());
        Ser2net converter(serial.port(), freePort());
        QTRY_VERIFY_WITH_TIMEOUT(!converter.running() ||
                                     listening(quint16(converter.url().section(':', -1).toInt())),
                                 kTimeoutMs);
        QVERIFY(converter.running());
        ServedMeter direct(std::make_unique<SimulatedMeter>(images, FaultPlan{}), QString());
        QVERIFY(!direct.port().isEmpty());
        const ArchiveRequest request;
        const ArchiveReading through = test::runOnPort(
            *unpacedLink(), testPort(QStringLiteral("COM1"), converter.url()), request);
        QVERIFY2(through.status.ok(), qPrintable(statusMessage(through.status).text));
        const ArchiveReading straight = test::runOnPort(
            *unpacedLink(), testPort(QStringLiteral("COM1"), direct.port()), request);
        QVERIFY2(straight.status.ok(), qPrintable(statusMessage(straight.status).text));
        QCOMPARE(int(through.records.size()), 5);
        QCOMPARE(entries(through.records), entries(straight.records));
    }
};

QTEST_GUILESS_MAIN(CliNetworkTest)
#include "test_cli_network.moc"
