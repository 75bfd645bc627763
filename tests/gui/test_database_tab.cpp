// SPDX-License-Identifier: GPL-3.0-or-later
// The tab "База" beside the archive tree: the database by meter, year and month, kept up to
// date after saves and imports, and its records opened into the data table as a loaded file.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <QFuture>

#include "database/archive_import.h"
#include "database/database_writer.h"
#include "keeping/pending_database_files.h"
#include "messages/status_messages.h"
#include "named_child.h"
#include "program_windows_fixture.h"
#include "scripted_dialogs.h"
#include "storage/data_file.h"
#include "storage/data_file_io.h"
#include "support/archive_samples.h"
#include "support/database_engines.h"
#include "support/database_outage.h"
#include "support/gate.h"
#include "support/scripted_backend.h"
#include "support/windows_in_folder.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Upper bound in milliseconds for every QTRY wait and signal spy in this file. Tree reads,
// database writers and imports all finish on other threads, so each check polls the event loop
// until this runs out.
constexpr int kTimeoutMs = 20000;

QDockWidget* databaseBand() {
    return child<QDockWidget>(ui.main, "cbarDatabase");
}
QTreeWidget* databaseTree() {
    return child<QTreeWidget>(ui.main, "databaseTree");
}
QLabel* databaseMessage() {
    return child<QLabel>(ui.main, "databaseMessage");
}

// The tree as lines, each level indented by two blanks.
void addLines(const QTreeWidgetItem* node, const QString& indent, QStringList& lines) {
    // The node's own text goes in before its children, so each parent line comes just ahead of its
    // whole subtree: depth first, in child order.
    lines << indent + node->text(0);
    // Each level adds two more blanks. So "Март" under "2007" under meter "1234" comes out as "
    // Март".
    for (int i = 0; i < node->childCount(); ++i)
        addLines(node->child(i), indent + QStringLiteral("  "), lines);
}
// Only the top-level items are walked here; addLines reaches every descendant of each one.
QStringList databaseLines() {
    QStringList lines;
    for (int i = 0; i < databaseTree()->topLevelItemCount(); ++i)
        addLines(databaseTree()->topLevelItem(i), {}, lines);
    return lines;
}

// Follows `path` one text per level, starting among the top-level items. It returns nullptr as
// soon as a level has no match, and the first match wins where siblings share a text. An empty
// path also yields nullptr, since `node` is never set.
QTreeWidgetItem* databaseNode(const QStringList& path) {
    QTreeWidgetItem* node = nullptr;
    for (const QString& text : path) {
        QTreeWidgetItem* found = nullptr;
        // A null `node` means the search is still at the top level of the tree.
        const int count = node ? node->childCount() : databaseTree()->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* candidate = node ? node->child(i) : databaseTree()->topLevelItem(i);
            if (candidate->text(0) == text)
                found = candidate;
        }
        if (!found)
            return nullptr;
        node = found;
    }
    return node;
}

// The node of data file `fileName` in the archive tree.
const QTreeWidgetItem* archiveTreeFile(const QString& fileName) {
    // Searches exactly two levels: meters at the top and files as their children. It matches the
    // file name kept under Qt::UserRole, not the text shown, and returns nullptr if no child holds
    // `fileName`.
    QTreeWidget* tree = mainWindow::archiveTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* meter = tree->topLevelItem(i);
        for (int k = 0; k < meter->childCount(); ++k) {
            if (meter->child(k)->data(0, Qt::UserRole).toString() == fileName)
                return meter->child(k);
        }
    }
    return nullptr;
}

// The database's reads by file name.
QStringList readFileNames(const DatabaseTarget& target) {
    const auto opened = ArchiveDatabase::open(target);
    // When the database does not open, the status message becomes the only "name". A comparison
    // against expected file names then fails and prints the reason, instead of showing an empty
    // list.
    if (!opened.ok())
        return {statusMessage(opened.status).text};
    QSqlQuery query(opened.value->connection());
    // Sorting by name makes the result independent of the order the writer inserted rows in. A
    // file recorded twice shows up twice, which the duplicate check relies on.
    query.exec(QStringLiteral("SELECT file_name FROM reads ORDER BY file_name"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Every cell of the data table, row by row, with the day shown.
QStringList tableTexts() {
    // The shown day heads the list. Two snapshots therefore differ when a different day of an
    // hourly archive is on screen, even if the cells happened to match.
    QStringList texts{mainWindow::dayCombo()->currentText()};
    for (int row = 0; row < dataGrid()->rowCount(); ++row) {
        QStringList cells;
        // Cells with no item count as empty strings, so rows with gaps still line up column by
        // column once joined with '|'.
        for (int column = 0; column < dataGrid()->columnCount(); ++column)
            cells << (dataGrid()->item(row, column) ? dataGrid()->item(row, column)->text()
                                                    : QString());
        texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

} // namespace

// Each test function, and each data row, gets a new WindowsInFolder from init() that cleanup()
// drops. userSettings_ lives for the whole test case, because initTestCase points the user
// settings at it.
class DatabaseTabTest : public QObject {
    Q_OBJECT

    QTemporaryDir userSettings_;
    std::unique_ptr<WindowsInFolder> windows_;
    // Shared by the engine-parametrised test: its fresh() makes the target database and
    // DatabaseOutage::begin takes it.
    DatabaseEngines engines_{DatabaseEngines::Server::Own};

    // Paths under KELDATA in the windows' base folder. With no name it gives the folder itself,
    // which serves as the DataFolder and as the folder checked for pending files.
    QString dataPath(const QString& name = {}) const {
        return QDir(windows_->base.path()).filePath(QStringLiteral("KELDATA/") + name);
    }
    // The SQLite file in the data folder. Tests import into it before start(), so the tab's first
    // read finds those records, and one test writes junk there to see the tab fail to open it.
    DatabaseTarget database() const { return {false, dataPath(QStringLiteral("archive.sqlite3"))}; }

    // The parent folder is made first because targets such as a fresh QTemporaryDir file or
    // KELDATA may not exist yet. A QVERIFY failure here only returns from this helper, so the
    // calling test carries on after the failure is recorded.
    void putDataFile(const QString& path, int meter, int kind, const QDateTime& readTime,
                     const RecordList& records) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(writeBytes(path, encodeDataFile(sampleHeader(meter, kind, readTime), records)));
    }

    // The window must be shown and exposed before the first tree read is awaited. Every test then
    // starts from a finished read, empty tree or not.
    void start() {
        startProgramWindows(std::make_unique<ScriptedBackend>());
        ui.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        waitForTree();
    }

    // The tree is read on a thread of its own: a test looks once it has come.
    static void waitForTree() {
        // Polls the tab's "reading" property until it is false or kTimeoutMs passes.
        QTRY_VERIFY_WITH_TIMEOUT(
            !child<QWidget>(ui.main, "databaseTab")->property("reading").toBool(), kTimeoutMs);
    }

private slots:
    void initTestCase() {
        // A failed temporary folder would leave XDG_CONFIG_HOME pointing nowhere usable, so the
        // test case stops here.
        QVERIFY(userSettings_.isValid());
        // The database setting is a user setting: never the real user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userSettings_.path()));
    }
    void init() { windows_ = std::make_unique<WindowsInFolder>(); }
    void cleanup() { windows_.reset(); }

    void tabStandsBesideTheTreeAndRefreshesAfterASave() {
        start();
        QCOMPARE(databaseBand()->windowTitle(), QStringLiteral("База"));
        QVERIFY(ui.main->tabifiedDockWidgets(mainWindow::treeBand()).contains(databaseBand()));
        QVERIFY(child<QWidget>(ui.main, "databaseTab") == databaseBand()->widget());
        QCOMPARE(databaseTree()->topLevelItemCount(), 0);

        // Index 5 is the hourly kind, the same one the header below carries.
        mainWindow::archiveKindCombo()->setCurrentIndex(5);
        // These are 48 hourly records from 28 February 2007. Since 2007 is not a leap year they
        // run into 1 March, so the tree below gets both "Февраль" and "Март".
        session().replaceArchive(sampleHeader(1234, 5), sampleRecords(48, true, QDate(2007, 2, 28)),
                                 {}, false);
        // The scripted save dialog answers with this path.
        windows_->dialogs.fileNames = {dataPath(QStringLiteral("h.kvd"))};
        mainWindow::saveAction()->trigger();
        QVERIFY(windows_->dialogs.messages.empty());
        waitForTree();
        databaseTree()->expandAll();
        // The levels are meter, year, month, then archive kind.
        QCOMPARE(databaseLines(), (QStringList{"1234", "  2007", "    Февраль", "      Почасовые",
                                               "    Март", "      Почасовые"}));

        // The next save adds to the tree and keeps what the user unfolded.
        databaseTree()->collapseAll();
        // Only the meter is unfolded; the year is left folded to see that the refresh keeps both
        // states.
        databaseNode({"1234"})->setExpanded(true);
        // A daily archive of the same meter. Its March days add a "Суточные" leaf beside the
        // hourly one.
        session().replaceArchive(sampleHeader(1234, 0), sampleRecords(3), {}, false);
        windows_->dialogs.fileNames = {dataPath(QStringLiteral("d.kvd"))};
        mainWindow::saveAction()->trigger();
        waitForTree();
        // The refresh after the save kept the meter unfolded and the year folded, as the user left
        // them.
        QVERIFY(databaseNode({"1234"})->isExpanded());
        QVERIFY(!databaseNode({"1234", "2007"})->isExpanded());
        QVERIFY(databaseNode({"1234", "2007", "Март", "Суточные"}));
        QVERIFY(databaseNode({"1234", "2007", "Март", "Почасовые"}));
    }

    // A save writes its data file and is back in the event loop at once, whatever the database
    // is doing: its writer is held here by a gate while the database is out of reach (a
    // stopped server, a file another program has locked). The failure comes when the writer
    // gets to it, and the file comes into the database with the next save once it is back.
    void saveDoesNotWaitForTheDatabase_data() { DatabaseEngines::addRows(); }
    // Runs once per engine row from DatabaseEngines::addRows.
    void saveDoesNotWaitForTheDatabase() {
        QFETCH(QString, engine);
        DatabaseTarget target;
        QString error;
        QVERIFY2(engines_.fresh(engine, target, error), qPrintable(error));
        start();
        session().setDatabaseSetting(target.path);
        session().setDatabaseBusyWaitMs(300);
        // The target is read back from the session, so the checks and the outage use the exact
        // path the session's writer will use. Only the "sqlite" row ends in ".sqlite3".
        target = session().databaseTarget();
        QVERIFY(target.path.endsWith(QStringLiteral(".sqlite3")) == (engine == "sqlite"));
        // The database exists, as it does once the first save has made it.
        QVERIFY(ArchiveDatabase::open(target).ok());
        DatabaseOutage outage;
        // The outage starts only after the database exists, so the save meets an existing but
        // unreachable database.
        QVERIFY2(outage.begin(engine, target, engines_, error), qPrintable(error));

        Gate gate;
        // This job blocks the target's writer on the gate. The save's database write must queue
        // behind it, while the save itself has to return at once.
        const QFuture<bool> held = session().databaseWriters().of(target)->submit<bool>(
            [&gate](ArchiveDatabase*, const Status&) { return gate.waitOpen(); });
        session().replaceArchive(sampleHeader(1234, 0), sampleRecords(3), {}, false);
        windows_->dialogs.fileNames = {dataPath(QStringLiteral("a.kvd"))};
        mainWindow::saveAction()->trigger();
        // The blocking job is still running after trigger() has returned, so the save did not wait
        // on the writer.
        QVERIFY(held.isRunning());
        QVERIFY(isDataFile(dataPath(QStringLiteral("a.kvd"))));
        QVERIFY(session().dataSaved());
        // One write, the save's, is counted as running while it waits behind the gate.
        QCOMPARE(session().databaseWritesRunning(), 1);
        QVERIFY(windows_->dialogs.messages.empty());

        // Opening the gate lets the queued write reach the unreachable database and fail.
        gate.open();
        QTRY_COMPARE_WITH_TIMEOUT(session().databaseWritesRunning(), 0, kTimeoutMs);
        QVERIFY2(ui.main->statusText().startsWith(
                     QStringLiteral("Архив сохранен в файл, но не записан в базу: ")),
                 qPrintable(ui.main->statusText()));
        QVERIFY(windows_->dialogs.messages.empty());
        // a.kvd is on disk but not in the database. The archive tree marks it in italics with a
        // tooltip.
        const QTreeWidgetItem* waiting = archiveTreeFile(QStringLiteral("a.kvd"));
        QVERIFY(waiting);
        QVERIFY(waiting->font(0).italic());
        QCOMPARE(waiting->toolTip(0), QStringLiteral("Файл еще не записан в базу данных"));

        QVERIFY2(outage.end(error), qPrintable(error));
        // A second meter's archive, saved once the database is back. Its write also takes the
        // pending a.kvd along.
        session().replaceArchive(sampleHeader(1235, 0), sampleRecords(3), {}, false);
        windows_->dialogs.fileNames = {dataPath(QStringLiteral("b.kvd"))};
        mainWindow::saveAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(session().databaseWritesRunning(), 0, kTimeoutMs);
        QCOMPARE(readFileNames(target), (QStringList{"a.kvd", "b.kvd"}));
        // With both files written, nothing is left pending in the data folder.
        QVERIFY(pendingDatabaseFiles(dataPath()).isEmpty());
        QVERIFY(!archiveTreeFile(QStringLiteral("a.kvd"))->font(0).italic());
        // Saved again, neither file comes in twice.
        windows_->dialogs.fileNames = {dataPath(QStringLiteral("b.kvd"))};
        mainWindow::saveAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(session().databaseWritesRunning(), 0, kTimeoutMs);
        QCOMPARE(readFileNames(target), (QStringList{"a.kvd", "b.kvd"}));
    }

    // A month opened from the tab is the table of the file that holds it, marked saved.
    void openingAMonthFillsTheTableAsItsFile_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("leaf");
        // Kind 0 is daily, 5 hourly. The leaf is the text of that kind in the tree.
        QTest::newRow("daily") << 0 << "Суточные";
        QTest::newRow("hourly") << 5 << "Почасовые";
    }
    void openingAMonthFillsTheTableAsItsFile() {
        QFETCH(int, kind);
        QFETCH(QString, leaf);
        const bool hourly = kind == 5;
        const QString march = dataPath(QStringLiteral("march.kvd"));
        // This is a March file read on 1 April. It holds 31 daily records, or 24 × 31 = 744 hourly
        // ones.
        putDataFile(march, 1234, kind, QDateTime(QDate(2007, 4, 1), QTime(8, 0)),
                    sampleRecords(hourly ? 24 * 31 : 31, hourly));
        // An earlier read reaching into March: the later one wins there.
        putDataFile(dataPath(QStringLiteral("feb.kvd")), 1234, kind,
                    QDateTime(QDate(2007, 3, 2), QTime(8, 0)),
                    sampleRecords(hourly ? 24 * 5 : 5, hourly, QDate(2007, 2, 26)));
        // Both files go into the database before start(), so the tab's first read already has
        // March.
        QVERIFY(importDataFiles(database(), {march, dataPath(QStringLiteral("feb.kvd"))},
                                DataFolder(dataPath()))
                    .status.ok());
        start();
        // The March file loaded the ordinary way is the reference for the table and for the copy.
        QVERIFY(ui.main->loadDataFile(march));
        const QStringList expected = tableTexts();
        mainWindow::copyAllAction()->trigger();
        const QString copied = QApplication::clipboard()->text();
        // Cleared, so the later comparison proves the second copy wrote the same text afresh.
        QApplication::clipboard()->clear();
        // The copy's own notice.
        windows_->dialogs.messages.clear();
        // Another archive, unsaved and of the same meter, goes without a question.
        session().replaceArchive(sampleHeader(1234, 2), sampleRecords(2), {}, false);

        // The month node of the kind under test, as the tab lists it.
        QTreeWidgetItem* node = databaseNode({"1234", "2007", "Март", leaf});
        QVERIFY(node);
        // The records come from the database's writer, not from the windows' thread.
        QSignalSpy opened(ui.main, &MainWindow::storedRecordsOpened);
        // The signal is emitted directly, so the test does not depend on where the item is drawn.
        emit databaseTree()->itemDoubleClicked(node, 0);
        QVERIFY(opened.wait(kTimeoutMs));
        QVERIFY(windows_->dialogs.messages.empty());
        QCOMPARE(tableTexts(), expected);
        // An hourly archive shows one day of 24 rows and offers 31 days in the day list. A daily
        // one shows all 31 rows and no day list.
        QCOMPARE(dataGrid()->rowCount(), hourly ? 24 : 31);
        QCOMPARE(mainWindow::archiveKindCombo()->currentIndex(), kind);
        QCOMPARE(mainWindow::dayCombo()->count(), hourly ? 31 : 0);
        // The opened records count as saved, as they would for the file that holds them.
        QVERIFY(session().dataSaved());
        mainWindow::copyAllAction()->trigger();
        QVERIFY(!copied.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), copied);
        QVERIFY2(ui.main->statusText().contains(QStringLiteral("из базы данных")),
                 qPrintable(ui.main->statusText()));
    }

    // A folder holding a file that is not a database, at the path the tab opens.
    void aDatabaseThatDoesNotOpenShowsOnlyItsMessage() {
        QVERIFY(QDir().mkpath(dataPath()));
        // 4096 bytes of 'x' stand where archive.sqlite3 is expected.
        QVERIFY(writeBytes(dataPath(QStringLiteral("archive.sqlite3")), QByteArray(4096, 'x')));
        start();
        QVERIFY(!databaseMessage()->isHidden());
        QVERIFY2(
            databaseMessage()->text().startsWith(QStringLiteral("Не удалось открыть базу данных")),
            qPrintable(databaseMessage()->text()));
        // Only the message shows, and the file is left byte for byte as it was.
        QVERIFY(databaseTree()->isHidden());
        QCOMPARE(readBytes(dataPath(QStringLiteral("archive.sqlite3"))), QByteArray(4096, 'x'));
    }

    void importFromTheMeterMenuRunsBesideTheWindow() {
        QTemporaryDir elsewhere;
        // Meters 77 and 78 come from a folder outside the data folder. The junk file is 200 bytes
        // that are not a data file.
        putDataFile(elsewhere.filePath(QStringLiteral("a.kvd")), 77, 0,
                    QDateTime(QDate(2007, 3, 5), QTime(9, 0)), sampleRecords(3));
        putDataFile(elsewhere.filePath(QStringLiteral("b.kvd")), 78, 0,
                    QDateTime(QDate(2007, 3, 5), QTime(9, 0)), sampleRecords(3));
        QVERIFY(writeBytes(elsewhere.filePath(QStringLiteral("junk.kvd")), QByteArray(200, '\1')));
        putDataFile(dataPath(QStringLiteral("c.kvd")), 12, 0,
                    QDateTime(QDate(2007, 3, 5), QTime(9, 0)), sampleRecords(3));
        // Meter 12 is already in the database before the windows start.
        QVERIFY(
            importDataFiles(database(), {dataPath(QStringLiteral("c.kvd"))}, DataFolder(dataPath()))
                .added == 1);
        start();
        databaseTree()->setCurrentItem(databaseNode({"12"}));
        // The scripted dialog answers with the whole folder, so all three of its files are
        // offered.
        windows_->dialogs.fileNames = {elsewhere.path()};
        child<QAction>(ui.main, "databaseImport")->trigger();
        // The two data files come in and the junk file is skipped. The status line waits until the
        // import has ended.
        QTRY_COMPARE_WITH_TIMEOUT(ui.main->statusText(),
                                  QStringLiteral("Новых архивов: 2, пропущено файлов: 1"),
                                  kTimeoutMs);
        waitForTree();
        // Only lines starting with a digit are kept. Year lines are indented, so just the meters
        // remain: 12 from before, 77 and 78 from the import.
        QCOMPARE(databaseLines().filter(QRegularExpression(QStringLiteral("^\\d"))),
                 (QStringList{"12", "77", "78"}));
        // The progress bar is hidden again once the import has ended.
        QVERIFY(child<QProgressBar>(ui.main, "databaseImportProgress")->isHidden());
        QVERIFY(windows_->dialogs.messages.empty());
    }
};

QTEST_MAIN(DatabaseTabTest)
#include "test_database_tab.moc"
