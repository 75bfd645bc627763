/*
 * Checks the simulated meter twice over: the daily and hourly memory images it is built from, and
 * how it answers on the line. Tests drive a MeterLink either over an in-process SimulatedBackend
 * or over a SerialPortBackend on a pseudo-terminal that PtyMeter feeds. FaultPlan fields set what
 * the meter does wrong or reports, such as a foreign identity, silence after some blocks, bad
 * echoes or one corrupted answer. Each link is opened with kMeterLine before any block is read.
 */
#include <QTest>

#include "link/meter_link.h"
#include "link/open_port.h"
#include "link/serial_port_backend.h"
#include "protocol/confirmed_send.h"
#include "protocol/header_reader.h"
#include "protocol/meter_line.h"
#include "protocol/record_decoder.h"
#include "sim/pty_meter.h"
#include "sim/simulated_backend.h"
#include "support/meter_images.h"
#include "support/port_mapping.h"

using namespace kelvo;

namespace {

// A fixed day keeps the generated archives and the expected date texts the same on every run.
const QDate kToday(2026, 12, 12);

// Defaults of 40 days and 50 hours match the offsets checked below, and meter number 4321 is what
// the header check expects.
MeterImages images(Variant variant, int days = 40, int hours = 50) {
    return test::meterImages(variant, kToday, days, hours, 4321, QTime(12, 30));
}

// Decodes the record that starts at a byte offset of an image; the caller keeps that offset inside
// the image.
ArchiveRecord recordAt(const std::vector<std::uint8_t>& memory, int address, Variant variant) {
    ArchiveRecord record;
    decodeRecord(memory.data() + address, variant, record);
    return record;
}

} // namespace

class SimulatedMeterTest : public QObject {
    Q_OBJECT
private slots:
    void generatedArchive_data() {
        QTest::addColumn<Variant>("variant");
        QTest::newRow("R1K") << Variant::R1K;
        QTest::newRow("R2K") << Variant::R2K;
        QTest::newRow("R3K") << Variant::R3K;
    }
    void generatedArchive() {
        QFETCH(Variant, variant);
        const MeterImages m = images(variant);
        Block daily0;
        std::copy_n(m.daily.begin(), kBlockSize, daily0.begin());
        // Records follow the first 64-byte block and are 32 bytes apart, so 40 days end at 64 + 32
        // * 40 = 1344.
        const int pointer = archivePointer(daily0);
        QCOMPARE(pointer, 64 + 32 * 40);
        // The newest daily record is today's and lies just below the pointer; then the end.
        QCOMPARE(recordAt(m.daily, pointer - 32, variant).dateText, QStringLiteral("12.12.2026"));
        QCOMPARE(recordAt(m.daily, pointer - 64, variant).dateText, QStringLiteral("11.12.2026"));
        // Forty days ending on 12.12.2026 begin on 03.11.2026, and the oldest record sits first,
        // at offset 64.
        QCOMPARE(recordAt(m.daily, 64, variant).dateText, QStringLiteral("03.11.2026"));
        // The byte at the pointer reads 0xFF, so nothing is written past the newest record.
        QCOMPARE(m.daily[pointer], std::uint8_t(0xFF));

        // Rising totals, plausible temperatures, one record an hour.
        const ArchiveRecord first = recordAt(m.hourly, 64, variant);
        // The 50th hourly record has index 49; its status byte holds the hour, 11 here, against 10
        // for the first record two days earlier.
        const ArchiveRecord last = recordAt(m.hourly, 64 + 32 * 49, variant);
        QCOMPARE(int(last.statusByte), 11);
        QCOMPARE(last.dateText, QStringLiteral("12.12.2026"));
        QCOMPARE(int(first.statusByte), 10);
        QCOMPARE(first.dateText, QStringLiteral("10.12.2026"));
        QVERIFY(last.heat1 > first.heat1);
        QVERIFY(last.volume1 > first.volume1);
        QVERIFY(last.temp1 > 20 && last.temp1 < 100);
        QVERIFY(last.temp2 > 10 && last.temp2 < last.temp1);
        QVERIFY(last.batteryVolts > 3.5 && last.batteryVolts < 3.7);
        // 0xFF directly after the 50th hourly record marks where the data ends.
        QCOMPARE(m.hourly[64 + 32 * 50], std::uint8_t(0xFF));

        Block header;
        std::copy_n(m.hourly.begin(), kBlockSize, header.begin());
        MeterHeader h;
        decodeHeaderBlock(header, h);
        QCOMPARE(h.variant, variant);
        QCOMPARE(h.meterNumber, 4321);
        QVERIFY(h.heat1 >= last.heat1);
        // Forty days of 24 hours come to 960, so the header's hours must exceed that.
        QVERIFY(h.operatingHours > 24 * 40);
    }

    // A 64-byte read at 32767 takes the last byte, then bytes 0 to 62, so block[63] holds image
    // byte 62.
    void addressesWrapPastTheEnd() {
        MeterImages m;
        m.daily[32767] = 0x11;
        m.daily[0] = 0x22;
        m.daily[62] = 0x33;
        auto meter = std::make_shared<SimulatedMeter>(m, FaultPlan{});
        MeterLink link(std::make_unique<SimulatedBackend>(meter));
        QVERIFY(link.openPort(test::testPort(QStringLiteral("COM1")), kMeterLine).ok());
        Block block;
        QCOMPARE(readBlock(link, 0xA2, 32767, block).code(), StatusCode::Ok);
        QCOMPARE(block[0], std::uint8_t(0x11));
        QCOMPARE(block[1], std::uint8_t(0x22));
        QCOMPARE(block[63], std::uint8_t(0x33));
    }

    void identification() {
        // Runs once with each identity; the byte after a confirmed 'X' is 'X' only when the
        // identity is not foreign.
        for (bool foreign : {false, true}) {
            FaultPlan faults;
            faults.foreignIdentity = foreign;
            auto meter = std::make_shared<SimulatedMeter>(MeterImages{}, faults);
            MeterLink link(std::make_unique<SimulatedBackend>(meter));
            QVERIFY(link.openPort(test::testPort(QStringLiteral("COM1")), kMeterLine).ok());
            QVERIFY(sendConfirmed(link, 'X').ok());
            QCOMPARE(link.readByte().value == 'X', !foreign);
        }
    }

    void goesSilentAfterBlocks() {
        FaultPlan faults;
        // With two blocks allowed, the first two reads succeed and the third gets NoAnswer.
        faults.silentAfterBlocks = 2;
        auto meter = std::make_shared<SimulatedMeter>(images(Variant::R1K), faults);
        MeterLink link(std::make_unique<SimulatedBackend>(meter));
        QVERIFY(link.openPort(test::testPort(QStringLiteral("COM1")), kMeterLine).ok());
        Block block;
        QCOMPARE(readBlock(link, 0xA2, 64, block).code(), StatusCode::Ok);
        QCOMPARE(readBlock(link, 0xA2, 128, block).code(), StatusCode::Ok);
        QCOMPARE(readBlock(link, 0xA2, 192, block).code(), StatusCode::NoAnswer);
    }

    // The whole road through a real serial port object on a pseudo-terminal.
    void throughSerialPortOnPseudoTerminal() {
        FaultPlan faults;
        faults.badEchoEvery = 5;
        faults.corruptOnce = true;
        faults.sensorFlags = 2;
        const MeterImages m = images(Variant::R2K);
        PtyMeter pty(std::make_unique<SimulatedMeter>(m, faults), false);
        QString error;
        QVERIFY2(pty.start(error), qPrintable(error));

        MeterLink link(std::make_unique<SerialPortBackend>());
        HeaderBlocks blocks;
        {
            const OpenPort port(link, test::testPort(pty.slavePath()), kMeterLine);
            QVERIFY(port.status().ok());
            blocks = readHeaderBlocks(link);
        }
        QCOMPARE(blocks.status.code(), StatusCode::Ok);
        // Despite a bad echo every fifth byte and one corrupted answer, the dump holds exactly the
        // first 64 bytes of the daily image, then of the hourly image.
        QVERIFY(std::equal(m.daily.begin(), m.daily.begin() + 64, blocks.dumpBytes.begin()));
        QVERIFY(std::equal(m.hourly.begin(), m.hourly.begin() + 64, blocks.dumpBytes.begin() + 64));
        QVERIFY(blocks.sensorFlagsRead);
        QCOMPARE(blocks.sensorFlags, std::uint8_t(2));

        QVERIFY(link.openPort(test::testPort(pty.slavePath()), kMeterLine).ok());
        Block block;
        // Selector 0xA0 at address 64 returns hourly image bytes 64 to 127, as the comparison
        // shows.
        QCOMPARE(readBlock(link, 0xA0, 64, block).code(), StatusCode::Ok);
        QVERIFY(std::equal(block.begin(), block.end(), m.hourly.begin() + 64));
        link.closePort();
    }
};

QTEST_GUILESS_MAIN(SimulatedMeterTest)
#include "test_simulated_meter.moc"
