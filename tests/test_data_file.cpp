/*
 * Checks the byte layout of the meter archive data file: a 112-byte header image, 68-byte record
 * entries, and a whole file made of a header followed by entries. Each layout test encodes a
 * sample from the test support helpers and reads fields back at fixed little-endian offsets. It
 * then decodes and re-encodes the sample and requires a byte-identical image. Data-driven tests
 * cover the 12-byte date text field, files cut to any length, the hourly dates collected on
 * decode, and the file names proposed for a header or for numbered saves.
 */
#include <bit>
#include <cmath>

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "storage/data_file.h"
#include "storage/proposed_name.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The file layout, restated: header of 112 bytes, entries of 68.
constexpr int kHeader = 112;
constexpr int kEntry = 68;

// Takes the four little-endian bytes at offset as a float by reinterpreting the bits, with no
// numeric conversion. Nothing checks the range, so offset + 4 must not exceed the array size.
float f32At(const QByteArray& bytes, int offset) {
    return std::bit_cast<float>(qFromLittleEndian<quint32>(bytes.constData() + offset));
}
qint32 i32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}
quint64 u64At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint64>(bytes.constData() + offset);
}

// Builds default records that differ only in their date text, for tests where only the dates
// matter.
RecordList recordsWithDates(const QStringList& dates) {
    RecordList records;
    for (const QString& date : dates) {
        records.push_back(std::make_unique<ArchiveRecord>());
        records.back()->dateText = date;
    }
    return records;
}

} // namespace

class DataFileTest : public QObject {
    Q_OBJECT
private slots:
    void headerImageLayout() {
        // Meter number 4242 is expected at offset 76, and kind 5 appears twice, at byte 0 and at
        // byte 80. The fixed byte runs between the float groups are compared as raw bytes.
        const MeterHeader h = sampleHeader(4242, 5);
        const QByteArray image = encodeHeaderImage(h);
        QCOMPARE(image.size(), kHeader);
        QCOMPARE(quint8(image[0]), quint8(5));
        QCOMPARE(image.mid(1, 3), QByteArray("\x11\x12\x13"));
        QCOMPARE(f32At(image, 4), h.heat1);
        QCOMPARE(f32At(image, 20), h.temp3);
        QCOMPARE(image.mid(24, 4), QByteArray("\x21\x22\x23\x24"));
        QCOMPARE(f32At(image, 28), h.volume1);
        QCOMPARE(f32At(image, 40), h.volume4);
        QCOMPARE(image.mid(44, 4), QByteArray("\x31\x32\x33\x34"));
        QCOMPARE(f32At(image, 48), h.mass1);
        QCOMPARE(f32At(image, 56), h.mass3);
        QCOMPARE(image.mid(60, 4), QByteArray("\x41\x42\x43\x44"));
        QCOMPARE(f32At(image, 64), h.ambientTemp);
        QCOMPARE(f32At(image, 68), h.batteryVolts);
        QCOMPARE(i32At(image, 72), 4872);
        QCOMPARE(i32At(image, 76), 4242);
        QCOMPARE(quint8(image[80]), quint8(5));
        QCOMPARE(quint8(image[81]), quint8(0xAA));
        QCOMPARE(image.mid(82, 2), QByteArray("\x51\x52"));
        QCOMPARE(f32At(image, 84), h.pulseWeight1);
        QCOMPARE(f32At(image, 96), h.pulseWeight4);
        QCOMPARE(image.mid(100, 4), QByteArray("\x61\x62\x63\x64"));
        // Compares the raw 64 bits of the read time, so the check does not depend on how doubles
        // compare.
        QCOMPARE(u64At(image, 104), std::bit_cast<quint64>(h.readTime));
        // 05.03.2007 9:07:33 is day 39146 after 30.12.1899.
        QCOMPARE(std::floor(std::bit_cast<double>(u64At(image, 104))), 39146.0);
    }

    void headerImageComesBackBitForBit_data() {
        QTest::addColumn<quint64>("readTimeBits");
        QTest::newRow("a read time") << std::bit_cast<quint64>(39146.38024305556);
        QTest::newRow("signalling NaN with payload") << quint64(0x7FF4000000000123ULL);
        QTest::newRow("negative zero") << quint64(0x8000000000000000ULL);
        QTest::newRow("huge") << std::bit_cast<quint64>(1e300);
    }
    void headerImageComesBackBitForBit() {
        QFETCH(quint64, readTimeBits);
        QByteArray image = encodeHeaderImage(sampleHeader());
        // Writes the chosen bits straight into the image at offset 104, so the decoder sees
        // exactly these bits, a NaN payload included.
        qToLittleEndian<quint64>(readTimeBits, image.data() + 104);
        MeterHeader decoded;
        QVERIFY(decodeHeaderImage(image, decoded));
        // Re-encoding must reproduce every byte, including the NaN payload and the sign of
        // negative zero.
        QCOMPARE(encodeHeaderImage(decoded), image);
        // A 111-byte image, one byte short, must be refused.
        QVERIFY(!decodeHeaderImage(image.left(kHeader - 1), decoded));
    }

    void recordEntryLayout() {
        const RecordList records = sampleRecords(1);
        ArchiveRecord r = *records.front();
        r.statusByte = 17;
        r.spare = 99.f; // not stored
        const QByteArray entry = encodeRecordEntry(r);
        QCOMPARE(entry.size(), kEntry);
        // The 10-character date fills the first 12 bytes, padded with two zero bytes.
        QCOMPARE(entry.left(12), QByteArray("01.03.2007\0\0", 12));
        QCOMPARE(quint8(entry[12]), quint8(17));
        QCOMPARE(entry.mid(13, 3), QByteArray(3, '\0'));
        const float expected[] = {r.heat1, r.heat2,   r.temp1,   r.temp2,   r.temp3,
                                  r.temp4, r.volume1, r.volume2, r.volume3, r.volume4};
        for (int k = 0; k < 10; ++k)
            QCOMPARE(f32At(entry, 16 + 4 * k), expected[k]);
        QCOMPARE(entry.mid(56, 4), QByteArray(4, '\0'));
        QCOMPARE(f32At(entry, 60), r.ambientTemp);
        QCOMPARE(f32At(entry, 64), r.batteryVolts);

        r.spare = 0;
        const ArchiveRecord back = decodeRecordEntry(entry);
        // A decode followed by an encode must give back all 68 bytes, the zero padding at 13..15
        // and 56..59 included.
        QCOMPARE(encodeRecordEntry(back), entry);
        QCOMPARE(back.dateText, r.dateText);
        QCOMPARE(back.statusByte, r.statusByte);
    }

    void dateTextField_data() {
        QTest::addColumn<QByteArray>("field"); // the 12 bytes at the start of an entry
        QTest::addColumn<QString>("dateText");
        QTest::newRow("terminated, junk after")
            << QByteArray("05.03.2007\0\xAB", 12) << "05.03.2007";
        QTest::newRow("eleven characters") << QByteArray("05.03.2007x\0", 12) << "05.03.2007x";
        // With no zero byte anywhere, only the first 11 characters are taken. This matches the
        // encoder, which always ends the field with a zero.
        QTest::newRow("no terminator") << QByteArray("123456789012") << "12345678901";
        QTest::newRow("empty") << QByteArray(12, '\0') << "";
        QTest::newRow("1251 text") << QByteArray("\xC4\xE0\xF2\xE0\0\0\0\0\0\0\0\0", 12) << "Дата";
    }
    void dateTextField() {
        QFETCH(QByteArray, field);
        QFETCH(QString, dateText);
        // Pads the 12-byte field with 56 zero bytes to make a full 68-byte entry.
        const ArchiveRecord r = decodeRecordEntry(field + QByteArray(kEntry - 12, '\0'));
        QCOMPARE(r.dateText, dateText);
    }

    void longDateTextIsCutWithItsTerminator() {
        ArchiveRecord r;
        r.dateText = QStringLiteral("05.03.2007 12:00");
        // The 16 characters are cut to their first 11, and the twelfth byte is still the zero
        // terminator.
        QCOMPARE(encodeRecordEntry(r).left(12), QByteArray("05.03.2007 \0", 12));
    }

    void wholeEntriesOnly_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("records");
        QTest::newRow("empty") << 0 << false << 0;
        QTest::newRow("one byte short of a header") << kHeader - 1 << false << 0;
        QTest::newRow("header only") << kHeader << true << 0;
        // A header plus 67 bytes is accepted with no records, because a trailing piece shorter
        // than an entry is ignored. The same holds for 112 + 3 * 68 + 67 = 383 bytes, which gives
        // 3 records.
        QTest::newRow("piece of an entry") << kHeader + kEntry - 1 << true << 0;
        QTest::newRow("three entries") << kHeader + 3 * kEntry << true << 3;
        QTest::newRow("three entries and a piece") << kHeader + 3 * kEntry + 67 << true << 3;
    }
    void wholeEntriesOnly() {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        QFETCH(int, records);
        const QByteArray full = encodeDataFile(sampleHeader(), sampleRecords(4));
        StoredArchive archive;
        // The value -1 marks an untouched header. A refused file must leave it at -1, while an
        // accepted one sets 1234 from the sample header.
        archive.header.meterNumber = -1;
        QCOMPARE(decodeDataFile(full.left(size), archive), accepted);
        QCOMPARE(int(archive.records.size()), records);
        QCOMPARE(archive.header.meterNumber, accepted ? 1234 : -1);
    }

    void hourlyDates_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("recordDates");
        QTest::addColumn<QStringList>("hourlyDates");
        const QString a = QStringLiteral("01.03.2007"), b = QStringLiteral("02.03.2007");
        // Each date is listed once, in the order its first record appears: b, b, a, b, a gives b,
        // a.
        QTest::newRow("order of first record")
            << 5 << QStringList{b, b, a, b, a} << QStringList{b, a};
        // A trailing space after the date still counts as the same date.
        QTest::newRow("same date, other text") << 5 << QStringList{a, a + " "} << QStringList{a};
        // Texts that are not real dates, such as 31.02.2007 and xx, are each kept as their own
        // entry, and a repeated one is listed only once.
        QTest::newRow("no dates stay apart")
            << 7 << QStringList{"31.02.2007", "xx", "31.02.2007", a}
            << QStringList{"31.02.2007", "xx", a};
        QTest::newRow("hourly kind 3") << 3 << QStringList{a} << QStringList{a};
        // Kind 2 collects no hourly dates, while kinds 3, 5 and 7 do.
        QTest::newRow("daily kind") << 2 << QStringList{a, b} << QStringList{};
    }
    void hourlyDates() {
        QFETCH(int, kind);
        QFETCH(QStringList, recordDates);
        QFETCH(QStringList, hourlyDates);
        StoredArchive archive;
        QVERIFY(decodeDataFile(
            encodeDataFile(sampleHeader(1234, kind), recordsWithDates(recordDates)), archive));
        QCOMPARE(archive.hourlyDates, hourlyDates);
    }

    void proposedName_data() {
        QTest::addColumn<double>("readTime");
        QTest::addColumn<int>("selectedKind");
        QTest::addColumn<QString>("name");
        const double march5 = dateTimeToReadTime(QDateTime(QDate(2007, 3, 5), QTime(9, 7, 33)));
        // The name is the meter number followed by day, month, year, hour and minute without
        // leading zeros, and without seconds. So 1234, 5, 3, 2007, 9, 7 gives 123453200797.
        QTest::newRow("daily") << march5 << 0 << "123453200797";
        QTest::newRow("interval") << march5 << 2 << "123453200797";
        // Kinds 3, 5 and 7 add the suffix h; kinds 0 and 2, and no selection (-1), do not.
        QTest::newRow("hourly") << march5 << 3 << "123453200797h";
        QTest::newRow("card") << march5 << 7 << "123453200797h";
        QTest::newRow("no kind selected") << march5 << -1 << "123453200797";
        QTest::newRow("two-digit parts")
            << dateTimeToReadTime(QDateTime(QDate(2026, 12, 11), QTime(23, 59, 59))) << 5
            << "1234111220262359h";
        // A NaN read time gives the name for 30.12.1899 at 0:00, which is day zero of the read
        // time scale.
        QTest::newRow("no date") << double(NAN) << 0 << "12343012189900";
    }
    void proposedName() {
        QFETCH(double, readTime);
        QFETCH(int, selectedKind);
        QFETCH(QString, name);
        MeterHeader h = sampleHeader(1234, 0);
        h.readTime = readTime;
        QCOMPARE(proposedFileName(h, selectedKind), name);
    }

    void numberedNames() {
        // Number 1 gives the bare name, and any other number is appended as -n before the .kvd
        // extension.
        QCOMPARE(numberedDataFilePath("/d", "1234", 1), QStringLiteral("/d/1234.kvd"));
        QCOMPARE(numberedDataFilePath("/d", "1234", 3), QStringLiteral("/d/1234-3.kvd"));
    }
};

QTEST_GUILESS_MAIN(DataFileTest)
#include "test_data_file.moc"
