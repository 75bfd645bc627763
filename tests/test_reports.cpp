// The reports as they come out: kelvo-cli report and current --pdf, read back with pdftotext.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "common/date_text.h"
#include "database/archive_import.h"
#include "protocol/variant.h"
#include "reports/grouped_report.h"
#include "reports/report_assembly.h"
#include "reports/report_forms.h"
#include "reports/report_pdf.h"
#include "storage/data_file_io.h"
#include "storage/device_description.h"
#include "storage/header_image.h"
#include "support/archive_samples.h"
#include "support/pdf_pages.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Blanks of the layout collapsed, so that a test does not depend on columns' widths.
QString simplified(const QString& text) {
    // QString::simplified trims the text and turns each run of whitespace, newlines included, into
    // one space. Words on neighbouring lines of a page therefore read as one line, as the totals
    // and column-head strings below expect.
    return text.simplified();
}

} // namespace

// Runs the command-line program on archive files written here and reads the PDFs back page by
// page. folder_ is one temporary folder for every test and holds data/1234.info from initTestCase.
// Tests reuse file names such as form.kvd and out.pdf, which each run overwrites or removes first.
class ReportsTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    // Writes an archive of meter 1234, the number whose description initTestCase stores, with the
    // given variant (none for an unknown one), kind, records and sensor bits. The tests use kind 0
    // for daily archives and 5 for hourly ones. A failed save only warns, and the test then fails
    // on the report of the missing file.
    QString archiveFile(const QString& name, std::optional<Variant> variant, int kind,
                        const RecordList& records, std::uint8_t sensorFlags = 0) {
        MeterHeader header = sampleHeader(1234, kind);
        header.variant = variant;
        header.sensorFlags = sensorFlags;
        const QString path = folder_.filePath(name);
        if (const Status saved = saveArchive(path, folder_.path(), header, records); !saved.ok())
            qWarning() << saved.cause();
        return path;
    }

    // Runs "report" and gives the PDF's pages; empty when it failed.
    QStringList report(const QStringList& arguments,
                       const QString& pdfName = QStringLiteral("out.pdf")) {
        const QString pdf = folder_.filePath(pdfName);
        // Removing the old PDF first keeps a file from an earlier call from being read as this
        // run's output.
        QFile::remove(pdf);
        const CliRun run = runCli(QStringList{QStringLiteral("report")} + arguments +
                                  QStringList{QStringLiteral("--pdf"), pdf});
        // Success means exit code 0, nothing on standard output, and standard error holding just
        // the PDF's path and a newline. Anything else gives no pages, so a caller's value(0) is an
        // empty page and every contains check on it fails after the warning.
        if (run.exitCode != 0 || !run.out.isEmpty() || run.err != pdf + QLatin1Char('\n')) {
            qWarning() << run.exitCode << run.out << run.err;
            return {};
        }
        return pdfPages(pdf);
    }

private slots:
    // Every report given --data-dir with this data subfolder finds meter 1234's address and owner
    // here. Reports run without it show both empty.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(QDir(folder_.path()).mkdir(QStringLiteral("data")));
        DeviceDescription description;
        setDescriptionTexts(description, QStringLiteral("ул. Мира, 1"), QStringLiteral("ТСЖ Мир"));
        QVERIFY(writeDescription(folder_.filePath("data/1234.info"), description).ok());
    }

    // kind 0 is a daily archive of three records, and 5 is an hourly one of 24; current adds
    // --current. Each text is a phrase of the collapsed page. The sample heat grows by one per
    // record from 100.00, so three days total 2.00 and a day of hours totals 23.00.
    void everyFormPrints_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QStringList>("texts");
        const QString address = QStringLiteral("Адрес: ул. Мира, 1 Владелец: ТСЖ Мир");
        const QString period =
            QStringLiteral("Архив суточных показаний за период с 01.03.2007 по 03.03.2007");
        QTest::newRow("daily R1K")
            << Variant::R1K << 0 << false
            << QStringList{"Суточные показания KELVO-3 (R1K)",
                           "N: 1234",
                           address,
                           period,
                           "Текущие показания по состоянию на 05.03.2007 9:07:33",
                           "Наработка: 4872 ч.",
                           "Батарея: 3.61 В. t окр. -8 oC.",
                           "03.03.2007 102.00 70.25 45.75 1002.00 992.00 12.50 11.50 -8 3.61",
                           "Итоговые значения за отчетный период:",
                           "2.00 2.00 2.00 0.00 0.00",
                           "70.25 45.75",
                           "Архив показаний KELVO-3, версия"};
        QTest::newRow("daily R2K")
            << Variant::R2K << 0 << false
            << QStringList{"Суточные показания KELVO-3 (R2K)",
                           address,
                           period,
                           "Контур 2",
                           "Тепловая энергия ГВС(ГКал): 2.500",
                           "01.03.2007 100.00 70.25 45.75 1000.00 990.00 0.00 55.00 12.50 -10 3.61",
                           "2.00 2.00 2.00 1.00 0.00",
                           "70.25 45.75 55.00",
                           "Архив показаний KELVO-3, версия"};
        QTest::newRow("daily R3K")
            << Variant::R3K << 0 << false
            << QStringList{"Суточные показания KELVO-3 (R3K)", address, period,
                           "02.03.2007 101.00 70.25 45.75 1001.00 991.00 0.50 55.00 40.13 12.50 "
                           "11.50 -9 3.61",
                           "70.25 45.75 55.00 40.13"};
        QTest::newRow("hourly R1K")
            << Variant::R1K << 5 << false
            << QStringList{"Почасовые показания KELVO-3",
                           address,
                           "Дата: 01.03.2007",
                           "Время",
                           "7:00 107.00 70.25 45.75 1007.00 997.00 12.50 11.50 -3 3.61",
                           "Итоговые значения за сутки:",
                           "23.00 23.00 23.00 0.00 0.00",
                           "Средние значения за сутки:"};
        QTest::newRow("hourly R2K")
            << Variant::R2K << 5 << false
            << QStringList{"Почасовые показания KELVO-3 (R2K)", "Дата: 01.03.2007",
                           "23:00 123.00 70.25 45.75 1023.00 1013.00 11.50 55.00 12.50 13 3.61",
                           "23.00 23.00 23.00 11.50 0.00", "70.25 45.75 55.00"};
        QTest::newRow("hourly R3K")
            << Variant::R3K << 5 << false
            << QStringList{
                   "Почасовые показания KELVO-3", "Контур 1", "Дата: 01.03.2007",
                   "0:00 100.00 70.25 45.75 1000.00 990.00 0.00 55.00 40.13 12.50 11.50 -10 3.61"};
        QTest::newRow("current R1K")
            << Variant::R1K << 0 << true
            << QStringList{"Текущие показания и интеграторы KELVO-3",
                           "1234",
                           "Дата:",
                           "Потребленная тепловая энергия ГКал 461.073",
                           "Объем теплоносителя канала 4 м3 2058.900",
                           "Вес импульса преобразователя канала 4 л/имп. 1.25",
                           "Температура окружающей среды oC -8.0",
                           "Наработка час. 4872"};
        QTest::newRow("current R2K")
            << Variant::R2K << 0 << true
            << QStringList{"Текущие показания и интеграторы KELVO-3",
                           "Объем теплоносителя канала 2 м3 8012.200",
                           "Тепловая энергия ГВС ГКал 2.500", "Объем теплоносителя ГВС м3 2119.500",
                           "Масса теплоносителя канала 1 т 8003.950"};
    }
    void everyFormPrints() {
        QFETCH(Variant, variant);
        QFETCH(int, kind);
        QFETCH(bool, current);
        QFETCH(QStringList, texts);
        const bool hourly = kind == 5;
        const QString file = archiveFile(QStringLiteral("form.kvd"), variant, kind,
                                         sampleRecords(hourly ? 24 : 3, hourly));
        QStringList arguments{file, QStringLiteral("--data-dir"), folder_.filePath("data")};
        if (current)
            arguments << QStringLiteral("--current");
        const QStringList pages = report(arguments);
        // Every form of this size fits on one page.
        QCOMPARE(pages.size(), 1);
        const QString page = simplified(pages.first());
        for (const QString& text : texts)
            QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral("\n---\n") + page));
        // The current form has no archive footer, and only R1K's lists a channel 3 volume.
        if (current) {
            QVERIFY(!page.contains(QStringLiteral("Архив показаний KELVO-3, версия")));
            QCOMPARE(page.contains(QStringLiteral("канала 3 м3")), variant == Variant::R1K);
        }
    }

    // Six rows: daily and hourly for each of the three variants.
    void longAddressAndOwnerAreNeverCut_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("kind");
        for (const auto& [name, variant] :
             {std::pair{"R1K", Variant::R1K}, {"R2K", Variant::R2K}, {"R3K", Variant::R3K}}) {
            QTest::addRow("daily %s", name) << variant << 0;
            QTest::addRow("hourly %s", name) << variant << 5;
        }
    }

    void longAddressAndOwnerAreNeverCut() {
        QFETCH(Variant, variant);
        QFETCH(int, kind);
        // As long as the description holds: 199 and 1199 bytes, of numbered words.
        const auto words = [](const QString& stem, int bytes) {
            QStringList list;
            // A word is the stem plus a zero-padded three-digit number, so every word differs. The
            // loop adds another word while the text so far, one more word and its space, with one
            // character to spare, stays within the bound.
            for (int i = 1; list.join(QLatin1Char(' ')).size() + stem.size() + 5 <= bytes; ++i)
                list << stem + QString::number(i).rightJustified(3, QLatin1Char('0'));
            return list;
        };
        const QStringList address = words(QStringLiteral("ул"), 199);
        const QStringList owner = words(QStringLiteral("вл"), 1199);
        DeviceDescription description;
        setDescriptionTexts(description, address.join(QLatin1Char(' ')),
                            owner.join(QLatin1Char(' ')));
        // A data folder of its own keeps data/1234.info, which other tests read, unchanged.
        const QString data = folder_.filePath("long/data");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(writeDescription(data + QStringLiteral("/1234.info"), description).ok());
        const bool hourly = kind == 5;
        const QString file = archiveFile(QStringLiteral("long/heading.kvd"), variant, kind,
                                         sampleRecords(hourly ? 24 : 3, hourly));
        // Only the first page is searched, so the whole address and owner must fit on it.
        const QString page =
            simplified(report({file, QStringLiteral("--data-dir"), data}).value(0));
        for (const QString& word : address + owner)
            QVERIFY2(page.contains(word), qPrintable(word + QStringLiteral("\n---\n") + page));
        // The column heads must still follow the long heading on that page.
        QVERIFY2(page.contains(QStringLiteral("Q, ГКал t1, oC")), qPrintable(page));
    }

    // Ten daily records with heat 100 plus the index: 5 March prints 104.00, and its neighbours
    // would print 103.00 and 105.00.
    void dailyRangeAndEmptyRange() {
        const QString file =
            archiveFile(QStringLiteral("range.kvd"), Variant::R2K, 0, sampleRecords(10));
        QString page =
            simplified(report({file, "--from", "05.03.2007", "--to", "05.03.2007"}).value(0));
        QVERIFY(page.contains(QStringLiteral("05.03.2007 104.00")));
        QVERIFY(!page.contains(QStringLiteral("04.03.2007 103.00")));
        QVERIFY(!page.contains(QStringLiteral("06.03.2007 105.00")));
        // No description: empty address and owner, no error.
        QVERIFY(page.contains(QStringLiteral("Адрес: Владелец:")));

        // A range that selects nothing: the heading and empty totals, nothing left over.
        page = simplified(report({file, "--from", "08.03.2007", "--to", "06.03.2007"}).value(0));
        QVERIFY(page.contains(QStringLiteral("за период с 08.03.2007 по 06.03.2007")));
        // A row starts with its date and a heat of 100 or more, so this text would match any
        // printed row.
        QVERIFY(!page.contains(QStringLiteral(".03.2007 1")));
        QVERIFY(page.contains(QStringLiteral("Итоговые значения за отчетный период: Средние "
                                             "значения за отчетный период: ??? ??? ???")));

        // A file of a header and no record.
        MeterHeader header = sampleHeader(1234, 0);
        header.variant = Variant::R1K;
        const QString empty = folder_.filePath("empty.kvd");
        QVERIFY(writeBytes(empty, encodeHeaderImage(header)));
        page = simplified(report({empty}).value(0));
        QVERIFY(page.contains(QStringLiteral("за период с 05.03.2007 по 05.03.2007")));
        QVERIFY(page.contains(QStringLiteral("??? ???")));
    }

    // One line under the heading names the findings of the days printed, and only when there
    // are some: a daily form's period, an hourly form's day.
    void findingsUnderTheHeading_data() {
        // In 'a gap', five days lose records 2 and 3, the 3rd and 4th, so the period stays 1 to 5
        // March with two days missing. Indexes in dropped and reset count within the full run,
        // before any record is left out. In the hourly row, 27 to 29 are hours 3 to 5 of the
        // second day, so only page two names them.
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("dropped");    // records left out of a full run
        QTest::addColumn<int>("reset");             // a record whose heat total falls; -1: none
        QTest::addColumn<QStringList>("pageLines"); // each page's line; "" for none
        QTest::newRow("R1K daily, whole")
            << Variant::R1K << 0 << QList<int>{} << -1 << QStringList{""};
        QTest::newRow("R1K daily, a gap")
            << Variant::R1K << 0 << QList<int>{2, 3} << -1
            << QStringList{"за период с 01.03.2007 по 05.03.2007 Пропущено суток: 2"};
        QTest::newRow("R2K daily, a gap and a reset")
            << Variant::R2K << 0 << QList<int>{1} << 3
            << QStringList{"Пропущено суток: 1; уменьшений итогов: 1"};
        QTest::newRow("R1K hourly, hours missing on the second day")
            << Variant::R1K << 5 << QList<int>{27, 28, 29} << -1
            << QStringList{"", "Дата: 02.03.2007 Пропущено часов: 3"};
    }
    void findingsUnderTheHeading() {
        QFETCH(Variant, variant);
        QFETCH(int, kind);
        QFETCH(QList<int>, dropped);
        QFETCH(int, reset);
        QFETCH(QStringList, pageLines);
        const bool hourly = kind == 5;
        // Hourly gives 48 records, two days and two pages; daily gives five days.
        RecordList all = sampleRecords(hourly ? 48 : 5, hourly);
        // A heat of 1 falls below the record before it, which is around 100, and the R2K row
        // counts this as one decrease.
        if (reset >= 0)
            all[std::size_t(reset)]->heat1 = 1;
        RecordList kept;
        // Kept records are moved out, leaving those entries of `all` empty; `all` is not read
        // afterwards.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!dropped.contains(int(i)))
                kept.push_back(std::move(all[i]));
        }
        const QString file = archiveFile(QStringLiteral("findings.kvd"), variant, kind, kept);
        const QStringList pages = report({file});
        // pageLines has one entry per page: one for the daily report, one per day for hourly ones.
        QCOMPARE(pages.size(), pageLines.size());
        for (int i = 0; i < pages.size(); ++i) {
            const QString page = simplified(pages[i]);
            if (pageLines[i].isEmpty())
                QVERIFY2(!page.contains(QStringLiteral("Пропущено")) &&
                             !page.contains(QStringLiteral("уменьшений")),
                         qPrintable(page));
            else
                QVERIFY2(page.contains(pageLines[i]), qPrintable(page));
        }
    }

    // 72 hourly records make three days. --dates names 3 and 1 March in reverse order, yet the
    // pages follow the archive, with the 1st first.
    void hourlyDaysInTheArchivesOrder() {
        const QString file =
            archiveFile(QStringLiteral("days.kvd"), Variant::R1K, 5, sampleRecords(72, true));
        const QStringList pages = report({file, "--dates", "03.03.2007,01.03.2007"});
        QCOMPARE(pages.size(), 2);
        QVERIFY(simplified(pages[0]).contains(QStringLiteral("Дата: 01.03.2007")));
        QVERIFY(simplified(pages[1]).contains(QStringLiteral("Дата: 03.03.2007")));
        // Each day's totals are its own: 24 hours of a heat that grows by one an hour.
        QVERIFY(simplified(pages[1]).contains(QStringLiteral("23.00 23.00 23.00 0.00 0.00")));
        // Day three's first hour is record 48, so its 0:00 row shows 148.00. Day one's 0:00 row,
        // 100.00, must not appear there.
        QVERIFY(simplified(pages[1]).contains(QStringLiteral("0:00 148.00")));
        QVERIFY(!simplified(pages[1]).contains(QStringLiteral("0:00 100.00")));
    }

    void reportsOverSeveralPages() {
        // R1K: the column headers and numbers head pages 2 on; every page has its footer and
        // number.
        QString file = archiveFile(QStringLiteral("long1.kvd"), Variant::R1K, 0, sampleRecords(90));
        QStringList pages = report({file});
        // Ninety days run past one page.
        QVERIFY(pages.size() >= 2);
        for (int i = 0; i < pages.size(); ++i) {
            const QString page = simplified(pages[i]);
            QVERIFY2(page.contains(QStringLiteral("Архив показаний KELVO-3, версия")),
                     qPrintable(page));
            // A page's text ends with its number, counted from one.
            QVERIFY(page.endsWith(QString::number(i + 1)));
            if (i > 0)
                QVERIFY2(page.startsWith(QStringLiteral("Дата Q, ГКал t1, oC t2, oC V1, м3 V2, "
                                                        "м3 V3, м3 V4, м3 t окр. U бат. 1 2 3 4 "
                                                        "5 6 7 8 9 10")),
                         qPrintable(page));
        }
        // The heat total of 90 days, 189.00 minus 100.00, is on the last page.
        QVERIFY(simplified(pages.last()).contains(QStringLiteral("89.00")));

        // R2K: one group goes on over the pages under one heading, totals at its end.
        file = archiveFile(QStringLiteral("long2.kvd"), Variant::R2K, 0, sampleRecords(90));
        pages = report({file});
        QVERIFY(pages.size() >= 2);
        // Across the joined pages the title appears once, so later pages do not repeat the
        // heading.
        QCOMPARE(pages.join(QString()).count(QStringLiteral("Суточные показания KELVO-3")), 1);
        QVERIFY2(simplified(pages.last())
                     .contains(QStringLiteral("отчетный период: 89.00 89.00 89.00 44.50 0.00")),
                 qPrintable(simplified(pages.last())));
        // The heads of the table go on with it, so that its two circuits are told apart.
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(pages[i].contains(QStringLiteral("Архив показаний KELVO-3, версия")));
            QVERIFY2(simplified(pages[i]).contains(
                         QStringLiteral("Контур 1 Контур 2 t Дата Q, ГКал t1, oC t2, oC V1, м3 V2, "
                                        "м3 Q, ГКал t1, oC V1, м3 Бат. окр.")),
                     qPrintable(pages[i]));
        }

        // R3K: no footer, but every page has its number.
        file = archiveFile(QStringLiteral("long3.kvd"), Variant::R3K, 0, sampleRecords(90));
        pages = report({file});
        QVERIFY(pages.size() >= 2);
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(simplified(pages[i]).endsWith(QString::number(i + 1)));
            QVERIFY2(simplified(pages[i]).contains(QStringLiteral(
                         "Контур 1 Контур 2 t Дата Q, ГКал t1, oC t2, oC V1, м3 V2, м3 Q, ГКал "
                         "t1, oC t2, oC V1, м3 V2, м3 Бат. окр.")),
                     qPrintable(pages[i]));
        }
    }

    // The sensorFlags bits are as in the summary test: 0b001 is channel 1, 0b010 is channel 2, and
    // 0b100 is hot water on R2K.
    void summaryValuesStayOnTheirLine_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("sensorFlags");
        QTest::addColumn<QString>("line");
        QTest::newRow("R1K channel 2")
            << Variant::R1K << 0b010 << "Температура теплоносителя канала 2(oC): Не подключен.";
        QTest::newRow("R2K channel 1")
            << Variant::R2K << 0b001 << "Температура теплоносителя канала 1(oC): Не подключен.";
        QTest::newRow("R2K hot water")
            << Variant::R2K << 0b100 << "Температура теплоносителя ГВС(oC): Не подключен.";
    }

    void summaryValuesStayOnTheirLine() {
        QFETCH(Variant, variant);
        QFETCH(int, sensorFlags);
        QFETCH(QString, line);
        const QString file = archiveFile(QStringLiteral("sensors.kvd"), variant, 0,
                                         sampleRecords(3), std::uint8_t(sensorFlags));
        // The page is split at its lines before blanks are collapsed, so the label and 'Не
        // подключен.' must share one printed line. Collapsing the whole page would hide a value
        // that slipped onto the next line.
        const QStringList lines = report({file}).value(0).split(QLatin1Char('\n'));
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [&line](const QString& l) { return simplified(l).contains(line); }));
    }

    // Two records dated 1 March, with heats 10 and 34.5, surround one dated 2 March with heat 99.
    // Asked for 1 March, the report leaves the middle record out. The heat total is 34.5 minus 10,
    // which is 24.50, untouched by 99. The temperature average is of 60 and 70, which is 65.00,
    // without 90.
    void aRecordOfAnotherDayAmongADaysRecordsIsLeftOut() {
        RecordList records;
        records.push_back(sampleRecord(QStringLiteral("01.03.2007"), 0, 10, 1));
        records.push_back(sampleRecord(QStringLiteral("02.03.2007"), 1, 99, 1));
        records.push_back(sampleRecord(QStringLiteral("01.03.2007"), 23, 34.5f, 1));
        const float temperatures[] = {60, 90, 70};
        for (std::size_t i = 0; i < records.size(); ++i)
            records[i]->temp1 = temperatures[i];
        MeterHeader header = sampleHeader(1234, 5);
        header.variant = Variant::R1K;
        // ReportChoice here names one day, 01.03.2007.
        const AssembledReport assembled = assembleArchiveReport(
            records, header, {}, ReportChoice{{}, {}, {QStringLiteral("01.03.2007")}});
        QVERIFY2(assembled.report, qPrintable(assembled.error));
        const QString pdf = folder_.filePath("between.pdf");
        const Status written = writeReportPdf(*assembled.report, pdf, QStringLiteral("t"));
        QVERIFY2(written.ok(), qPrintable(written.cause()));
        const QString page = simplified(pdfPages(pdf).value(0));
        QVERIFY(!page.contains(QStringLiteral("99.00")));
        QVERIFY(page.contains(QStringLiteral("24.50")));
        QVERIFY(page.contains(QStringLiteral("65.00")));
    }

    // Builds the grouped content by hand: 1 March with rows at 0:00 and 23:00 and heats 10 and
    // 34.5, then 2 March with no row. Each row carries nine values for R1K's nine fields.
    void aDayWithoutLinesPrintsEmptyTotals() {
        GroupedReportContent content;
        content.fields = reportFields(Variant::R1K);
        const auto row = [](const QString& hour, float heat, float temperature) {
            return ReportRow{hour, {heat, temperature, 1, 1, 1, 1, 1, 1, 3.6f}};
        };
        content.groups = {ReportGroup{QStringLiteral("01.03.2007"),
                                      {row(QStringLiteral("0:00"), 10, 60),
                                       row(QStringLiteral("23:00"), 34.5f, 70)},
                                      {}},
                          ReportGroup{QStringLiteral("02.03.2007"), {}, {}}};
        const std::unique_ptr<BandReport> built =
            buildGroupedReport(hourlyForm(Variant::R1K), content);
        const QString pdf = folder_.filePath("empty-day.pdf");
        const Status written = writeReportPdf(*built, pdf, QStringLiteral("t"));
        QVERIFY2(written.ok(), qPrintable(written.cause()));
        const QStringList pages = pdfPages(pdf);
        // There is one page per day, the empty day included.
        QCOMPARE(pages.size(), 2);
        // Nothing of the first day's rows or totals is carried into the second day.
        const QString second = simplified(pages[1]);
        QVERIFY2(second.contains(QStringLiteral("Дата: 02.03.2007")), qPrintable(second));
        QVERIFY(second.contains(QStringLiteral("Итоговые значения за сутки: Средние значения за "
                                               "сутки: ??? ???")));
        // 24.50 is the first day's heat total, 34.5 minus 10.
        QVERIFY(!second.contains(QStringLiteral("24.50")));
        QVERIFY(!second.contains(QStringLiteral("0:00")));
    }

    // R1K and R2K have a current form; R3K has none, so its run must exit with 1.
    void currentReadingsOfAFreshReading_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("R1K") << "R1K" << 0;
        QTest::newRow("R2K") << "R2K" << 0;
        QTest::newRow("R3K") << "R3K" << 1;
    }
    void currentReadingsOfAFreshReading() {
        QFETCH(QString, variant);
        QFETCH(int, exitCode);
        // The simulator answers for meter 4242 with sensor bits 2, which is 0b010, channel 2 not
        // connected. An empty path means it did not start.
        SimProcess sim({"--variant", variant, "--number", "4242", "--sensor-flags", "2"});
        QVERIFY(!sim.path().isEmpty());
        const QString pdf = folder_.filePath("current.pdf");
        QFile::remove(pdf);
        const CliRun run = runCli({"current", "--port", "COM1", "--pdf", pdf}, sim.path());
        QCOMPARE(run.exitCode, exitCode);
        // The header lines come first, whatever the report does.
        QVERIFY2(run.out.startsWith(QStringLiteral("meterNumber\t4242\n")), qPrintable(run.out));
        // On failure, no PDF may appear.
        if (exitCode != 0) {
            QVERIFY(run.err.contains(QStringLiteral("Для этого прибора нет формы отчета")));
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        // On success, standard error ends with the PDF's path.
        QVERIFY(run.err.trimmed().endsWith(pdf));
        const QString page = simplified(pdfPages(pdf).value(0));
        QVERIFY2(
            page.contains(QStringLiteral("Температура теплоносителя канала 2 oC Не подключен.")),
            qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("4242")));
    }

    // A year's daily report drawn from twelve monthly reads in the database is the report of
    // one file of the same records; the heading is that of the newest read, December's.
    void yearFromTheDatabaseReportsAsOneFile_data() {
        QTest::addColumn<bool>("hourly");
        QTest::newRow("daily year") << false;
        QTest::newRow("hourly days") << true;
    }
    void yearFromTheDatabaseReportsAsOneFile() {
        QFETCH(bool, hourly);
        const int kind = hourly ? 5 : 2;
        // Daily uses 365 days from 1 January 2007. Hourly uses 61 days from 1 November, 30 in
        // November and 31 in December, so only those two months get files.
        const RecordList year = sampleRecords(hourly ? 24 * 61 : 365, hourly,
                                              hourly ? QDate(2007, 11, 1) : QDate(2007, 1, 1));
        const QString database = folder_.filePath(hourly ? "hourly.sqlite3" : "daily.sqlite3");
        MeterHeader newest;
        QStringList monthFiles;
        // Each month with records becomes a file whose header is dated January 2008, with the day
        // equal to the month number, at 10:00. Later months therefore carry newer headers. Months
        // without records are skipped, and `newest` ends as December's header.
        for (int month = 1; month <= 12; ++month) {
            RecordList part;
            for (const auto& record : year) {
                if (parseDateText(record->dateText).month() == month)
                    part.push_back(std::make_unique<ArchiveRecord>(*record));
            }
            if (part.empty())
                continue;
            newest = sampleHeader(1234, kind, QDateTime(QDate(2008, 1, month), QTime(10, 0)));
            newest.variant = Variant::R2K;
            monthFiles << folder_.filePath(QStringLiteral("year-%1-%2.kvd").arg(kind).arg(month));
            QVERIFY(writeBytes(monthFiles.last(), encodeDataFile(newest, part)));
        }
        // All month files go into a fresh database. The whole-year file gets December's header and
        // every record.
        QVERIFY(importDataFiles({false, database}, monthFiles, DataFolder()).status.ok());
        const QString whole = folder_.filePath(QStringLiteral("year-%1.kvd").arg(kind));
        QVERIFY(writeBytes(whole, encodeDataFile(newest, year)));

        const QString from = year.front()->dateText;
        const QString to = year.back()->dateText;
        // The shared data folder gives both reports the same address, checked on the file report's
        // first page.
        const QString data = folder_.filePath("data");
        QStringList fromFile{whole, "--data-dir", data};
        // A daily file takes --from and --to. An hourly file refuses --from, so it prints all its
        // days, while the database report needs the range and --hourly.
        if (!hourly)
            fromFile << QStringList{"--from", from, "--to", to};
        QStringList fromDatabase{"--meter", "1234",       "--from", from,         "--to",
                                 to,        "--database", database, "--data-dir", data};
        if (hourly)
            fromDatabase << QStringLiteral("--hourly");
        const QStringList expected = report(fromFile, QStringLiteral("file.pdf"));
        QVERIFY(expected.size() > 1);
        QVERIFY(expected.first().contains(QStringLiteral("ул. Мира, 1")));
        // The database report must give the very same page texts as the single file.
        QCOMPARE(report(fromDatabase, QStringLiteral("database.pdf")), expected);
    }

    // Usage errors exit with 2 and failures of the data with 1, as the rows give them.
    void databaseReportWrongUseAndFailures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QStringList days{"--from", "01.03.2007", "--to", "31.03.2007"};
        QTest::newRow("meter not a number") << QStringList{"--meter", "x"} + days << 2 << "--meter";
        QTest::newRow("negative meter") << QStringList{"--meter", "-5"} + days << 2 << "--meter";
        QTest::newRow("no to") << QStringList{"--meter", "1234", "--from", "01.03.2007"} << 2
                               << "--from и --to";
        QTest::newRow("bad from") << QStringList{"--meter",    "1234", "--from",
                                                 "30.02.2007", "--to", "31.03.2007"}
                                  << 2 << "--from";
        QTest::newRow("to before from")
            << QStringList{"--meter", "1234", "--from", "02.03.2007", "--to", "01.03.2007"} << 2
            << "--to раньше --from";
        QTest::newRow("a file as well")
            << QStringList{"--meter", "1234", "@file"} + days << 2 << "лишний аргумент";
        QTest::newRow("no records") << QStringList{"--meter", "999"} + days << 1
                                    << "В базе нет записей прибора 999 за эти дни";
        QTest::newRow("database off") << QStringList{"--meter", "1234", "--database", "none"} + days
                                      << 1 << "База данных отключена";
    }
    void databaseReportWrongUseAndFailures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString file = archiveFile("w-db.kvd", Variant::R1K, 0, sampleRecords(3));
        const QString database = folder_.filePath("w.sqlite3");
        // Meter 1234's three days are imported, so meter 999 has no record in the range.
        QVERIFY(importDataFiles({false, database}, {file}, DataFolder()).status.ok());
        const QString out = folder_.filePath("w-db-out.pdf");
        arguments.replaceInStrings(QStringLiteral("@file"), file);
        // The test database is added only when the row names none, so 'database off' keeps its
        // 'none'.
        if (!arguments.contains(QStringLiteral("--database")))
            arguments << QStringList{"--database", database};
        const CliRun run =
            runCli(QStringList{QStringLiteral("report")} + arguments + QStringList{"--pdf", out});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // No failing run may leave a PDF or write to standard output.
        QVERIFY(!QFile::exists(out));
    }

    // The rows cover a missing --pdf, options that do not fit the archive's kind (--dates on
    // daily, --from on hourly), a bad date and a date absent from the file, and --current with a
    // range or dates. They also cover a file that is not a data file, a header without a variant,
    // R3K's current form, and a record with an impossible date, named as record 2.
    void wrongUseAndFailures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no pdf") << QStringList{"@daily"} << 2 << "--pdf";
        QTest::newRow("dates on daily")
            << QStringList{"@daily", "--dates", "01.03.2007", "--pdf", "@out"} << 2 << "--dates";
        QTest::newRow("from on hourly")
            << QStringList{"@hourly", "--from", "01.03.2007", "--pdf", "@out"} << 2 << "--from";
        QTest::newRow("bad date") << QStringList{"@daily", "--to", "32.03.2007", "--pdf", "@out"}
                                  << 2 << "--to";
        QTest::newRow("date not in file")
            << QStringList{"@hourly", "--dates", "09.03.2007", "--pdf", "@out"} << 2
            << "09.03.2007";
        QTest::newRow("current and range")
            << QStringList{"@daily", "--current", "--from", "01.03.2007", "--pdf", "@out"} << 2
            << "--current";
        QTest::newRow("current and dates")
            << QStringList{"@hourly", "--current", "--dates", "01.03.2007", "--pdf", "@out"} << 2
            << "--current";
        QTest::newRow("no data file")
            << QStringList{"@foreign", "--pdf", "@out"} << 1 << "Ошибка при открытии файла";
        QTest::newRow("unknown variant") << QStringList{"@unknown", "--pdf", "@out"} << 1
                                         << "Для этого прибора нет формы отчета";
        QTest::newRow("R3K current") << QStringList{"@r3k", "--current", "--pdf", "@out"} << 1
                                     << "Для этого прибора нет формы отчета";
        QTest::newRow("bad record date") << QStringList{"@baddate", "--pdf", "@out"} << 1
                                         << "Неверная дата в записи 2: 32.13.2007";
    }
    void wrongUseAndFailures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Record index 1 gets a day and a month that do not exist.
        RecordList bad = sampleRecords(3);
        bad[1]->dateText = QStringLiteral("32.13.2007");
        const QMap<QString, QString> files{
            {"@daily", archiveFile("w-daily.kvd", Variant::R1K, 0, sampleRecords(3))},
            {"@hourly", archiveFile("w-hourly.kvd", Variant::R1K, 5, sampleRecords(24, true))},
            {"@unknown", archiveFile("w-unknown.kvd", std::nullopt, 0, sampleRecords(3))},
            {"@r3k", archiveFile("w-r3k.kvd", Variant::R3K, 0, sampleRecords(3))},
            {"@baddate", archiveFile("w-bad.kvd", Variant::R2K, 0, bad)},
            {"@out", folder_.filePath("w-out.pdf")}};
        // The foreign file is plain text, which the report must refuse to open as an archive.
        QVERIFY(writeBytes(folder_.filePath("w-foreign.kvd"), QByteArray("not a data file")));
        for (QString& argument : arguments) {
            if (argument == QLatin1String("@foreign"))
                argument = folder_.filePath("w-foreign.kvd");
            else if (files.contains(argument))
                argument = files.value(argument);
        }
        // Removed before the run, so the final check shows the failed run wrote no PDF.
        QFile::remove(files.value("@out"));
        const CliRun run = runCli(QStringList{QStringLiteral("report")} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(files.value("@out")));
    }
};

QTEST_MAIN(ReportsTest)
#include "test_reports.moc"
