// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "link/meter_link.h"
#include "link/rfc2217_backend.h"
#include "messages/status_messages.h"
#include "protocol/meter_line.h"
#include "support/port_mapping.h"
#include "support/scripted_backend.h"

using namespace kelvo;
using test::ScriptedBackend;

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)
Q_DECLARE_METATYPE(kelvo::LineSettings)

namespace {

using Bytes = std::vector<std::uint8_t>;

// The wire's bytes, restated: IAC, its verbs, and COM-PORT-OPTION (44).
constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WILL = 251, SB = 250, SE = 240, NOP = 241;
constexpr std::uint8_t COMPORT = 44;

// What the client says on opening: BINARY and SUPPRESS-GO-AHEAD both ways, COM-PORT-OPTION,
// then 2400 baud, 8 data bits, no parity, one stop bit, no flow control, DTR on, RTS on.
const Bytes kOpening{
    IAC, WILL, 0,   IAC, DO, 0,   IAC, WILL, 3,   IAC, DO,  3,  IAC, WILL, COMPORT, IAC, SB,
    44,  1,    0,   0,   9,  96,  IAC, SE,   IAC, SB,  44,  2,  8,   IAC,  SE,      IAC, SB,
    44,  3,    1,   IAC, SE, IAC, SB,  44,   4,   1,   IAC, SE, IAC, SB,   44,      5,   1,
    IAC, SE,   IAC, SB,  44, 5,   8,   IAC,  SE,  IAC, SB,  44, 5,   11,   IAC,     SE,
};

// A converter's agreement and its confirmation of each of the seven settings.
Bytes agreement() {
    Bytes wire{IAC, DO, COMPORT, IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 3, IAC, DO, 3};
    const Bytes answers[] = {{101, 0, 0, 9, 96}, {102, 8}, {103, 1}, {104, 1},
                             {105, 1},           {105, 8}, {105, 11}};
    for (const Bytes& answer : answers) {
        wire.insert(wire.end(), {IAC, SB, COMPORT});
        wire.insert(wire.end(), answer.begin(), answer.end());
        wire.insert(wire.end(), {IAC, SE});
    }
    return wire;
}

struct Rfc2217Port {
    ScriptedBackend* wire = new ScriptedBackend;
    Rfc2217Backend port{std::unique_ptr<PortBackend>(wire)};
    CancelFlag cancel;

    bool open(const Bytes& answer = agreement(), const LineSettings& line = kMeterLine) {
        wire->input.assign(answer.begin(), answer.end());
        return port.open(test::testPort(QStringLiteral("COM1")), line, cancel).opened();
    }
    // Reads until the line has nothing more.
    Bytes readAll() {
        Bytes data;
        for (Result<std::uint8_t> byte = port.read(150, cancel); byte.ok();
             byte = port.read(150, cancel))
            data.push_back(byte.value);
        return data;
    }
    Bytes writtenAfter(std::size_t from) const {
        return Bytes(wire->written.begin() + qsizetype(from), wire->written.end());
    }
};

} // namespace

class Rfc2217Test : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheMetersLine() {
        Rfc2217Port s;
        QVERIFY(s.open());
        QCOMPARE(s.wire->written, kOpening);
        const std::size_t opened = s.wire->written.size();
        s.port.close();
        QCOMPARE(s.writtenAfter(opened),
                 (Bytes{IAC, SB, COMPORT, 5, 9, IAC, SE, IAC, SB, COMPORT, 5, 12, IAC, SE}));
    }

    // Any line is set as it was given: the rate in four bytes, the most significant first, then
    // the codes of the data size, the parity and the stop size.
    void opensWithTheLineItIsGiven_data() {
        using Parity = LineSettings::Parity;
        using Stop = LineSettings::StopBits;
        QTest::addColumn<LineSettings>("line");
        QTest::addColumn<Bytes>("codes"); // the rate's four bytes, size, parity, stop size
        QTest::newRow("115200 7E2")
            << LineSettings{115200, 7, Parity::Even, Stop::Two} << Bytes{0, 1, 0xC2, 0, 7, 3, 2};
        QTest::newRow("300 5O1.5")
            << LineSettings{300, 5, Parity::Odd, Stop::OneAndHalf} << Bytes{0, 0, 1, 0x2C, 5, 2, 3};
        QTest::newRow("9600 6M1") << LineSettings{9600, 6, Parity::Mark, Stop::One}
                                  << Bytes{0, 0, 0x25, 0x80, 6, 4, 1};
        QTest::newRow("1200 8S1") << LineSettings{1200, 8, Parity::Space, Stop::One}
                                  << Bytes{0, 0, 4, 0xB0, 8, 5, 1};
    }
    void opensWithTheLineItIsGiven() {
        QFETCH(LineSettings, line);
        QFETCH(Bytes, codes);
        Rfc2217Port s;
        QVERIFY(s.open(agreement(), line));
        Bytes expected{IAC, SB, COMPORT, 1, codes[0], codes[1], codes[2], codes[3], IAC, SE};
        for (std::uint8_t command = 2; command <= 4; ++command)
            expected.insert(expected.end(),
                            {IAC, SB, COMPORT, command, codes[command + 2], IAC, SE});
        // After the five negotiations of the options.
        const auto settings = s.wire->written.begin() + 15;
        QCOMPARE(Bytes(settings, settings + qsizetype(expected.size())), expected);
    }

    // A request drops the meter's lines and raises them again on the connection it holds: the
    // converter is told so, and neither connected to again nor set up afresh.
    void linesCycleOnTheOpenConnection() {
        auto* wire = new ScriptedBackend;
        const Bytes answer = agreement();
        wire->input.assign(answer.begin(), answer.end());
        MeterLink link(std::make_unique<Rfc2217Backend>(std::unique_ptr<PortBackend>(wire)));
        QVERIFY(link.openPort(test::testPort(QStringLiteral("COM1")), kMeterLine).ok());
        const std::size_t opened = wire->written.size();
        QVERIFY(link.cycleLines().ok());
        const Bytes dropped{IAC, SB, COMPORT, 5, 9, IAC, SE, IAC, SB, COMPORT, 5, 12, IAC, SE};
        const Bytes raised{IAC, SB, COMPORT, 5, 8, IAC, SE, IAC, SB, COMPORT, 5, 11, IAC, SE};
        Bytes cycle = dropped;
        cycle.insert(cycle.end(), raised.begin(), raised.end());
        QCOMPARE(Bytes(wire->written.begin() + qsizetype(opened), wire->written.end()), cycle);
        QCOMPARE(wire->opened, QStringList{"COM1"});
    }

    // A meter block of 0xFF and its checksum 0xFF: every one doubled on the wire, single as data.
    void iacDoubledBothWays() {
        Rfc2217Port s;
        QVERIFY(s.open());
        const std::size_t opened = s.wire->written.size();
        for (int i = 0; i < 65; ++i)
            QVERIFY(s.port.write(0xFF));
        QVERIFY(s.port.write(0x41));
        Bytes doubled(130, 0xFF);
        doubled.push_back(0x41);
        QCOMPARE(s.writtenAfter(opened), doubled);

        s.wire->input.assign(doubled.begin(), doubled.end());
        Bytes block(65, 0xFF);
        block.push_back(0x41);
        QCOMPARE(s.readAll(), block);
    }

    // A command cut in two by the network: its second half completes it after a read that timed
    // out, and none of it is data.
    void commandSplitAcrossReads() {
        Rfc2217Port s;
        QVERIFY(s.open());
        s.wire->input = {0x10, IAC, SB, COMPORT, 107, 0x30};
        s.wire->late = {IAC, SE, 0x20};
        QCOMPARE(s.port.read(150, s.cancel).value, std::uint8_t(0x10));
        QCOMPARE(s.port.read(150, s.cancel).status.code(), StatusCode::NoAnswer);
        QCOMPARE(s.readAll(), Bytes{0x20});
    }

    void notificationsBetweenData() {
        Rfc2217Port s;
        QVERIFY(s.open());
        s.wire->input = {1,   IAC, SB,  COMPORT, 106, 0x60, IAC, SE,  2,   IAC, SB, COMPORT,
                         107, IAC, IAC, IAC,     SE,  3,    IAC, IAC, IAC, NOP, 4};
        QCOMPARE(s.readAll(), (Bytes{1, 2, 3, 0xFF, 4}));
    }

    // Dropping the input also asks the converter to drop its receive buffer.
    void discardPurgesTheConverter() {
        Rfc2217Port s;
        QVERIFY(s.open());
        s.wire->input = {1, 2, IAC};
        const std::size_t opened = s.wire->written.size();
        QVERIFY(s.port.discardInput(150, s.cancel));
        QCOMPARE(s.writtenAfter(opened), (Bytes{IAC, SB, COMPORT, 12, 1, IAC, SE}));
        s.wire->input = {7};
        QCOMPARE(s.readAll(), Bytes{7});
    }

    // The line could not be set: a converter without COM-PORT-OPTION is told apart from one
    // that hung up meanwhile, which says nothing about RFC 2217, so the user tries again rather
    // than reconfigures.
    void lineNotSet_data() {
        QTest::addColumn<Bytes>("answer");
        QTest::addColumn<int>("hangsUpAtRead"); // -1: stays connected
        QTest::addColumn<QString>("cause");
        const QString unsupported = QStringLiteral("сервер не поддерживает RFC 2217");
        QTest::newRow("refuses COM-PORT-OPTION") << Bytes{IAC, DONT, COMPORT} << -1 << unsupported;
        QTest::newRow("never confirms") << Bytes{IAC, DO, COMPORT} << -1 << unsupported;
        QTest::newRow("says nothing") << Bytes{} << -1 << unsupported;
        QTest::newRow("hangs up after agreeing")
            << Bytes{IAC, DO, COMPORT} << 3 << QStringLiteral("соединение разорвано");
    }
    void lineNotSet() {
        QFETCH(Bytes, answer);
        QFETCH(int, hangsUpAtRead);
        QFETCH(QString, cause);
        auto* wire = new ScriptedBackend;
        wire->input.assign(answer.begin(), answer.end());
        wire->beforeRead = [wire, hangsUpAtRead](int readIndex) {
            wire->gone = hangsUpAtRead >= 0 && readIndex >= hangsUpAtRead;
        };
        MeterLink link(std::make_unique<Rfc2217Backend>(std::unique_ptr<PortBackend>(wire)));
        const Status opened = link.openPort(test::testPort(QStringLiteral("COM1")), kMeterLine);
        QCOMPARE(opened.code(), StatusCode::PortUnavailable);
        QCOMPARE(statusMessage(opened).text,
                 QStringLiteral("Аппаратная ошибка!\nНе удалось подключиться к COM1: ") + cause);
        // The confirmations were waited for in the wire's time, not the test's.
        QVERIFY(wire->virtualMs <= 2000);
    }
};

QTEST_GUILESS_MAIN(Rfc2217Test)
#include "test_rfc2217.moc"
