/*
 * Checks how meter headers and archive records become display text: integratorPanel turns a header
 * into captioned name and value rows per variant, and buildDataTable lays records out as a table
 * whose columns depend on the variant and whose rows depend on the kind and chosen date. The
 * record helper fills the ten measured fields with consecutive values, so each expected cell shows
 * which field lands in which column. The cell formatters are checked on their own at the end.
 */
#include <QTest>

#include "common/read_time.h"
#include "protocol/integrators.h"
#include "table/data_table.h"

using namespace kelvo;

namespace {

// The hour goes into statusByte, which the hourly tables show as the time; ambient is -7 and the
// battery 3.6 V in every record made here.
std::unique_ptr<ArchiveRecord> record(const QString& date, int hour, float base) {
    auto r = std::make_unique<ArchiveRecord>();
    r->dateText = date;
    r->statusByte = std::uint8_t(hour);
    float* fields[] = {&r->heat1, &r->heat2,   &r->temp1,   &r->temp2,   &r->temp3,
                       &r->temp4, &r->volume1, &r->volume2, &r->volume3, &r->volume4};
    for (int i = 0; i < 10; ++i)
        *fields[i] = base + i; // heat1 = base, heat2 = base + 1, ... volume4 = base + 9
    r->ambientTemp = -7.0f;
    r->batteryVolts = 3.6f;
    return r;
}

// Joins a row's name and value with "="; value() gives an empty pair past the end, so a missing
// row reads as "=" instead of crashing.
QString row(const IntegratorPanel& panel, int index) {
    return panel.rows.value(index).first + QLatin1Char('=') + panel.rows.value(index).second;
}

} // namespace

class IntegratorsTableTest : public QObject {
    Q_OBJECT
private slots:
    void r1kPanel() {
        MeterHeader h;
        h.variant = Variant::R1K;
        h.meterNumber = 1234;
        h.operatingHours = 10000;
        h.heat1 = 123.45f;
        h.temp1 = 71.236f;
        // A float cannot hold 1234567890123 exactly; the panel shows the stored float in exponent
        // form, 1.23456795443E+12.
        h.volume4 = 1234567890123.0f;
        h.pulseWeight4 = 10;
        h.ambientTemp = -7;
        h.batteryVolts = 3.6f;
        // With 4 neither of the two low bits is set, so t1 and t2 show numbers; below, 3 sets both
        // and they read "not connected", while R2K's 1 affects only t1.
        h.sensorFlags = 4;
        // At midnight the read time shows as the date alone; at 9:05:07 the time follows, with no
        // leading zero on the hour.
        h.readTime = dateTimeToReadTime(QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        IntegratorPanel panel;
        QVERIFY(integratorPanel(h, panel));
        QCOMPARE(panel.caption, QStringLiteral("KELVO-3 R1K"));
        QCOMPARE(panel.rows.size(), 18);
        QCOMPARE(row(panel, 0), QStringLiteral("No=1234"));
        QCOMPARE(row(panel, 1), QStringLiteral("Наработка (ч.)=10000"));
        QCOMPARE(row(panel, 2), QStringLiteral("Q (Гкал)=123.450"));
        // Temperatures are rounded to two places: 71.236 shows as 71.24.
        QCOMPARE(row(panel, 3), QStringLiteral("t1 (oC)=71.24"));
        QCOMPARE(row(panel, 8), QStringLiteral("V4 (m3)=1.23456795443E+12"));
        QCOMPARE(row(panel, 14), QStringLiteral("k4 (л/имп.)=10.00"));
        QCOMPARE(row(panel, 15), QStringLiteral("Батарея (В.)=3.60"));
        QCOMPARE(row(panel, 16), QStringLiteral("t окр (oC)=-7.0"));
        QCOMPARE(row(panel, 17), QStringLiteral("Время связи=12.12.2026"));

        h.sensorFlags = 3;
        h.readTime = dateTimeToReadTime(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)));
        QVERIFY(integratorPanel(h, panel));
        QCOMPARE(row(panel, 3), QStringLiteral("t1 (oC)=Не подключен."));
        QCOMPARE(row(panel, 4), QStringLiteral("t2 (oC)=Не подключен."));
        QCOMPARE(row(panel, 17), QStringLiteral("Время связи=12.12.2026 9:05:07"));
    }

    // Fields left unset stay zero and show as 0.00, as t2 and k3 do here.
    void r2kAndR3kPanels() {
        MeterHeader h;
        h.variant = Variant::R2K;
        h.heat2 = 5.5f;
        h.mass3 = 2;
        h.sensorFlags = 1;
        IntegratorPanel panel;
        QVERIFY(integratorPanel(h, panel));
        QCOMPARE(panel.caption, QStringLiteral("KELVO-3 R2K"));
        QCOMPARE(panel.rows.size(), 18);
        QCOMPARE(row(panel, 3), QStringLiteral("t1 (oC)=Не подключен."));
        QCOMPARE(row(panel, 4), QStringLiteral("t2 (oC)=0.00"));
        QCOMPARE(row(panel, 7), QStringLiteral("Q2 (Гкал)=5.500"));
        QCOMPARE(row(panel, 11), QStringLiteral("M3 (т)=2.000"));
        QCOMPARE(row(panel, 14), QStringLiteral("k3 (л/имп.)=0.00"));

        h.variant = Variant::R3K;
        h.meterNumber = 7;
        QVERIFY(integratorPanel(h, panel));
        QCOMPARE(panel.caption, QStringLiteral("KELVO-3 R3K"));
        // The R3K panel has only the number row and one more, against 18 for the other two
        // variants.
        QCOMPARE(panel.rows.size(), 2);
        QCOMPARE(row(panel, 0), QStringLiteral("No=7"));

        // A header with no variant gives no panel: integratorPanel returns false.
        h.variant.reset();
        QVERIFY(!integratorPanel(h, panel));
    }

    // Record fields are 1234.5 plus their position, so each cell names its field: R1K's Q is heat1
    // (1234.50) and its t1 is temp1 (1236.50), with heat2 left out, while R2K's Q гвс. is heat2
    // (1235.50).
    void dailyTablePerVariant_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("R1K") << Variant::R1K << QStringList{"Дата", "Q",  "t1", "t2",     "V1",
                                                            "V2",   "V3", "V4", "t окр.", "Бат."}
                             << QStringList{"01.03.2007", "1234.50", "1236.50", "1237.50",
                                            "1240.50",    "1241.50", "1242.50", "1243.50",
                                            "-7",         "3.60"};
        QTest::newRow("R2K") << Variant::R2K
                             << QStringList{"Дата",   "Q отопл.", "t под.", "t обр.",
                                            "V под.", "V обр.",   "Q гвс.", "t гвс.",
                                            "V гвс.", "t окр.",   "Бат."}
                             << QStringList{"01.03.2007", "1234.50", "1236.50", "1237.50",
                                            "1240.50",    "1241.50", "1235.50", "1238.50",
                                            "1242.50",    "-7",      "3.60"};
        QTest::newRow("R3K") << Variant::R3K
                             << QStringList{"Дата",    "Q1.",    "t1 под.",   "t2 обр.", "V1 под.",
                                            "V2 обр.", "Q2",     "t3 под. .", "t4 обр.", "V3 под.",
                                            "V4 обр.", "t окр.", "Бат."}
                             << QStringList{"01.03.2007", "1234.50", "1236.50", "1237.50",
                                            "1240.50",    "1241.50", "1235.50", "1238.50",
                                            "1239.50",    "1242.50", "1243.50", "-7",
                                            "3.60"};
    }
    // Kind 0 with no date gives one row per record in record order; ambient -7 shows as "-7" and
    // the battery as "3.60".
    void dailyTablePerVariant() {
        QFETCH(Variant, variant);
        QFETCH(QStringList, header);
        QFETCH(QStringList, firstRow);
        RecordList records;
        records.push_back(record("01.03.2007", 0, 1234.5f));
        records.push_back(record("02.03.2007", 0, 1300));
        records.push_back(record("03.03.2007", 0, 1400));
        const DataTable table = buildDataTable(records, variant, 0, QString());
        QCOMPARE(table.header, header);
        QCOMPARE(table.rows.size(), 3);
        QCOMPARE(table.rows[0], firstRow);
        QCOMPARE(table.rows[2][0], QStringLiteral("03.03.2007"));
    }

    // Kinds 3, 5 and 7 keep only the chosen date and show statusByte as H:00, so the 23:00 record
    // of the day before is left out.
    void hourlyPageShowsOneDate() {
        RecordList records;
        records.push_back(record("04.03.2007", 23, 1));
        records.push_back(record("05.03.2007", 0, 2));
        records.push_back(record("05.03.2007", 13, 3));
        for (int kind : {3, 5, 7}) {
            const DataTable table =
                buildDataTable(records, Variant::R1K, kind, QStringLiteral("05.03.2007"));
            QCOMPARE(table.header[0], QStringLiteral("Время"));
            QCOMPARE(table.rows.size(), 2);
            QCOMPARE(table.rows[0][0], QStringLiteral("0:00"));
            QCOMPARE(table.rows[1][0], QStringLiteral("13:00"));
        }
        // A date with no records gives an empty table rather than failing.
        QVERIFY(
            buildDataTable(records, Variant::R1K, 5, QStringLiteral("06.03.2007")).rows.isEmpty());
    }

    // With no variant, the header of the previous table is kept: R2K's 11 columns, the first
    // retitled for the hourly kind 5, and every row becomes 11 empty cells.
    void unknownVariantKeepsTheHeader() {
        RecordList records;
        records.push_back(record("01.03.2007", 0, 1));
        const DataTable previous = buildDataTable(records, Variant::R2K, 0, QString());
        const DataTable table =
            buildDataTable(records, std::nullopt, 5, QString("01.03.2007"), previous);
        QCOMPARE(table.header.size(), 11);
        QCOMPARE(table.header[0], QStringLiteral("Время"));
        QCOMPARE(table.rows.size(), 1);
        QCOMPARE(table.rows[0], QStringList(11, QString()));
    }

    // Values get two decimals, and large ones exponent form; ambient temperature drops its
    // fraction toward zero, so -7.9 shows as -7.
    void cellTexts() {
        QCOMPARE(valueCellText(0), QStringLiteral("0.00"));
        QCOMPARE(valueCellText(12.5f), QStringLiteral("12.50"));
        QCOMPARE(valueCellText(12345678901.0f), QStringLiteral("1.234567885E+10"));
        QCOMPARE(ambientCellText(-7.9f), QStringLiteral("-7"));
        QCOMPARE(ambientCellText(21.0f), QStringLiteral("21"));
    }
};

// The tests run without any application object.
QTEST_APPLESS_MAIN(IntegratorsTableTest)
#include "test_integrators_table.moc"
