/*
 * Checks the meter's number format and the decoding of 32-byte archive records and header blocks
 * against bytes built by hand. rawRecord fills a record with a fixed date, status byte and ambient
 * byte, and each test then overwrites the offsets it needs. decoded runs decodeRecord for one
 * variant, or for none, into a fresh ArchiveRecord. The expected values in each test come from the
 * bytes set there, so changing an offset or a byte changes the result the test expects. The header
 * test presets sentinel values so that it can show which fields decodeHeaderBlock leaves alone.
 */
#include <array>

#include <QTest>

#include "protocol/header_reader.h"
#include "protocol/meter_float.h"
#include "protocol/record_decoder.h"

using namespace kelvo;

namespace {

using Raw = std::array<std::uint8_t, 32>;

// Bytes 0, 1 and 2 are the day, the month and the year after 2000, and byte 3 is the status, as
// "05.03.2007" and statusByte 7 in r1kRecord show. Byte 30 holds the ambient temperature offset by
// 103, so 103 reads as 0, 113 as 10 and 255 as 152. Pairs given later overwrite these defaults,
// byte 30 and byte 3 included.
Raw rawRecord(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    Raw raw{};
    raw[0] = 5; // 05.03.2007, 7 o'clock
    raw[1] = 3;
    raw[2] = 7;
    raw[3] = 7;
    raw[30] = 103; // 0 degrees
    for (auto [offset, value] : bytes)
        raw[offset] = value;
    return raw;
}

// The record starts as a default ArchiveRecord, so any field the decoder does not write keeps its
// default; std::nullopt stands for an unknown variant.
ArchiveRecord decoded(const Raw& raw, std::optional<Variant> variant) {
    ArchiveRecord record;
    decodeRecord(raw.data(), variant, record);
    return record;
}

} // namespace

class DecodingTest : public QObject {
    Q_OBJECT
private slots:
    // With a zero mantissa, exponent 0x27 gives 1 and 0x25 gives 0.25, so each step doubles the
    // value. The top bit of m0 is the sign, and the bits under it follow an implied leading one.
    // So 0x2A with 0x70 gives 8 × 1.875 = 15, and 0x2E with 0x48 gives 128 × 1.5625 = 200.
    // Exponent 100 gives 2 to the 61st. Exponent 0, exponent 101 or above, and a set sign bit all
    // give 0.
    void meterFloatWorkedExamples_data() {
        QTest::addColumn<int>("exponent");
        QTest::addColumn<int>("m0");
        QTest::addColumn<int>("m1");
        QTest::addColumn<int>("m2");
        QTest::addColumn<double>("value");
        QTest::newRow("one") << 0x27 << 0 << 0 << 0 << 1.0;
        QTest::newRow("quarter") << 0x25 << 0 << 0 << 0 << 0.25;
        QTest::newRow("fifteen, 3-byte") << 0x2A << 0x70 << 0 << 0 << 15.0;
        QTest::newRow("two hundred") << 0x2E << 0x48 << 0 << 0 << 200.0;
        QTest::newRow("123.45") << 0x2D << 0x76 << 0xE6 << 0x66 << 123.44999694824219;
        // In the four-byte form the lowest bit of m2 makes no difference: 0x66 and 0x67 both give
        // the float value of 123.45.
        QTest::newRow("lowest bit ignored") << 0x2D << 0x76 << 0xE6 << 0x67 << 123.44999694824219;
        // The three-byte form has no m2, so it is passed as zero and loses precision, giving
        // 123.44921875.
        QTest::newRow("123.45, 3-byte") << 0x2D << 0x76 << 0xE6 << 0 << 123.44921875;
        QTest::newRow("largest exponent") << 100 << 0 << 0 << 0 << 2305843009213693952.0;
        QTest::newRow("exponent 0") << 0 << 0x76 << 0xE6 << 0x66 << 0.0;
        QTest::newRow("exponent 101") << 0x65 << 0 << 0 << 0 << 0.0;
        QTest::newRow("exponent FF") << 0xFF << 0 << 0 << 0 << 0.0;
        QTest::newRow("negative") << 0x27 << 0x80 << 0 << 0 << 0.0;
        QTest::newRow("erased") << 0xFF << 0xFF << 0xFF << 0xFF << 0.0;
    }
    void meterFloatWorkedExamples() {
        QFETCH(int, exponent);
        QFETCH(int, m0);
        QFETCH(int, m1);
        QFETCH(int, m2);
        QFETCH(double, value);
        QCOMPARE(decodeMeterFloat(std::uint8_t(exponent), std::uint8_t(m0), std::uint8_t(m1),
                                  std::uint8_t(m2)),
                 value);
    }

    // Each value goes through both encoders and back. The four-byte form must come within 2.5e-7
    // of the value relative to its size, and the three-byte form within the looser 4e-5, since it
    // has one mantissa byte fewer.
    void encodingReadsBack() {
        for (double value : {0.25, 1.0, 15.0, 123.45, 2563.75, 98765.4321, 0.001}) {
            std::uint8_t four[4];
            std::uint8_t three[3];
            encodeMeterFloat4(value, four);
            encodeMeterFloat3(value, three);
            QVERIFY(qAbs(meterFloat4(four) - value) <= value * 2.5e-7);
            QVERIFY(qAbs(meterFloat3(three) - value) <= value * 4e-5);
        }
    }

    void r1kRecord() {
        // heat 123.45 at 4..7, t1 15 at 8..10, volume4 200 at 26..29
        const Raw raw = rawRecord({{4, 0x76},
                                   {5, 0xE6},
                                   {6, 0x66},
                                   {7, 0x2D},
                                   {8, 0x70},
                                   {9, 0x00},
                                   {10, 0x2A},
                                   {26, 0x48},
                                   {27, 0},
                                   {28, 0},
                                   {29, 0x2E},
                                   {30, 0},
                                   {31, 200}});
        const ArchiveRecord r = decoded(raw, Variant::R1K);
        QCOMPARE(r.dateText, QStringLiteral("05.03.2007"));
        QCOMPARE(r.statusByte, std::uint8_t(7));
        QCOMPARE(r.heat1, 123.45f);
        QCOMPARE(r.temp1, 15.0f);
        QCOMPARE(r.volume4, 200.0f);
        // In R1K heat2 is expected to equal volume4's 200, the only 200 set in this record.
        QCOMPARE(r.heat2, 200.0f);
        QCOMPARE(r.temp3, 0.0f);
        QCOMPARE(r.temp4, 0.0f);
        // Byte 30 was set to 0, so the ambient temperature is 0 − 103 = −103; byte 31, set to 200,
        // gives the battery voltage.
        QCOMPARE(r.ambientTemp, -103.0f);
        QCOMPARE(r.batteryVolts, 4.29295776f);
    }

    // t1 is a big-endian count of hundredths in bytes 8 and 9. 0x4650 is 18000 and is kept as
    // 180.00, while 0x4651 is 18001 and is zeroed. t2 0x1048 is 4168 and t3 0x15E0 is 5600, read
    // the same way.
    void r2kTemperatureLimit_data() {
        QTest::addColumn<int>("low");
        QTest::addColumn<float>("temp1");
        QTest::newRow("180.00 kept") << 0x50 << 180.0f;
        QTest::newRow("180.01 zeroed") << 0x51 << 0.0f;
    }
    void r2kTemperatureLimit() {
        QFETCH(int, low);
        QFETCH(float, temp1);
        const Raw raw = rawRecord({{8, 0x46},
                                   {9, std::uint8_t(low)}, // t1
                                   {10, 0x10},
                                   {11, 0x48}, // t2 41.68
                                   {12, 0x15},
                                   {13, 0xE0}}); // t3 56.00
        const ArchiveRecord r = decoded(raw, Variant::R2K);
        QCOMPARE(r.temp1, temp1);
        QCOMPARE(r.temp2, 41.68f);
        QCOMPARE(r.temp3, 56.0f);
        QCOMPARE(r.temp4, 0.0f);
    }

    // The temperatures are big-endian hundredths at 7..8, 9..10, 20..21 and 22..23; 0x0032 is 50,
    // so t1 at 0.50 is zeroed together with its partner t2. Byte 7 replaces the status value that
    // rawRecord put there. The heat is the three-byte form at 4..6 with exponent 0x2D,
    // 123.44921875, scaled by the factor in the comparison.
    void r3kPairsZeroTogether() {
        // t1 0.50, t2 40.00, t3 60.00, t4 45.00: the first pair goes, the second stays
        const Raw raw = rawRecord({{7, 0x00},
                                   {8, 0x32},
                                   {9, 0x0F},
                                   {10, 0xA0},
                                   {20, 0x17},
                                   {21, 0x70},
                                   {22, 0x11},
                                   {23, 0x94},
                                   {4, 0x76},
                                   {5, 0xE6},
                                   {6, 0x2D}});
        const ArchiveRecord r = decoded(raw, Variant::R3K);
        QCOMPARE(r.temp1, 0.0f);
        QCOMPARE(r.temp2, 0.0f);
        QCOMPARE(r.temp3, 60.0f);
        QCOMPARE(r.temp4, 45.0f);
        QCOMPARE(r.heat1, float(123.44921875 * 1.000002550006528));
    }

    // Every byte is the erased 0xFF except the date 01.01.2010 in bytes 0..2. Erased four-byte
    // numbers decode to 0, as in the "erased" row, and byte 30 at 255 gives 255 − 103 = 152 for
    // R3K.
    void erasedValues() {
        Raw raw;
        raw.fill(0xFF);
        raw[0] = 1;
        raw[1] = 1;
        raw[2] = 10;
        const ArchiveRecord r1 = decoded(raw, Variant::R1K);
        QCOMPARE(r1.heat1, 0.0f);
        QCOMPARE(r1.temp1, 0.0f);
        QCOMPARE(r1.volume4, 0.0f);
        const ArchiveRecord r2 = decoded(raw, Variant::R2K);
        QCOMPARE(r2.temp1, 0.0f); // 655.35, implausible
        QCOMPARE(r2.volume1, 0.0f);
        const ArchiveRecord r3 = decoded(raw, Variant::R3K);
        QCOMPARE(r3.temp3, 0.0f);
        QCOMPARE(r3.temp4, 0.0f);
        QCOMPARE(r3.ambientTemp, 152.0f);
    }

    // Without a variant no measured value is decoded, but the date and the ambient byte still are:
    // 113 − 103 = 10.
    void unknownVariantFillsNoValue() {
        const Raw raw = rawRecord({{4, 0x76}, {5, 0xE6}, {6, 0x66}, {7, 0x2D}, {30, 113}});
        const ArchiveRecord r = decoded(raw, std::nullopt);
        QCOMPARE(r.heat1, 0.0f);
        QCOMPARE(r.ambientTemp, 10.0f);
        QCOMPARE(r.dateText, QStringLiteral("05.03.2007"));
    }

    // The date bytes are not checked against the calendar; they become text as they stand.
    void invalidDatePassesAsText() {
        const Raw raw = rawRecord({{0, 31}, {1, 4}, {2, 7}});
        QCOMPARE(decoded(raw, Variant::R1K).dateText, QStringLiteral("31.04.2007"));
    }

    // Byte 62 holds the variant code, and any code other than 0xAA and 0xA8 gives R1K, as the 0x00
    // row shows. Only R2K takes the shared value at 28..31 as heat2; the other variants store it
    // as volume4.
    void headerBlock_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Variant>("expectedVariant");
        QTest::addColumn<bool>("sharedIsHeat2");
        QTest::newRow("R1K") << 0xFF << Variant::R1K << false;
        QTest::newRow("R2K") << 0xAA << Variant::R2K << true;
        QTest::newRow("R3K") << 0xA8 << Variant::R3K << false;
        QTest::newRow("unknown means R1K") << 0x00 << Variant::R1K << false;
    }
    void headerBlock() {
        QFETCH(int, code);
        QFETCH(Variant, expectedVariant);
        QFETCH(bool, sharedIsHeat2);
        Block block{};
        block[2] = 0x76;
        block[3] = 0xE6;
        block[4] = 0x66;
        block[5] = 0x2D; // heat1 123.45
        block[28] = 0x48;
        block[31] = 0x2E; // 200
        block[40] = 0x20;
        block[43] = 0x2A; // k1 10
        block[48] = 0x00;
        block[51] = 0x27; // k3 1
        block[14] = 93;   // -10 degrees
        block[15] = 168;
        block[52] = 0x10;
        block[53] = 0x27; // 10000 hours, low byte first
        block[60] = 0x04;
        block[61] = 0xD2; // number 1234, high byte first
        block[62] = std::uint8_t(code);
        MeterHeader header;
        // heat2 and volume4 start at −1, so the field a variant does not fill is seen untouched.
        // sensorFlags starts at 5 to show it is left alone. Byte 14 uses the record's −103 offset:
        // 93 gives −10.
        header.heat2 = -1;
        header.volume4 = -1;
        header.sensorFlags = 5;
        decodeHeaderBlock(block, header);
        QCOMPARE(header.variant, expectedVariant);
        QCOMPARE(header.heat1, 123.45f);
        QCOMPARE(header.heat2, sharedIsHeat2 ? 200.0f : -1.0f);
        QCOMPARE(header.volume4, sharedIsHeat2 ? -1.0f : 200.0f);
        QCOMPARE(header.operatingHours, 10000);
        QCOMPARE(header.meterNumber, 1234);
        QCOMPARE(header.pulseWeight1, 10.0f);
        QCOMPARE(header.pulseWeight4, 1.0f);
        QCOMPARE(header.ambientTemp, -10.0f);
        QCOMPARE(header.sensorFlags, std::uint8_t(5));
    }
};

QTEST_APPLESS_MAIN(DecodingTest)
#include "test_decoding.moc"
