// SPDX-License-Identifier: GPL-3.0-or-later
// The line under the data table that says what the continuity check found, the list of the
// findings behind its link, and the rows a finding selects in the table.
#include <memory>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTreeWidget>

#include "dialogs/findings_dialog.h"
#include "program_windows_fixture.h"
#include "storage/data_file.h"
#include "support/archive_samples.h"
#include "support/scripted_backend.h"
#include "support/windows_in_folder.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Every sample header carries this one read time, which falls after every date the rows in this
// file use.
const QDateTime kReadTime(QDate(2007, 3, 31), QTime(12, 0));

// "dd.mm.yyyy[ HH][ R]": the heat total rises from record to record; R drops it to 1.
RecordList recordsAt(const QStringList& points) {
    // Each point gives one record in order: the first word is the date, a second word is the hour,
    // and a final "R" makes a reset record with hour 0 and a total of 1.
    RecordList records;
    for (const QString& point : points) {
        const QStringList words = point.split(QLatin1Char(' '));
        const bool reset = words.last() == QLatin1String("R");
        // A point with one word, or with "R" as its last word, gets hour 0. So "04.03.2007 R"
        // gives hour 0 and "01.03.2007 3" gives hour 3.
        const int hour = words.size() > 1 && !reset ? words[1].toInt() : 0;
        // The total grows with the record's place in the list, not with its date. {"01.03.2007",
        // "03.03.2007", "04.03.2007 R"} gives totals 100, 101 and 1, so only a point marked R
        // makes the total drop.
        records.push_back(
            sampleRecord(words.first(), hour, reset ? 1.f : 100.f + float(records.size()), 0));
    }
    return records;
}

// Collects each distinct dateText in the order first seen. Hourly points on one day, such as
// "02.03.2007 1" and "02.03.2007 5", add that day once.
QStringList datesOf(const RecordList& records) {
    QStringList dates;
    for (const auto& record : records) {
        if (!dates.contains(record->dateText))
            dates << record->dateText;
    }
    return dates;
}

QLabel* continuityLine() {
    // The label is looked up afresh on each call by its object name under the archive table.
    return test::child<QLabel>(ui.archiveTable, "continuityLine");
}

QString lineText() {
    // The label holds rich text with the "подробнее" link, so its markup is stripped and the tests
    // compare only the words a user reads.
    return QTextDocumentFragment::fromHtml(continuityLine()->text()).toPlainText();
}

FindingsDialog* findingsDialog() {
    // findChild gives null until the dialog exists, so callers check the pointer or wait for the
    // window before using it.
    return ui.main->findChild<FindingsDialog*>(QStringLiteral("findingsDialog"));
}

QTreeWidget* findingsList() {
    return test::child<QTreeWidget>(findingsDialog(), "findingsList");
}

QList<int> selectedRows() {
    QList<int> rows;
    for (const QModelIndex& index : dataGrid()->selectionModel()->selectedRows())
        rows << index.row();
    // Sorted so the comparison with an ascending list does not depend on the order in which the
    // selection model reports the rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class ContinuityLineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowsInFolder> windows_;

    // Sets the kind combo to the same kind the header carries, then replaces the archive. A day
    // list is passed only for kinds 3 and above, and an empty list for the rest.
    void giveArchive(int kind, const QStringList& points) {
        mainWindow::archiveKindCombo()->setCurrentIndex(kind);
        RecordList records = recordsAt(points);
        const QStringList dates = kind >= 3 ? datesOf(records) : QStringList();
        session().replaceArchive(sampleHeader(1234, kind, kReadTime), std::move(records), dates,
                                 false);
    }

private slots:
    void init() {
        // Each test starts with a fresh WindowsInFolder and fresh program windows, so no archive,
        // dialog or selection carries over from the test before.
        windows_ = std::make_unique<WindowsInFolder>();
        startProgramWindows(std::make_unique<ScriptedBackend>());
        ui.main->show();
        // Waiting for exposure makes the later visibility checks and mouse geometry meaningful.
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
    }
    void cleanup() { windows_.reset(); }

    void lineSaysWhatTheCheckFound_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QString>("expected");
        // No points and empty expected text: the test then requires the line to be hidden.
        QTest::newRow("no archive") << 0 << QStringList() << "";
        QTest::newRow("daily, whole")
            << 0 << QStringList{"01.03.2007", "02.03.2007"} << "Архив без пропусков";
        // Days 02 and 05–06 are missing, which makes two gaps, and the total falls from 101 to 1
        // on 04.03.2007, which makes one reset.
        QTest::newRow("daily, two gaps and a reset")
            << 0 << QStringList{"01.03.2007", "03.03.2007", "04.03.2007 R", "07.03.2007"}
            << "Пропусков: 2, уменьшений итогов: 1 — подробнее";
        // Kind 5 with hours 0 and 3 on one day misses hours 1 and 2, which makes one gap.
        QTest::newRow("hourly, a gap")
            << 5 << QStringList{"01.03.2007 0", "01.03.2007 3"} << "Пропусков: 1 — подробнее";
        // Hour 1 appears twice on the same day under kind 7, which counts as one repeat.
        QTest::newRow("card, a repeated hour")
            << 7 << QStringList{"01.03.2007 0", "01.03.2007 1", "01.03.2007 1"}
            << "Повторов: 1 — подробнее";
    }
    void lineSaysWhatTheCheckFound() {
        QFETCH(int, kind);
        QFETCH(QStringList, points);
        QFETCH(QString, expected);
        giveArchive(kind, points);
        QCOMPARE(lineText(), expected);
        // isVisibleTo is measured against the archive table, so it holds whether or not that table
        // itself is on screen. The line is shown exactly when it has text.
        QCOMPARE(continuityLine()->isVisibleTo(ui.archiveTable), !expected.isEmpty());
    }

    // The list follows the archive: a file loaded after it was opened brings its own findings.
    void listNamesEachFindingAndFollowsALoadedFile() {
        // The gap covers 02–04.03.2007 (three days) and the total falls on 06.03.2007, which makes
        // two findings in that order.
        giveArchive(0, {"01.03.2007", "05.03.2007", "06.03.2007 R"});
        // Emitting linkActivated with the link's "findings" target opens the list just as a click
        // on the link would.
        emit continuityLine()->linkActivated(QStringLiteral("findings"));
        QVERIFY(findingsDialog() && findingsDialog()->isVisible());
        QCOMPARE(findingsList()->topLevelItemCount(), 2);
        const QTreeWidgetItem* gap = findingsList()->topLevelItem(0);
        QCOMPARE((QStringList{gap->text(0), gap->text(1), gap->text(2), gap->text(3)}),
                 (QStringList{"пропуск суток", "02.03.2007", "04.03.2007", "3 суток"}));
        QCOMPARE(findingsList()->topLevelItem(1)->text(0), QStringLiteral("уменьшение итогов"));

        const QString folder = session().dataFolder().path();
        QVERIFY(QDir().mkpath(folder));
        // An hourly file with hours 1 and 5 on 02.03.2007 misses hours 2–4, so its one gap starts
        // at 02:00.
        QVERIFY(writeBytes(QDir(folder).filePath(QStringLiteral("a.kvd")),
                           encodeDataFile(sampleHeader(1234, 5, kReadTime),
                                          recordsAt({"02.03.2007 1", "02.03.2007 5"}))));
        // The dialog opened above stays open, and the assertions below require both it and the
        // line to show the loaded file's single finding in place of the old two.
        QVERIFY(session().load(QStringLiteral("a.kvd"), true).ok());
        QCOMPARE(lineText(), QStringLiteral("Пропусков: 1 — подробнее"));
        QCOMPARE(findingsList()->topLevelItemCount(), 1);
        QCOMPARE(findingsList()->topLevelItem(0)->text(1), QStringLiteral("02.03.2007 02:00"));
    }

    void doubleClickSelectsTheFindingsRows_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<int>("finding");
        // An empty day means the finding is on the page already shown and no page switch is
        // expected.
        QTest::addColumn<QString>("day"); // the hourly page shown after
        QTest::addColumn<QList<int>>("rows");
        // Between 02.03.2007 at row 1 and 05.03.2007 at row 2, the finding selects both rows.
        QTest::newRow("daily gap: the days around it")
            << 0 << QStringList{"01.03.2007", "02.03.2007", "05.03.2007", "06.03.2007"} << 0 << ""
            << QList<int>{1, 2};
        // The reset is on 03.03.2007 at row 2, so the selection is row 1 and row 2.
        QTest::newRow("daily reset: the day before and the day of it")
            << 0 << QStringList{"01.03.2007", "02.03.2007", "03.03.2007 R", "04.03.2007"} << 0 << ""
            << QList<int>{1, 2};
        QTest::newRow("daily duplicate: both records")
            << 0 << QStringList{"01.03.2007", "02.03.2007", "02.03.2007", "03.03.2007"} << 0 << ""
            << QList<int>{1, 2};
        // The test expects finding 1 to be the gap between hours 1 and 4 on 02.03.2007, whose
        // bounding records are rows 1 and 2 of that day's page.
        QTest::newRow("hourly gap on another day: that day's page")
            << 5
            << QStringList{"01.03.2007 0", "01.03.2007 1", "02.03.2007 0", "02.03.2007 1",
                           "02.03.2007 4"}
            << 1 << "02.03.2007" << QList<int>{1, 2};
    }
    void doubleClickSelectsTheFindingsRows() {
        QFETCH(int, kind);
        QFETCH(QStringList, points);
        QFETCH(int, finding);
        QFETCH(QString, day);
        QFETCH(QList<int>, rows);
        giveArchive(kind, points);
        if (!day.isEmpty())
            QVERIFY(session().chosenDay() != day);
        emit continuityLine()->linkActivated(QStringLiteral("findings"));
        // The item's rectangle used below is only valid once the dialog is laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(findingsDialog()));
        QTreeWidgetItem* item = findingsList()->topLevelItem(finding);
        QVERIFY(item);
        const QPoint centre = findingsList()->visualItemRect(item).center();
        // The single click first makes the item current, as a user's first press would, before the
        // double-click acts on it.
        QTest::mouseClick(findingsList()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(findingsList()->viewport(), Qt::LeftButton, {}, centre);
        if (!day.isEmpty())
            QCOMPARE(session().chosenDay(), day);
        QCOMPARE(selectedRows(), rows);
    }
};

QTEST_MAIN(ContinuityLineTest)
#include "test_continuity_line.moc"
