// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include "link/any_port_backend.h"
#include "link/meter_link.h"
#include "link/network_port_backend.h"
#include "link/open_port.h"
#include "link/port_address.h"
#include "link/rfc2217_backend.h"
#include "link/serial_port_backend.h"
#include "messages/status_messages.h"
#include "protocol/header_reader.h"
#include "protocol/meter_line.h"
#include "sim/meter_images.h"
#include "sim/network_meter.h"
#include "support/port_mapping.h"

using namespace kelvo;

// Registers PortAddress::Kind so it can be a QTest data column.
Q_DECLARE_METATYPE(kelvo::PortAddress::Kind)

namespace {

// A socket that fails to connect as a network would, with no network: an unknown host, or a
// converter that never answers.
class FailingSocket : public QTcpSocket {
public:
    // Stores the socket error to report, or SocketTimeoutError to mean the connection never
    // finishes.
    explicit FailingSocket(SocketError error) : error_(error) {}
    void connectToHost(const QString& /*host*/, quint16 /*port*/, OpenMode /*mode*/,
                       NetworkLayerProtocol /*protocol*/) override {
        // Entering host lookup makes the connection look started, the way a real socket would.
        setSocketState(HostLookupState);
        // A time-out never reports anything, so only the backend's connect limit or a cancel can
        // end the wait.
        if (error_ == SocketTimeoutError)
            return;
        // As a lookup does, the failure comes later from the event loop.
        QTimer::singleShot(0, this, [this] {
            setSocketState(UnconnectedState);
            setSocketError(error_);
            emit errorOccurred(error_);
        });
    }

private:
    SocketError error_;
};

// A link whose network ports connect through sockets that fail with `error`.
std::unique_ptr<MeterLink> linkFailingWith(QAbstractSocket::SocketError error, int limitMs) {
    // Each call builds a new NetworkPortBackend. Raw TCP and RFC 2217 ports each get one, so both
    // fail the same way and share the connect limit limitMs.
    const auto network = [error, limitMs] {
        return std::make_unique<NetworkPortBackend>(
            [error] { return std::make_unique<FailingSocket>(error); },
            LinkLimits{.connectMs = limitMs});
    };
    return std::make_unique<MeterLink>(
        std::make_unique<AnyPortBackend>(std::make_unique<SerialPortBackend>(), network(),
                                         std::make_unique<Rfc2217Backend>(network())));
}

// A loopback port that nobody listens on: it was free a moment ago.
quint16 closedPort() {
    // The server is destroyed on return, so the port it was given has no listener afterwards.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

class NetworkPortTest : public QObject {
    Q_OBJECT
private slots:
    // Invalid rows still supply Device, "" and 0, but addresses() returns before comparing them.
    // The rows show the rules. The scheme ignores case, the port runs 1..65535 with at most five
    // digits, and IPv6 hosts need brackets and no zone. The host is kept as typed, blanks around
    // the text are trimmed, and user, query or path parts are rejected.
    void addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<PortAddress::Kind>("kind");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        using K = PortAddress::Kind;
        QTest::newRow("device") << "/dev/ttyUSB0" << true << K::Device << "" << 0;
        QTest::newRow("raw, IPv4")
            << "socket://10.0.0.7:4001" << true << K::RawTcp << "10.0.0.7" << 4001;
        QTest::newRow("rfc2217, name") << "rfc2217://conv-3.example.net:2217" << true << K::Rfc2217
                                       << "conv-3.example.net" << 2217;
        QTest::newRow("IPv6") << "socket://[fe80::1]:1" << true << K::RawTcp << "fe80::1" << 1;
        QTest::newRow("highest port") << "SOCKET://h:65535" << true << K::RawTcp << "h" << 65535;
        QTest::newRow("port 0") << "socket://h:0" << false << K::Device << "" << 0;
        QTest::newRow("port too big") << "socket://h:65536" << false << K::Device << "" << 0;
        QTest::newRow("no port") << "socket://h" << false << K::Device << "" << 0;
        QTest::newRow("no host") << "socket://:4001" << false << K::Device << "" << 0;
        QTest::newRow("other scheme") << "telnet://h:23" << false << K::Device << "" << 0;
        QTest::newRow("IPv6 unbracketed") << "socket://::1:4001" << false << K::Device << "" << 0;
        QTest::newRow("bad IPv6") << "socket://[1::2::3]:4001" << false << K::Device << "" << 0;
        QTest::newRow("path after port") << "socket://h:1/x" << false << K::Device << "" << 0;
        QTest::newRow("bad host") << "socket://a_b:1" << false << K::Device << "" << 0;
        // The host as the user wrote it, not as a URL library would rewrite it.
        QTest::newRow("name in capitals")
            << "socket://Conv-3.LAN:4001" << true << K::RawTcp << "Conv-3.LAN" << 4001;
        QTest::newRow("short IPv4") << "socket://10.1:4001" << true << K::RawTcp << "10.1" << 4001;
        QTest::newRow("IPv4 in IPv6") << "rfc2217://[::ffff:10.0.0.7]:2217" << true << K::Rfc2217
                                      << "::ffff:10.0.0.7" << 2217;
        // 000080 is rejected for its six digits, even though the value fits.
        QTest::newRow("six digits of port") << "socket://h:000080" << false << K::Device << "" << 0;
        QTest::newRow("user") << "socket://u@h:1" << false << K::Device << "" << 0;
        QTest::newRow("query") << "socket://h:1?x" << false << K::Device << "" << 0;
        QTest::newRow("slash after port") << "socket://h:1/" << false << K::Device << "" << 0;
        QTest::newRow("IPv6 zone")
            << "socket://[fe80::1%25eth0]:1" << false << K::Device << "" << 0;
        QTest::newRow("label ends in a hyphen")
            << "socket://a-.b:1" << false << K::Device << "" << 0;
        QTest::newRow("blanks around") << "  socket://h:1 " << true << K::RawTcp << "h" << 1;
    }
    void addresses() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(PortAddress::Kind, kind);
        QFETCH(QString, host);
        QFETCH(int, port);
        const std::optional<PortAddress> address = parsePortAddress(text);
        QCOMPARE(address.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(address->kind, kind);
        QCOMPARE(address->host, host);
        QCOMPARE(int(address->port), port);
        // hostAndPort() must rebuild the typed tail exactly, so an IPv6 host comes back inside its
        // brackets.
        if (kind != PortAddress::Kind::Device)
            QVERIFY(text.trimmed().endsWith(address->hostAndPort()));
    }

    // Each failure to connect is the port's unavailability, with its cause in the one message.
    void connectFailures_data() {
        QTest::addColumn<QAbstractSocket::SocketError>("error");
        QTest::addColumn<QString>("line");
        QTest::newRow("unknown host") << QAbstractSocket::HostNotFoundError
                                      << "Не удалось подключиться к COM1: адрес не найден";
        QTest::newRow("never completes") << QAbstractSocket::SocketTimeoutError
                                         << "Не удалось подключиться к COM1: нет ответа за 5 с";
        QTest::newRow("network unreachable")
            << QAbstractSocket::NetworkError << "Не удалось подключиться к COM1: сеть недоступна";
        QTest::newRow("anything else")
            << QAbstractSocket::SslInternalError << "Не удалось подключиться к COM1: ошибка сети";
    }
    void connectFailures() {
        QFETCH(QAbstractSocket::SocketError, error);
        QFETCH(QString, line);
        // The time limit cut short: the test waits for the limit, not for five seconds.
        const auto link = linkFailingWith(error, 200);
        // connecting carries the host and port being dialled, without the scheme.
        QSignalSpy connecting(link.get(), &MeterLink::connecting);
        const Status opened = link->openPort(
            test::testPort("COM1", QStringLiteral("socket://meter.invalid:4001")), kMeterLine);
        QCOMPARE(opened.code(), StatusCode::PortUnavailable);
        QCOMPARE(portFailureLine(opened), line);
        QCOMPARE(statusMessage(opened).text, QStringLiteral("Аппаратная ошибка!\n") + line);
        QCOMPARE(connecting.value(0).value(0).toString(), QStringLiteral("meter.invalid:4001"));
    }

    // The user's "Отмена" ends a connection that would take its whole time limit, at once.
    void cancelEndsConnecting() {
        // The socket never connects and the limit is ten minutes. The zero-delay cancel only runs
        // if openPort processes events while it waits, and returning Cancelled shows that it does.
        const auto link = linkFailingWith(QAbstractSocket::SocketTimeoutError, 600000);
        QTimer::singleShot(0, link.get(), [&] { link->requestCancel(); });
        QCOMPARE(link->openPort(test::testPort("COM1", QStringLiteral("socket://192.0.2.1:4001")),
                                kMeterLine)
                     .code(),
                 StatusCode::Cancelled);
    }

    void refusedConnection() {
        const QString url = QStringLiteral("socket://127.0.0.1:%1").arg(closedPort());
        // A default AnyPortBackend dials real sockets. A port given by name is reported by that
        // name, and a URL given directly is reported as the URL itself.
        MeterLink link(std::make_unique<AnyPortBackend>());
        const Status viaCom = link.openPort(test::testPort("COM1", url), kMeterLine);
        QCOMPARE(viaCom.code(), StatusCode::PortUnavailable);
        QCOMPARE(portFailureLine(viaCom), "Не удалось подключиться к COM1: соединение отвергнуто");
        QCOMPARE(portFailureLine(link.openPort(test::testPort(url), kMeterLine)),
                 QStringLiteral("Не удалось подключиться к %1: соединение отвергнуто").arg(url));
    }

    // A read over the network reads what the meter holds, at the network's byte time-out; a
    // connection the far end closes is the port lost, with the blocks that came.
    void readAndLostConnection_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("hangUpAfter");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("override");
        QTest::addColumn<int>("byteTimeout");
        for (const char* url : {"socket://127.0.0.1:0", "rfc2217://127.0.0.1:0"}) {
            QTest::addRow("%s, whole header", url) << url << -1 << 0 << 0 << 500;
            QTest::addRow("%s, chosen for the port", url) << url << -1 << 900 << 0 << 900;
            QTest::addRow("%s, the command's own", url) << url << -1 << 900 << 70 << 70;
            QTest::addRow("%s, closed after a block", url) << url << 1 << 0 << 0 << 500;
        }
    }
    void readAndLostConnection() {
        QFETCH(QString, url);
        QFETCH(int, hangUpAfter);
        QFETCH(int, chosen);
        QFETCH(int, override);
        QFETCH(int, byteTimeout);
        FaultPlan faults;
        faults.hangUpAfterBlocks = hangUpAfter;
        // The simulated meter holds generated images and hangs up as the fault plan says.
        NetworkMeter meter(std::make_unique<SimulatedMeter>(generateMeterImages({}), faults), {});
        QString error;
        QVERIFY2(meter.start(*parseListenAddress(url), error), qPrintable(error));
        // COM1 maps to the URL the meter actually bound, which carries its chosen port.
        PortTable ports = test::testPorts(meter.url());
        if (chosen > 0)
            ports.setChosenByteTimeouts({{"COM1", chosen}});
        MeterLink link(std::make_unique<AnyPortBackend>());
        // An override of 0 leaves the chosen or default time-out in force, as the rows expect.
        link.setByteTimeoutOverride(override);
        int blocksCame = 0;
        const OpenPort port(link, ports.resolve(QStringLiteral("COM1")), kMeterLine);
        QVERIFY(port.status().ok());
        // The callback counts each header block as it arrives, so blocks that came before a
        // hang-up are still counted.
        const HeaderBlocks blocks = readHeaderBlocks(link, [&](const DumpBytes&) { ++blocksCame; });
        QCOMPARE(link.byteTimeoutMs(), byteTimeout);
        if (hangUpAfter < 0) {
            QVERIFY2(blocks.status.ok(), qPrintable(statusMessage(blocks.status).text));
            // A whole header arrives as exactly two blocks.
            QCOMPARE(blocksCame, 2);
            return;
        }
        QCOMPARE(blocks.status.code(), StatusCode::PortLost);
        QCOMPARE(statusMessage(blocks.status).text,
                 QStringLiteral("Связь с портом COM1 потеряна: соединение разорвано."));
    }
};

QTEST_GUILESS_MAIN(NetworkPortTest)
#include "test_network_port.moc"
