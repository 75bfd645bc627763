// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "support/sim_process.h"

using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 120000;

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

class CliNetworkTest : public QObject {
    Q_OBJECT

    static void addListenRows() {
        QTest::addColumn<QString>("listen");
        QTest::newRow("raw") << "socket://127.0.0.1:0";
        QTest::newRow("RFC 2217") << "rfc2217://127.0.0.1:0";
    }

private slots:
    // The same records through a converter in either mode as through a serial line, for every
    // variant and archive kind, with and without a noisy line.
    void sameRecordsAsSerial_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("faults");
        const QStringList noisy{"--bad-echo-every", "6", "--corrupt-once"};
        const QStringList kinds[] = {
            {"--kind", "0"},
            {"--kind", "1", "--today", "03.12.2026"},
            {"--kind", "2", "--from", "10.12.2026", "--to", "11.12.2026", "--today", "12.12.2026"},
            {"--kind", "5"},
        };
        int row = 0;
        for (const char* variant : {"R1K", "R2K", "R3K"}) {
            for (const QStringList& kind : kinds) {
                const bool faulty = row++ % 2 == 1;
                QTest::addRow("%s %s%s", variant, qPrintable(kind.join(' ')),
                              faulty ? ", noisy" : "")
                    << variant << kind << (faulty ? noisy : QStringList());
            }
        }
    }
    void sameRecordsAsSerial() {
        QFETCH(QString, variant);
        QFETCH(QStringList, read);
        QFETCH(QStringList, faults);
        const QStringList meter = QStringList{"--variant", variant, "--today", "12.12.2026",
                                              "--days",    "5",     "--hours", "3"} +
                                  faults;
        SimProcess serial(meter);
        SimProcess raw(meter + QStringList{"--listen", "socket://127.0.0.1:0"});
        SimProcess rfc2217(meter + QStringList{"--listen", "rfc2217://127.0.0.1:0"});
        QVERIFY(raw.path().startsWith("socket://127.0.0.1:"));
        QVERIFY(rfc2217.path().startsWith("rfc2217://127.0.0.1:"));
        // Three reads and three simulators share the machine with whatever else runs: a byte
        // late under load must not pass for a silent line.
        const QStringList command =
            QStringList{"read"} + read + QStringList{"--byte-timeout", "3000", "--port", "COM1"};
        const std::vector<CliRun> runs = runClisAtOnce(
            {{command, serial.path()}, {command, raw.path()}, {command, rfc2217.path()}});
        QCOMPARE(runs[0].exitCode, 0);
        QVERIFY(lines(runs[0].out).size() > 1);
        for (std::size_t i = 1; i < runs.size(); ++i) {
            QVERIFY2(runs[i].exitCode == 0, qPrintable(runs[i].err));
            QCOMPARE(runs[i].out, runs[0].out);
        }
    }

    // A converter is connected to once per request, in either mode: for the header and the
    // whole archive, for the header and the days since the last stored read, for the header
    // alone, for a search's try of the port.
    void oneConnectionPerRequest_data() {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<bool>("earlierRead"); // saved in the data folder before the command
        const QStringList sinceLast{"read",       "--since-last", "--today",
                                    "12.12.2026", "--port",       "COM1"};
        for (const char* listen : {"socket://127.0.0.1:0", "rfc2217://127.0.0.1:0"}) {
            const QByteArray mode = QByteArray(listen).split(':').first();
            QTest::addRow("%s, read --kind 0", mode.constData())
                << listen << QStringList{"read", "--kind", "0", "--port", "COM1"} << false;
            QTest::addRow("%s, read --since-last", mode.constData()) << listen << sinceLast << true;
            QTest::addRow("%s, current", mode.constData())
                << listen << QStringList{"current", "--port", "COM1"} << false;
            QTest::addRow("%s, search", mode.constData())
                << listen << QStringList{"search"} << false;
        }
    }
    void oneConnectionPerRequest() {
        QFETCH(QString, listen);
        QFETCH(QStringList, command);
        QFETCH(bool, earlierRead);
        const QStringList meter{"--today", "12.12.2026", "--days", "5", "--number", "4242"};
        // The default data folder, KELDATA, is made here.
        QTemporaryDir folder;
        if (earlierRead) {
            SimProcess serial(meter);
            const CliRun saved = runCli({"read", "--kind", "0", "--save", "--port", "COM1"},
                                        serial.path(), folder.path());
            QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
        }
        SimProcess network(meter + QStringList{"--listen", listen});
        const CliRun run = runCli(command, network.path(), folder.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // A read since the last one took the days since the stored read, not the whole archive.
        QVERIFY2(!run.err.contains("весь архив"), qPrintable(run.err));
        QCOMPARE(network.stop(), QStringLiteral("Подключение 1\n"));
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
    // shown and saved.
    void droppedConnectionKeepsRows_data() { addListenRows(); }
    void droppedConnectionKeepsRows() {
        QFETCH(QString, listen);
        QTemporaryDir root;
        SimProcess network({"--hours", "400", "--line-rate", "--listen", listen});
        const std::unique_ptr<QProcess> read = startCliProcess(
            {"read", "--kind", "5", "--save", "--data-dir", root.path(), "--port", "COM1"},
            network.path());
        read->setReadChannel(QProcess::StandardError);
        // Progress lines come once blocks of the archive arrive.
        QByteArray err;
        while (!err.contains("Блок 3 ") && read->waitForReadyRead(kTimeoutMs))
            err += read->readAllStandardError();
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

    // A client that hangs up while the meter answers (a cancelled read, a pulled cable) leaves
    // the converter serving the next one.
    void clientHangingUpMidAnswer_data() { addListenRows(); }
    void clientHangingUpMidAnswer() {
        QFETCH(QString, listen);
        SimProcess network({"--number", "4242", "--line-rate", "--listen", listen});
        const quint16 port = quint16(network.path().section(':', -1).toInt());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(client.waitForConnected(kTimeoutMs));
        // Every byte the meter takes is echoed, one by one at the line's pace.
        client.write(QByteArray(64, 'R'));
        QVERIFY(client.waitForReadyRead(kTimeoutMs));
        client.abort();
        const CliRun run = runCli({"current", "--port", network.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains("meterNumber\t4242\n"), qPrintable(run.out));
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

    // A real converter's software: ser2net in "TCP server" mode in front of the meter's line.
    void throughSer2net() {
        QVERIFY2(!Ser2net::program().isEmpty(),
                 "ser2net is not installed: scripts/setup installs it");
        SimProcess serial({"--variant", "R2K", "--today", "12.12.2026", "--days", "5",
                           "--bad-echo-every", "6", "--corrupt-once"});
        Ser2net converter(serial.path(), freePort());
        QTRY_VERIFY_WITH_TIMEOUT(!converter.running() ||
                                     listening(quint16(converter.url().section(':', -1).toInt())),
                                 kTimeoutMs);
        QVERIFY(converter.running());
        SimProcess direct({"--variant", "R2K", "--today", "12.12.2026", "--days", "5"});
        const std::vector<CliRun> runs =
            runClisAtOnce({{{"read", "--kind", "0", "--port", "COM1"}, converter.url()},
                           {{"read", "--kind", "0", "--port", "COM1"}, direct.path()}});
        QCOMPARE(runs[0].exitCode, 0);
        QCOMPARE(lines(runs[0].out).size(), 6);
        QCOMPARE(runs[0].out, runs[1].out);
    }
};

QTEST_GUILESS_MAIN(CliNetworkTest)
#include "test_cli_network.moc"
