/*
 * Checks the block read against a simulated meter. A Bench wires a SimulatedMeter to a
 * ScriptedBackend and hands that port to a MeterLink. readBlock is then driven while fault plans
 * corrupt checksums, spoil echoes, silence the line, cut an answer short or cancel mid-block. The
 * tests inspect the bytes the port recorded, the meter's count of blocks sent and the returned
 * status. The last two tests run readHeaderBlocks over an opened port, once through
 * SimulatedBackend and once with the sensor flags byte withheld.
 */
#include <QTest>

#include "link/meter_link.h"
#include "link/open_port.h"
#include "protocol/block_transfer.h"
#include "protocol/header_reader.h"
#include "protocol/meter_line.h"
#include "sim/simulated_backend.h"
#include "support/port_mapping.h"
#include "support/scripted_backend.h"

using namespace kelvo;
using test::ScriptedBackend;

namespace {

// A meter whose daily memory holds i at address i (mod 256).
MeterImages countingImages() {
    // The uint8 cast wraps the value, so a block read from address a holds (a + i) mod 256. For
    // example, address 4000 starts with 160.
    MeterImages images;
    for (int i = 0; i < kMemorySize; ++i)
        images.daily[i] = std::uint8_t(i);
    return images;
}

struct Bench {
    // Member order matters. meter and port are built before the body attaches them, and port
    // exists before link takes ownership of it through the unique_ptr; port stays a non-owning
    // pointer for inspection.
    explicit Bench(FaultPlan faults = {}, MeterImages images = countingImages())
        : meter(std::move(images), faults) {
        port->attach(meter);
    }
    SimulatedMeter meter;
    ScriptedBackend* port = new ScriptedBackend;
    MeterLink link{std::unique_ptr<PortBackend>(port)};

    // The command bytes the program confirmed with 'R', in order.
    std::vector<std::uint8_t> confirmedBytes() const {
        // Each byte directly followed by an 'R' in the written stream counts as confirmed. A
        // four-byte request thus gives eight writes and four entries here.
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 1; i < port->written.size(); ++i) {
            if (port->written[i] == 'R')
                bytes.push_back(port->written[i - 1]);
        }
        return bytes;
    }
};

} // namespace

class BlockTransferTest : public QObject {
    Q_OBJECT
private slots:
    void checksumVectors() {
        Block block{};
        QCOMPARE(blockChecksum(block), std::uint16_t(0x0820));
        block.fill(0xFF);
        QCOMPARE(blockChecksum(block), std::uint16_t(0x37A0));
        block.fill(0);
        block[0] = 5;
        block[1] = 3;
        block[2] = 7;
        QCOMPARE(blockChecksum(block), std::uint16_t(0x081D));
    }

    void requestOnTheWire_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        // The address goes out high byte first and is not rounded to a block boundary. For
        // example, 4000 is 0x0FA0, giving 0x0F then 0xA0.
        QTest::newRow("first record block") << 64 << 0x00 << 0x40;
        QTest::newRow("last block") << 32704 << 0x7F << 0xC0;
        QTest::newRow("not a multiple of 64") << 4000 << 0x0F << 0xA0;
    }
    void requestOnTheWire() {
        QFETCH(int, address);
        QFETCH(int, high);
        QFETCH(int, low);
        Bench b;
        Block block;
        QCOMPARE(readBlock(b.link, 0xA2, std::uint16_t(address), block).code(), StatusCode::Ok);
        const std::vector<std::uint8_t> expected{0x1E, 0xA2, std::uint8_t(high), std::uint8_t(low)};
        QCOMPARE(b.confirmedBytes(), expected);
        QCOMPARE(b.port->written.size(), std::size_t(8)); // byte, 'R' for each
        // Each data byte matches the counting image at address + i, which shows the block came
        // from the requested address.
        for (int i = 0; i < kBlockSize; ++i)
            QCOMPARE(block[i], std::uint8_t(address + i));
    }

    void corruptedBlockIsRequestedAgain() {
        FaultPlan faults;
        faults.corruptOnce = true;
        Bench b(faults);
        Block block;
        // One corrupted block makes readBlock send the whole four-byte request again. The
        // confirmed bytes therefore appear twice, and the good second block is kept.
        QCOMPARE(readBlock(b.link, 0xA2, 128, block).code(), StatusCode::Ok);
        const std::vector<std::uint8_t> twice{0x1E, 0xA2, 0x00, 0x80, 0x1E, 0xA2, 0x00, 0x80};
        QCOMPARE(b.confirmedBytes(), twice);
        QCOMPARE(block[0], std::uint8_t(128));
    }

    void badEchoesAreRepeated() {
        FaultPlan faults;
        faults.badEchoEvery = 3;
        Bench b(faults);
        Block block;
        QCOMPARE(readBlock(b.link, 0xA2, 64, block).code(), StatusCode::Ok);
        QCOMPARE(block[0], std::uint8_t(64));
    }

    void checksumRepetitionsAreBounded() {
        FaultPlan faults;
        faults.corruptAlways = true;
        Bench b(faults);
        Block block;
        // With every block corrupted, the read stops after kMaxBlockRequests blocks and reports
        // NoAnswer rather than asking forever.
        QCOMPARE(readBlock(b.link, 0xA2, 64, block).code(), StatusCode::NoAnswer);
        QCOMPARE(b.meter.blocksSent(), kMaxBlockRequests);
        // What the last try received is still there to be shown.
        QCOMPARE(block[1], std::uint8_t(65));
    }

    void silentLineFailsAtTheOpeningByte() {
        FaultPlan faults;
        faults.silent = true;
        Bench b(faults);
        Block block;
        block.fill(0x55);
        QCOMPARE(readBlock(b.link, 0xA0, 0, block).code(), StatusCode::NoAnswer);
        // On a silent line, link quality drops to -200 and the port sees exactly 60 writes. The
        // block that was prefilled with 0x55 comes back cleared.
        QCOMPARE(b.link.linkQuality(), -200);
        QCOMPARE(b.port->written.size(), std::size_t(60));
        QCOMPARE(block, Block{});
    }

    void meterStoppingInMidBlockIsAskedAgain() {
        Bench b;
        // The first answer stops after ten data bytes.
        bool cut = false;
        auto feed = b.port->onWrite;
        b.port->onWrite = [&](std::uint8_t byte) {
            feed(byte);
            // 66 queued bytes mark a whole answer; cutting it to ten bytes once leaves a short
            // answer. The read still succeeds, and the meter is asked again, so it sends two
            // blocks.
            if (!cut && b.port->input.size() == 66) {
                b.port->input.resize(10);
                cut = true;
            }
        };
        Block block;
        QCOMPARE(readBlock(b.link, 0xA2, 64, block).code(), StatusCode::Ok);
        QVERIFY(cut);
        QCOMPARE(b.meter.blocksSent(), 2);
    }

    void lateEchoDoesNotShiftLaterExchanges() {
        Bench b;
        // The echo of the very first byte comes after its time limit.
        b.port->attach(b.meter, 0);
        Block block;
        QCOMPARE(readBlock(b.link, 0xA2, 64, block).code(), StatusCode::Ok);
        QCOMPARE(block[0], std::uint8_t(64));
        // The second read must end with 128 + 63 = 191, showing the late echo was not taken as
        // part of a later answer.
        QCOMPARE(readBlock(b.link, 0xA2, 128, block).code(), StatusCode::Ok);
        QCOMPARE(block[63], std::uint8_t(191));
    }

    void cancelInMidBlockEndsAtOnce() {
        Bench b;
        // Four echoes, then data: cancel after the 20th data byte.
        b.port->beforeRead = [&](int index) {
            // Reads 0 to 3 are the request echoes. The cancel set before read 24 still lets that
            // read finish, giving 25 reads, with no checksum read and no new request.
            if (index == 4 + 20)
                b.link.requestCancel();
        };
        Block block;
        QCOMPARE(readBlock(b.link, 0xA2, 64, block).code(), StatusCode::Cancelled);
        QCOMPARE(b.port->reads, 4 + 21); // no checksum read, no repetition
        QCOMPARE(b.meter.blocksSent(), 1);
    }

    void cancelBeforeRequestSendsNothing() {
        Bench b;
        b.link.requestCancel();
        Block block;
        QCOMPARE(readBlock(b.link, 0xA2, 64, block).code(), StatusCode::Cancelled);
        QVERIFY(b.port->written.empty());
    }

    void headerConversation() {
        MeterImages images = countingImages();
        images.hourly.assign(kMemorySize, 0);
        // Byte 62 of the hourly image shows up at 64 + 62 in dumpBytes, while byte 5 comes from
        // the counting daily image. So the dump's second 64 bytes come from hourly memory.
        images.hourly[62] = 0xAA;
        FaultPlan faults;
        faults.sensorFlags = 3;
        auto meter = std::make_shared<SimulatedMeter>(images, faults);
        MeterLink link(std::make_unique<SimulatedBackend>(meter));
        const OpenPort port(link, test::testPort(QStringLiteral("COM1")), kMeterLine);
        const HeaderBlocks blocks = readHeaderBlocks(link);
        QCOMPARE(blocks.status.code(), StatusCode::Ok);
        QCOMPARE(blocks.dumpBytes[5], std::uint8_t(5));
        QCOMPARE(blocks.dumpBytes[64 + 62], std::uint8_t(0xAA));
        QVERIFY(blocks.sensorFlagsRead);
        QCOMPARE(blocks.sensorFlags, std::uint8_t(3));
    }

    void sensorFlagsThatNeverCameAreNotTaken() {
        ScriptedBackend* port = new ScriptedBackend;
        SimulatedMeter meter(countingImages(), {});
        // The meter answers everything but the flags byte itself.
        port->onWrite = [&](std::uint8_t byte) {
            std::vector<std::uint8_t> answer;
            meter.receive(byte, answer);
            // Only a one-byte answer to 0x01 is dropped. readHeaderBlocks still returns Ok and
            // marks the flags as not read, rather than taking a byte that never came.
            if (byte != 0x01 || answer.size() != 1)
                port->input.insert(port->input.end(), answer.begin(), answer.end());
        };
        MeterLink link{std::unique_ptr<PortBackend>(port)};
        const OpenPort open(link, test::testPort(QStringLiteral("COM1")), kMeterLine);
        const HeaderBlocks blocks = readHeaderBlocks(link);
        QCOMPARE(blocks.status.code(), StatusCode::Ok);
        QVERIFY(!blocks.sensorFlagsRead);
    }
};

QTEST_GUILESS_MAIN(BlockTransferTest)
#include "test_block_transfer.moc"
