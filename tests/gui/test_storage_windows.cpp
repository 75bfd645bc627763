// The archive storage as the user meets it in the windows: the data folder and the settings file
// at start and close, saving and opening data files, the archive tree with its context menu, the
// settings dialog and the description dialog.
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "database/postgres_address.h"
#include "dialogs/meter_description_dialog.h"
#include "dialogs/settings_dialog.h"
#include "link/meter_link.h"
#include "link/port_names.h"
#include "main/main_window.h"
#include "main/program_windows.h"
#include "program_windows_fixture.h"
#include "scripted_dialogs.h"
#include "storage/blocks_file.h"
#include "storage/data_file.h"
#include "storage/device_description.h"
#include "storage/layout_settings.h"
#include "storage/removable_folder.h"
#include "storage/user_settings.h"
#include "support/archive_samples.h"
#include "support/scripted_backend.h"
#include "support/windows_in_folder.h"
#include "views/archive_table_window.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 10000;

// Read times for the fixture files; the tree lists the midnight one by its date alone and the
// other two with date and time, as the expected lines in treeListsTheDataFilesByMeter show.
const QDateTime kMorning(QDate(2007, 3, 5), QTime(9, 7, 33));
const QDateTime kMidnight(QDate(2007, 3, 6), QTime(0, 0));
const QDateTime kAfternoon(QDate(2007, 3, 7), QTime(14, 0, 5));

// Paths are compared in canonical form so that two spellings of one folder, such as one reached
// through a symbolic link, compare equal; canonicalFilePath gives an empty string for a path that
// does not exist.
QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// The tree as lines: meter nodes as they are, file nodes indented by two blanks.
QStringList treeLines() {
    // Only two levels are read, meters and their files, so deeper nodes would not show up; the
    // order of the lines is the tree's order, so comparing whole lists checks the order as well.
    QStringList lines;
    for (int i = 0; i < mainWindow::archiveTree()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* meter = mainWindow::archiveTree()->topLevelItem(i);
        lines << meter->text(0);
        for (int k = 0; k < meter->childCount(); ++k)
            lines << QStringLiteral("  ") + meter->child(k)->text(0);
    }
    return lines;
}

// MatchRecursive searches the file nodes under the meters too; value(0) gives nullptr when no node
// has the text, which lets callers check that a node is gone, and the first match wins when
// several nodes share a text.
QTreeWidgetItem* treeNode(const QString& text) {
    return mainWindow::archiveTree()
        ->findItems(text, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

// The node must be on screen for its rectangle to mean anything, so the callers expand the tree
// before pointing at file nodes.
QPoint centreOf(QTreeWidgetItem* node) {
    return mainWindow::archiveTree()->visualItemRect(node).center();
}

// What the window system sends for a right click on the tree.
void rightClick(const QPoint& pos) {
    // The position is in viewport coordinates, and the global position is derived from it.
    // sendEvent delivers the event at once, so the menu is expected to be visible as soon as this
    // returns.
    QWidget* viewport = mainWindow::archiveTree()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
}

// A double-click as the window system delivers it: a click, then the double-click.
void doubleClick(QTreeWidgetItem* node) {
    // The plain click comes first so the node is current and selected before the double-click
    // arrives, as it is with a real mouse.
    QTest::mouseClick(mainWindow::archiveTree()->viewport(), Qt::LeftButton, {}, centreOf(node));
    QTest::mouseDClick(mainWindow::archiveTree()->viewport(), Qt::LeftButton, {}, centreOf(node));
}

// Acts on a modal window from the event loop it runs, once it shows.
class WhenShown {
public:
    // The timer ticks every 10 ms inside the event loop that the modal window runs. On the first
    // tick where the window is visible, polling stops before act runs, so act runs at most once
    // even if it spins events or closes the window. The connection's context is the window, and
    // the timer belongs to this object, so the driver must be created before the action that opens
    // the window and must outlive it.
    WhenShown(QWidget* window, std::function<void()> act) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, window, [this, window, act] {
            if (!window->isVisible())
                return;
            timer_.stop();
            act();
        });
        timer_.start();
    }

private:
    // Polling ends when this object is destroyed, which is why the tests keep the driver in a
    // block that closes right after the trigger.
    QTimer timer_;
};

// A 16-byte image with every byte zero except these: bytes 0 and 1 take the two band values, and
// bytes 12 and 13 take splitterTop low byte first. For example, 300 gives 0x2C and 0x01. Only 16
// bits are kept, so 99999 (0x1869F) is stored as 0x9F and 0x86.
QByteArray settingsImage(std::uint8_t firstBand, std::uint8_t secondBand, int splitterTop) {
    QByteArray image(16, '\0');
    image[0] = char(firstBand);
    image[1] = char(secondBand);
    image[12] = char(splitterTop & 0xFF);
    image[13] = char((splitterTop >> 8) & 0xFF);
    return image;
}

} // namespace

// Each test gets a fresh WindowsInFolder from init() and drops it in cleanup(), while
// userSettings_ lives for the whole run. Tests that change user settings restore them with a scope
// guard.
class StorageWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir userSettings_;
    // Holds the base folder the program starts in and the scripted dialogs, with their queued
    // answers and file names and the messages and file requests they recorded.
    std::unique_ptr<WindowsInFolder> windows_;

    // KELDATA under the base folder; nothing creates it except makeDataFolder or the program's
    // start.
    QString dataFolder() const {
        return QDir(windows_->base.path()).filePath(QStringLiteral("KELDATA"));
    }
    QString dataPath(const QString& name) const { return QDir(dataFolder()).filePath(name); }
    std::vector<ScriptedDialogs::Message>& messages() { return windows_->dialogs.messages; }

    // mkpath also succeeds when the folder is already there, so each putDataFile call can make
    // sure of it. A failing QVERIFY in a helper returns only from the helper, but the test is
    // still marked as failed.
    void makeDataFolder() { QVERIFY(QDir().mkpath(dataFolder())); }
    // count is the number of records, 3 by default; kinds from 3 up pass true to sampleRecords.
    void putDataFile(const QString& name, int meter, int kind, const QDateTime& readTime,
                     int count = 3) {
        makeDataFolder();
        QVERIFY(writeBytes(dataPath(name), encodeDataFile(sampleHeader(meter, kind, readTime),
                                                          sampleRecords(count, kind >= 3))));
    }
    // Two meters, daily and hourly, midnight, card kind, and entries that are no data files.
    void putFixtureFolder() {
        putDataFile(QStringLiteral("a.kvd"), 1234, 0, kMorning);
        putDataFile(QStringLiteral("b.kvd"), 77, 7, kMidnight, 48);
        putDataFile(QStringLiteral("c.kvd"), 1234, 5, kAfternoon, 30);
        // 111 bytes of one value is refused when opened as "not an archive file", which is the
        // first row of refusedFileLeavesTheArchive.
        QVERIFY(writeBytes(dataPath(QStringLiteral("junk.kvd")), QByteArray(111, '\x01')));
        // A folder with a data file's suffix, refused as "not a regular file".
        QVERIFY(QDir(dataFolder()).mkdir(QStringLiteral("folder.kvd")));
        // notes.txt holds a valid data file's bytes yet never shows in the tree, so listing goes
        // by name and not by contents.
        QVERIFY(QFile::copy(dataPath(QStringLiteral("a.kvd")), dataPath("notes.txt")));
        // The raw blocks beside two of the files: never listed, always moved with their file.
        for (const char* name : {"b.blocks", "c.blocks"})
            QVERIFY(writeBytes(dataPath(name), encodeBlocksFile(RawBlockSet{})));
    }

    // The program's windows, started in the test's base folder as the program starts.
    void start(Configuration configuration = testConfiguration()) {
        // startProgramWindows fills the global ui. The wait for exposure makes item rectangles and
        // band geometry real before any test points at them.
        startProgramWindows(std::make_unique<ScriptedBackend>(), std::move(configuration));
        ui.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
    }

    void giveArchive(int kind, int count) {
        // The kind combo is set before the archive is replaced. The archive given here is not
        // saved, so session().dataSaved() stays false, which the save, open and close tests rely
        // on.
        mainWindow::archiveKindCombo()->setCurrentIndex(kind);
        session().replaceArchive(sampleHeader(1234, kind), sampleRecords(count, kind >= 3), {},
                                 false);
    }

    // The size check comes first so a missing message fails the test instead of indexing past the
    // end; every message expected through here is a warning.
    void expectMessage(std::size_t index, const QString& text, const QString& caption) {
        QVERIFY(messages().size() > index);
        QCOMPARE(messages()[index].request.text, text);
        QCOMPARE(messages()[index].request.caption, caption);
        QCOMPARE(messages()[index].request.icon, QMessageBox::Warning);
    }

private slots:
    void initTestCase() {
        // The variable is set before the program makes any QSettings, so user settings such as the
        // removable folder and port choices land in the temporary folder on platforms that follow
        // XDG_CONFIG_HOME.
        QVERIFY(userSettings_.isValid());
        // The removable folder is a user setting: never the real user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userSettings_.path()));
    }

    void init() {
        // Each test starts in a new base folder. Clearing the removable folder makes the first
        // copy in copyGoesToTheRemovableFolderChosenOnce ask for it.
        windows_ = std::make_unique<WindowsInFolder>();
        setRemovableFolder({});
    }

    void cleanup() { windows_.reset(); }

    // One row starts with no data folder at all and one starts with a folder holding a single data
    // file.
    void startUsesTheDataFolderAndNeverChangesTheCurrentFolder_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("first start: made") << false;
        QTest::newRow("entered") << true;
    }
    // With one file present the tree has one meter node; without the folder the program makes it
    // and lists nothing. Neither case may give a message, and the working directory must be the
    // base folder both after start and after the windows are destroyed.
    void startUsesTheDataFolderAndNeverChangesTheCurrentFolder() {
        QFETCH(bool, present);
        if (present)
            putDataFile(QStringLiteral("a.kvd"), 1234, 0, kMorning);
        start();
        QCOMPARE(canonical(session().dataFolder().path()), canonical(dataFolder()));
        QCOMPARE(canonical(QDir::currentPath()), canonical(windows_->base.path()));
        QCOMPARE(mainWindow::archiveTree()->topLevelItemCount(), present ? 1 : 0);
        QVERIFY(messages().empty());
        destroyProgramWindows(ui);
        QCOMPARE(canonical(QDir::currentPath()), canonical(windows_->base.path()));
    }

    // The three .kvd files give two meters: 1234 with two files and 77 with one. junk.kvd,
    // folder.kvd, notes.txt and the .blocks files make no nodes. 1234 comes before 77, so meters
    // are not listed in numeric order, and the letter before the date differs between kind 0 and
    // kinds 5 and 7.
    void treeListsTheDataFilesByMeter() {
        putFixtureFolder();
        start();
        QCOMPARE(treeLines(), (QStringList{"1234", "  С 05.03.2007 9:07:33",
                                           "  Ч 07.03.2007 14:00:05", "77", "  Ч 06.03.2007"}));
        QCOMPARE(mainWindow::archiveTree()->toolTip(),
                 QStringLiteral("Номера приборов и даты съема показаний (ЖМИ ПРАВУЮ КНОПКУ МЫШИ)"));
        QCOMPARE(mainWindow::archiveTree()->indentation(), 19);
        QCOMPARE(mainWindow::archiveTree()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(mainWindow::treeBand()->widget() == mainWindow::archiveTree());
    }

    // The menu acts on the node under the pointer, even with another node selected before.
    void contextMenuFollowsThePointer_data() {
        // An empty name makes the click land at the bottom centre of the viewport, below the
        // fixture's last node.
        QTest::addColumn<QString>("pointed"); // empty: below the last node
        QTest::addColumn<bool>("enabled");
        QTest::newRow("file node") << "С 05.03.2007 9:07:33" << true;
        QTest::newRow("meter node") << "77" << false;
        QTest::newRow("empty space") << "" << false;
    }
    // Another file node is made current first, so the check shows that the menu acts on the node
    // under the pointer and not on the earlier selection.
    void contextMenuFollowsThePointer() {
        QFETCH(QString, pointed);
        QFETCH(bool, enabled);
        putFixtureFolder();
        start();
        mainWindow::archiveTree()->expandAll();
        mainWindow::archiveTree()->setCurrentItem(treeNode(QStringLiteral("Ч 06.03.2007")));
        QTreeWidgetItem* target = pointed.isEmpty() ? nullptr : treeNode(pointed);
        const QRect viewport = mainWindow::archiveTree()->viewport()->rect();
        // The bottom row of the viewport lies under the fixture's nodes: with three file nodes and
        // two meters expanded, five rows fill only the top of the window.
        rightClick(target ? centreOf(target) : QPoint(viewport.center().x(), viewport.bottom()));
        QVERIFY(mainWindow::treeMenu()->isVisible());
        // After the click only the pointed node is selected, or nothing at all when the click
        // lands on empty space.
        QCOMPARE(mainWindow::archiveTree()->selectedItems(),
                 target ? QList{target} : QList<QTreeWidgetItem*>());
        QStringList items;
        for (const QAction* action : mainWindow::treeMenu()->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The menu always holds the same three actions with separators between them; only whether
        // they are enabled depends on the node.
        QCOMPARE(items,
                 (QStringList{"Описание прибора", "-", "Сохранить в A:\\", "-", "Удалить запись"}));
        QCOMPARE(mainWindow::describeMeterAction()->isEnabled(), enabled);
        QCOMPARE(mainWindow::copyToRemovableAction()->isEnabled(), enabled);
        QCOMPARE(mainWindow::deleteFileAction()->isEnabled(), enabled);
        // The menu is hidden so that no popup stays open into the next row.
        mainWindow::treeMenu()->hide();
    }

    // goneMeanwhile removes c.kvd between the menu and the delete, so the confirmed delete has
    // nothing to remove.
    void deleteAsksAboutThePointedNode_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("goneMeanwhile");
        QTest::addColumn<bool>("nodeStays");
        QTest::newRow("OK") << QMessageBox::Ok << false << false;
        QTest::newRow("Cancel") << QMessageBox::Cancel << false << true;
        QTest::newRow("file gone meanwhile") << QMessageBox::Ok << true << true;
    }
    // The menu is opened on c's node while a's node is current, so the delete must act on c.
    void deleteAsksAboutThePointedNode() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, goneMeanwhile);
        QFETCH(bool, nodeStays);
        putFixtureFolder();
        // 1234.info shares c.kvd's meter and c.BAK shares its base name; both must survive the
        // delete, as must a.kvd.
        QVERIFY(writeBytes(dataPath(QStringLiteral("1234.info")), QByteArray(1400, '\0')));
        QVERIFY(writeBytes(dataPath(QStringLiteral("c.BAK")), QByteArray(112, '\0')));
        start();
        mainWindow::archiveTree()->expandAll();
        mainWindow::archiveTree()->setCurrentItem(treeNode(QStringLiteral("С 05.03.2007 9:07:33")));
        rightClick(centreOf(treeNode(QStringLiteral("Ч 07.03.2007 14:00:05"))));
        mainWindow::treeMenu()->hide();
        // The file goes after the menu was shown, so the tree still has its node.
        if (goneMeanwhile)
            QVERIFY(QFile::remove(dataPath(QStringLiteral("c.kvd"))));
        // The queued answer is used up by the confirmation question.
        windows_->dialogs.answers.push_back(answer);
        mainWindow::deleteFileAction()->trigger();

        expectMessage(0, QStringLiteral("Действительно желаете удалить\nвыбранную запись"),
                      QStringLiteral("Удалить?"));
        QCOMPARE(messages()[0].request.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // The error message comes only when the confirmed file is already gone. In that case the
        // node stays, so the tree is not pruned for a failed delete.
        QCOMPARE(messages().size(), std::size_t(goneMeanwhile ? 2 : 1));
        if (goneMeanwhile)
            expectMessage(1, QStringLiteral("Невозможно удалить запись!"),
                          QStringLiteral("Ошибка!"));
        // c.kvd remains only after Cancel; in the gone row it was removed by hand, and OK removes
        // it in the first row.
        QCOMPARE(QFileInfo::exists(dataPath(QStringLiteral("c.kvd"))),
                 answer == QMessageBox::Cancel);
        QCOMPARE(treeNode(QStringLiteral("Ч 07.03.2007 14:00:05")) != nullptr, nodeStays);
        for (const char* kept : {"a.kvd", "1234.info", "c.BAK"})
            QVERIFY2(QFileInfo::exists(dataPath(kept)), kept);
        // c.blocks goes with its file on OK and stays on Cancel. In the gone row it is not
        // checked.
        if (!goneMeanwhile)
            QCOMPARE(QFileInfo::exists(dataPath(QStringLiteral("c.blocks"))),
                     answer == QMessageBox::Cancel);
    }

    // The first trigger finds no queued file name, so the folder question comes back empty and is
    // treated as cancelled: no message and nothing copied.
    void copyGoesToTheRemovableFolderChosenOnce() {
        putFixtureFolder();
        QTemporaryDir removable;
        start();
        mainWindow::archiveTree()->expandAll();
        rightClick(centreOf(treeNode(QStringLiteral("Ч 06.03.2007"))));
        mainWindow::treeMenu()->hide();

        mainWindow::copyToRemovableAction()->trigger(); // the folder question cancelled
        QVERIFY(messages().empty());
        QVERIFY(QDir(removable.path()).isEmpty());

        // From here the folder question is answered with the temporary folder. An older b.kvd is
        // already there to show that the copy overwrites it.
        windows_->dialogs.fileNames = {removable.path()};
        QVERIFY(writeBytes(removable.filePath(QStringLiteral("b.kvd")), "older copy"));
        // Two copies: only the first asks for the folder, the second uses the kept one, so there
        // are two file requests in all, with index 1 being this run's question, and two success
        // messages.
        mainWindow::copyToRemovableAction()->trigger();
        mainWindow::copyToRemovableAction()->trigger();
        QCOMPARE(windows_->dialogs.fileRequests.size(),
                 std::size_t(2)); // asked once more, then kept
        QCOMPARE(windows_->dialogs.fileRequests[1].caption, kRemovableFolderQuestion);
        QCOMPARE(messages().size(), std::size_t(2));
        expectMessage(1, QStringLiteral("Запись скопирована на диск A:"),
                      QStringLiteral("Удачно!"));
        QCOMPARE(readBytes(removable.filePath(QStringLiteral("b.kvd"))),
                 readBytes(dataPath(QStringLiteral("b.kvd"))));
        // The raw blocks file is copied along with its data file.
        QCOMPARE(readBytes(removable.filePath(QStringLiteral("b.blocks"))),
                 readBytes(dataPath(QStringLiteral("b.blocks"))));

        // With the kept folder deleted the next copy fails. No new folder question is asked, and
        // the error is the third message.
        QVERIFY(removable.remove());
        mainWindow::copyToRemovableAction()->trigger();
        expectMessage(2, QStringLiteral("Невозможно скопировать запись!"),
                      QStringLiteral("Ошибка!"));
    }

    // The 1234.info image comes from a DeviceDescription with an address and owner set, cut to
    // kDescriptionSize bytes.
    void doubleClickLoadsTheFileAndTheMetersDescription() {
        putFixtureFolder();
        DeviceDescription described;
        setDescriptionTexts(described, QStringLiteral("Мира 5"), QStringLiteral("Иванов"));
        QVERIFY(writeBytes(
            dataPath(QStringLiteral("1234.info")),
            QByteArray(reinterpret_cast<const char*>(described.image.data()), kDescriptionSize)));
        start();
        mainWindow::archiveTree()->expandAll();

        // Loading c.kvd brings its 30 records and kind 5. The day combo gets two entries and the
        // grid shows 24 rows, with the status line naming the file.
        doubleClick(treeNode(QStringLiteral("Ч 07.03.2007 14:00:05")));
        QVERIFY(messages().empty());
        QCOMPARE(session().records().size(), std::size_t(30));
        QCOMPARE(mainWindow::archiveKindCombo()->currentIndex(), 5);
        QCOMPARE(mainWindow::dayCombo()->count(), 2);
        QCOMPARE(dataGrid()->rowCount(), 24);
        QCOMPARE(ui.main->statusText(), QStringLiteral("Загружено 30 строк из файла c.kvd."));
        QCOMPARE(descriptionAddress(session().description()), QStringLiteral("Мира 5"));

        // The description is always the archive's own meter's: none for a meter without one.
        doubleClick(treeNode(QStringLiteral("Ч 06.03.2007")));
        QCOMPARE(session().header().meterNumber, 77);
        QCOMPARE(mainWindow::archiveKindCombo()->currentIndex(), 7);
        QCOMPARE(descriptionOwner(session().description()), QString());

        // A meter node loads nothing: the archive is still meter 77's.
        doubleClick(treeNode(QStringLiteral("1234")));
        QCOMPARE(session().header().meterNumber, 77);
    }

    // proposed is the file name the save dialog offers in the data folder; the hourly row's name
    // differs by a trailing "h". dates is the day combo's entry count after opening.
    void saveAndOpenRoundTrip_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<int>("dates");
        QTest::newRow("daily") << 0 << 5 << "123453200797" << 0;
        QTest::newRow("hourly") << 5 << 30 << "123453200797h" << 2;
    }
    // The expected file bytes are encoded from the session before saving, so the saved file and
    // the reopened archive are both compared with the same image.
    void saveAndOpenRoundTrip() {
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QString, proposed);
        QFETCH(int, dates);
        start();
        giveArchive(kind, count);
        const QByteArray image = encodeDataFile(session().header(), session().records());
        // The queued name answers the save dialog, and the request it records shows what was
        // offered.
        windows_->dialogs.fileNames = {dataPath(QStringLiteral("first.kvd"))};
        mainWindow::saveAction()->trigger();
        QVERIFY(messages().empty());
        QCOMPARE(windows_->dialogs.fileRequests.size(), std::size_t(1));
        const FileRequest& asked = windows_->dialogs.fileRequests[0];
        // directory holds the whole offered path: its folder must be the data folder and its last
        // part the proposed name.
        QCOMPARE(canonical(QFileInfo(asked.directory).path()), canonical(dataFolder()));
        QCOMPARE(QFileInfo(asked.directory).fileName(), proposed);
        QCOMPARE(asked.filter, QStringLiteral("Файлы данных KELVO-3 (*.kvd);;Все файлы (*)"));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("kvd"));
        QCOMPARE(readBytes(dataPath(QStringLiteral("first.kvd"))), image);
        // After a successful save the archive counts as saved, and its meter appears in the tree.
        QVERIFY(session().dataSaved());
        QCOMPARE(treeLines().first(), QStringLiteral("1234"));

        // Another archive in memory, unsaved; opening the file brings the saved one back.
        giveArchive(2, 2);
        windows_->dialogs.fileNames = {dataPath(QStringLiteral("first.kvd"))};
        mainWindow::openAction()->trigger();
        QVERIFY(messages().empty());
        QCOMPARE(encodeDataFile(session().header(), session().records()), image);
        QCOMPARE(mainWindow::archiveKindCombo()->currentIndex(), kind);
        // For kind 0 the day combo is empty with index -1 and disabled, along with the day
        // actions; for kind 5 it has two days, the first chosen.
        QCOMPARE(mainWindow::dayCombo()->count(), dates);
        QCOMPARE(mainWindow::dayCombo()->currentIndex(), dates ? 0 : -1);
        QCOMPARE(mainWindow::dayCombo()->isEnabled(), dates > 0);
        QCOMPARE(mainWindow::previousDayAction()->isEnabled(), dates > 0);
        QCOMPARE(mainWindow::nextDayAction()->isEnabled(), dates > 0);
        QVERIFY(mainWindow::integratorsPanel()->isVisible());
        QCOMPARE(mainWindow::integratorsGrid()->item(0, 1)->text(), QStringLiteral("1234"));
        // With days the grid shows one day of 24 rows; without them it shows every record.
        QCOMPARE(dataGrid()->rowCount(), dates ? 24 : count);
        // A file just opened does not count as saved.
        QVERIFY(!session().dataSaved());

        windows_->dialogs.fileNames = {dataPath(QStringLiteral("second.kvd"))};
        mainWindow::saveAction()->trigger();
        // Saving the reopened archive under a new name writes the same bytes again.
        QCOMPARE(readBytes(dataPath(QStringLiteral("second.kvd"))), image);
    }

    // With no archive, saving gives an error and never opens the file dialog.
    void nothingToSaveAsksForNoFile() {
        start();
        mainWindow::saveAction()->trigger();
        QCOMPARE(messages().size(), std::size_t(1));
        expectMessage(0, QStringLiteral("Нет данных для сохранения"), QStringLiteral("Ошибка."));
        QVERIFY(windows_->dialogs.fileRequests.empty());
    }

    void failedSaveLeavesTheArchiveUnsaved() {
        start();
        giveArchive(0, 3);
        // The folder does not exist, so the write fails after the name was chosen.
        windows_->dialogs.fileNames = {QStringLiteral("/nonexistent/kelvo/first.kvd")};
        mainWindow::saveAction()->trigger();
        QCOMPARE(messages().size(), std::size_t(1));
        QVERIFY(messages()[0].request.text.startsWith(QStringLiteral("Не удалось записать файл")));
        QCOMPARE(messages()[0].request.caption, QStringLiteral("Ошибка."));
        QVERIFY(!session().dataSaved());
        // A failed save adds nothing to the tree.
        QCOMPARE(mainWindow::archiveTree()->topLevelItemCount(), 0);
    }

    // reason is appended after the file's path; a missing file gives the bare prefix with no path
    // at all.
    void refusedFileLeavesTheArchive_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // after the file's path; none for a missing file
        QTest::newRow("shorter than a header") << "junk.kvd"
                                               << ": это не файл архива";
        QTest::newRow("folder") << "folder.kvd"
                                << ": это не обычный файл";
        QTest::newRow("missing") << "missing.kvd"
                                 << "";
    }
    // c.kvd is loaded directly first, so a refused open must leave its archive in place.
    void refusedFileLeavesTheArchive() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        putFixtureFolder();
        start();
        QVERIFY(ui.main->loadDataFile(QStringLiteral("c.kvd")));
        windows_->dialogs.fileNames = {dataPath(name)};
        mainWindow::openAction()->trigger();
        QCOMPARE(messages().size(), std::size_t(1));
        // For junk.kvd the expected text is the prefix, a blank, the file's full path and ": это
        // не файл архива"; for missing.kvd it is the prefix alone.
        expectMessage(0,
                      QStringLiteral("Ошибка при открытии файла") +
                          (reason.isEmpty() ? reason : QLatin1Char(' ') + dataPath(name) + reason),
                      QStringLiteral("Ошибка."));
        QCOMPARE(session().records().size(), std::size_t(30));
        QCOMPARE(session().header().meterNumber, 1234);
        QCOMPARE(mainWindow::archiveKindCombo()->currentIndex(), 5);
    }

    // addressBytes are the bytes expected at the start of 77.info, stored is what the dialog shows
    // when opened again, and warning is the message expected on saving, if any.
    void descriptionDialog_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QByteArray>("addressBytes");
        QTest::addColumn<QString>("stored"); // the address as the file gives it back
        QTest::addColumn<QString>("warning");
        QTest::newRow("saved") << "Мира 5" << true << QByteArray("\xCC\xE8\xF0\xE0\x20\x35")
                               << "Мира 5"
                               << "";
        QTest::newRow("cancelled") << "Мира 5" << false << QByteArray() << ""
                                   << "";
        // 250 characters are cut to 199, with a warning.
        QTest::newRow("too long") << QString(250, QLatin1Char('a')) << true << QByteArray(199, 'a')
                                  << QString(199, QLatin1Char('a'))
                                  << "Адрес сокращен до 199 знаков.";
        // A character the code page cannot hold is written as 0x3F, "?", and a warning names the
        // code page.
        QTest::newRow("outside 1251")
            << "Мира \u4E2D" << true << QByteArray("\xCC\xE8\xF0\xE0\x20\x3F") << "Мира ?"
            << "Знаки, которых нет в кодовой странице 1251, заменены на \"?\".";
    }
    // The menu is opened on b's node, so the dialog describes meter 77, which has no .info file
    // yet.
    void descriptionDialog() {
        QFETCH(QString, address);
        QFETCH(bool, save);
        QFETCH(QByteArray, addressBytes);
        QFETCH(QString, stored);
        QFETCH(QString, warning);
        putFixtureFolder();
        start();
        mainWindow::archiveTree()->expandAll();
        rightClick(centreOf(treeNode(QStringLiteral("Ч 06.03.2007"))));
        mainWindow::treeMenu()->hide();

        QString caption;
        QStringList shown;
        {
            WhenShown driver(ui.meterDescription, [&] {
                caption = ui.meterDescription->windowTitle();
                auto* addressEdit = child<QLineEdit>(ui.meterDescription, "addrEdit");
                auto* ownerEdit = child<QLineEdit>(ui.meterDescription, "ownerEdit");
                shown << addressEdit->text() << ownerEdit->text();
                addressEdit->setText(address);
                ownerEdit->setText(QStringLiteral("Иванов"));
                // "Сохранить" is Button2, "Отмена" Button1.
                child<QPushButton>(ui.meterDescription, save ? "Button2" : "Button1")->click();
            });
            mainWindow::describeMeterAction()->trigger();
        }
        QCOMPARE(caption, QStringLiteral("Описание прибора №77"));
        // Both fields start empty because meter 77 has no description.
        QCOMPARE(shown, (QStringList{"", ""}));
        const QString file = dataPath(QStringLiteral("77.info"));
        // The file exists only when Save was pressed, and a warning is the only message a save may
        // give.
        QCOMPARE(QFileInfo::exists(file), save);
        QCOMPARE(messages().size(), std::size_t(warning.isEmpty() ? 0 : 1));
        if (!warning.isEmpty())
            expectMessage(0, warning, QStringLiteral("Описание прибора №77"));
        if (!save)
            return;
        const QByteArray bytes = readBytes(file);
        // The file is always 1400 bytes. The address is followed by a NUL: in the long row 199
        // bytes plus the NUL fill bytes 0 to 199 exactly, up to where the field checked at 200
        // starts.
        QCOMPARE(bytes.size(), 1400);
        QCOMPARE(bytes.left(addressBytes.size() + 1), addressBytes + '\0');
        QCOMPARE(bytes.mid(200, 7), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2\x00", 7));
        // Read back through DataFolder, the owner field gives the typed name again.
        QCOMPARE(descriptionOwner(DataFolder(dataFolder()).description(77)),
                 QStringLiteral("Иванов"));

        // Opened again, the dialog shows what the file holds.
        {
            WhenShown driver(ui.meterDescription, [&] {
                shown = {child<QLineEdit>(ui.meterDescription, "addrEdit")->text(),
                         child<QLineEdit>(ui.meterDescription, "ownerEdit")->text()};
                child<QPushButton>(ui.meterDescription, "Button1")->click();
            });
            mainWindow::describeMeterAction()->trigger();
        }
        QCOMPARE(shown, (QStringList{stored, "Иванов"}));
        QCOMPARE(readBytes(file), bytes);
    }

    // The second folder, with a file of meter 555, is made inside the data folder, so the folder
    // list can reach it.
    void settingsDialogChangesTheDataFolder() {
        putDataFile(QStringLiteral("a.kvd"), 1234, 0, kMorning);
        const QString other = QDir(dataFolder()).filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        QVERIFY(writeBytes(QDir(other).filePath(QStringLiteral("x.kvd")),
                           encodeDataFile(sampleHeader(555), sampleRecords(1))));
        start();
        QCOMPARE(treeLines().first(), QStringLiteral("1234"));

        QString caption, page, label, before, after;
        QStringList treeWhileOpen;
        {
            WhenShown driver(ui.settings, [&] {
                caption = ui.settings->windowTitle();
                auto* dataFolderEdit = child<QLineEdit>(ui.settings, "dpe");
                auto* folderList = child<QTreeView>(ui.settings, "DirectoryListBox1");
                page = child<QTabWidget>(ui.settings, "PageControl1")->tabText(0);
                label = child<QLabel>(ui.settings, "Label1")->text();
                before = dataFolderEdit->text();
                // The folder is looked up in the list's file system model by its canonical path.
                const QModelIndex entry =
                    static_cast<QFileSystemModel*>(folderList->model())->index(canonical(other));
                folderList->setCurrentIndex(entry);
                // Return on the list applies the chosen folder at once: the edit and the tree
                // already show it while the dialog is still open.
                QTest::keyClick(folderList, Qt::Key_Return);
                after = dataFolderEdit->text();
                treeWhileOpen = treeLines();
                // Button1 closes the dialog; the new data folder is kept, the working directory
                // stays the base folder, and the dialog ends hidden.
                child<QPushButton>(ui.settings, "Button1")->click();
            });
            mainWindow::settingsAction()->trigger();
        }
        QCOMPARE(caption, QStringLiteral("Настройки программы"));
        QCOMPARE(page, QStringLiteral("Данные"));
        QCOMPARE(label, QStringLiteral("Путь к папке с данными"));
        QCOMPARE(canonical(before), canonical(dataFolder()));
        QCOMPARE(canonical(after), canonical(other));
        QCOMPARE(canonical(session().dataFolder().path()), canonical(other));
        QCOMPARE(canonical(QDir::currentPath()), canonical(windows_->base.path()));
        // While the dialog is open the tree already lists only the other folder's meter 555.
        QCOMPARE(treeWhileOpen, (QStringList{"555", "  С 05.03.2007 9:07:33"}));
        QVERIFY(!ui.settings->isVisible());
    }

    // The page shows the device each port stands for now; one typed for a port is kept in the
    // user's settings, the fields left as shown are not, and KELVO_PORTS keeps its say.
    void settingsDialogChoosesThePortDevices_data() {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // With KELVO_PORTS set, COM1 and COM2 show the mapped paths before and after; the typed
        // COM2 path is still stored, but the mapping wins, so the session's COM2 device stays the
        // mapped one.
        QTest::newRow("KELVO_PORTS maps the ports")
            << "COM1=/nonexistent/a,COM2=/nonexistent/b"
            << QStringList{"/nonexistent/a", "/nonexistent/b", "/dev/ttyS2", "/dev/ttyS3"}
            << QStringList{"/nonexistent/a", "/nonexistent/b", "/dev/ttyS2", "/dev/ttyS3"};
        // Without the variable, the typed COM2 path replaces the default device both in the fields
        // and in the session.
        QTest::newRow("no KELVO_PORTS")
            << "" << QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}
            << QStringList{"/dev/ttyS0", "/nonexistent/serial/by-id/usb-adapter", "/dev/ttyS2",
                           "/dev/ttyS3"};
    }
    void settingsDialogChoosesThePortDevices() {
        QFETCH(QString, environment);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // The page only shows and keeps paths: no port is opened.
        // Each row starts with no port chosen, as it leaves them.
        const auto restore = qScopeGuard([&] {
            UserSettings settings = readUserSettings();
            settings.portDevices.clear();
            QVERIFY(writeUserSettings(settings).ok());
        });
        Configuration configuration = testConfiguration();
        configuration.ports.setEnvironmentMappings(portMappings(environment));
        start(std::move(configuration));
        // The driver lives inside this lambda until the trigger returns, so each call drives
        // exactly one showing of the dialog.
        const auto showPage = [](const std::function<void()>& onPage) {
            WhenShown driver(ui.settings, [&] {
                onPage();
                child<QPushButton>(ui.settings, "Button1")->click();
            });
            mainWindow::settingsAction()->trigger();
        };
        // The four port fields in order COM1 to COM4, as their combos show them.
        const auto fields = [] {
            QStringList shown;
            for (const char* name : {"portCombo1", "portCombo2", "portCombo3", "portCombo4"})
                shown << child<QComboBox>(ui.settings, name)->currentText();
            return shown;
        };
        QString page;
        QStringList shownBefore, shownAfter;
        bool noteBefore = false, noteAfter = false;
        showPage([&] {
            page = child<QTabWidget>(ui.settings, "PageControl1")->tabText(2);
            shownBefore = fields();
            noteBefore = !child<QLabel>(ui.settings, "portsEnvironmentNote")->isHidden();
            // Every field is finished; only COM2's was changed.
            for (const char* name : {"portCombo1", "portCombo2", "portCombo3", "portCombo4"}) {
                auto* combo = child<QComboBox>(ui.settings, name);
                // Only COM2 gets new text; the other three keep what they showed, so their
                // finished edits must not be stored, which the single-entry map below proves.
                if (QByteArray(name) == "portCombo2")
                    combo->setEditText(QStringLiteral("/nonexistent/serial/by-id/usb-adapter"));
                // setEditText does not emit editingFinished, so the signal is sent by hand as
                // leaving the field would.
                emit combo->lineEdit()->editingFinished();
            }
        });
        QCOMPARE(page, QStringLiteral("Порты"));
        QCOMPARE(shownBefore, before);
        QCOMPARE(noteBefore, !environment.isEmpty());
        const QMap<QString, QString> chosen{{"COM2", "/nonexistent/serial/by-id/usb-adapter"}};
        // The typed path is stored in both rows, even when KELVO_PORTS overrides it.
        QCOMPARE(readUserSettings().portDevices, chosen);
        // The program's requests go where the page now says.
        QCOMPARE(session().ports().device("COM2"), after[1]);
        showPage([&] {
            shownAfter = fields();
            noteAfter = !child<QLabel>(ui.settings, "portsEnvironmentNote")->isHidden();
        });
        QCOMPARE(shownAfter, after);
        QCOMPARE(noteAfter, noteBefore);
        // The label is read after the dialog closed; the widget outlives it.
        QCOMPARE(child<QLabel>(ui.settings, "portsEnvironmentNote")->text(),
                 QStringLiteral("Порты заданы переменной окружения KELVO_PORTS; изменения здесь "
                                "вступят в силу без неё."));
    }

    // A converter's URL is typed as a path is and kept; a wrong one is said and kept from the
    // settings, and its field shows the port's device again.
    void settingsDialogTakesPortUrls_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("raw TCP") << "socket://10.0.0.7:4001"
                                 << "socket://10.0.0.7:4001";
        QTest::newRow("RFC 2217, IPv6") << "rfc2217://[fe80::7]:2217"
                                        << "rfc2217://[fe80::7]:2217";
        // Port 0 and a scheme other than socket and rfc2217 are refused and nothing is stored.
        QTest::newRow("port 0") << "socket://10.0.0.7:0"
                                << "";
        QTest::newRow("other scheme") << "http://10.0.0.7:80"
                                      << "";
    }
    // The scope guard clears any stored port choice on every way out.
    void settingsDialogTakesPortUrls() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const auto restore = qScopeGuard([&] {
            UserSettings settings = readUserSettings();
            settings.portDevices.clear();
            QVERIFY(writeUserSettings(settings).ok());
        });
        Configuration configuration = testConfiguration();
        // With no environment mappings, a refused field goes back to COM2's default device.
        configuration.ports.setEnvironmentMappings({});
        start(std::move(configuration));
        QString shownAfter;
        WhenShown driver(ui.settings, [&] {
            auto* combo = child<QComboBox>(ui.settings, "portCombo2");
            combo->setEditText(typed);
            emit combo->lineEdit()->editingFinished();
            // The field's text is read right after editingFinished, so a refused address has
            // already been replaced.
            shownAfter = combo->currentText();
            child<QPushButton>(ui.settings, "Button1")->click();
        });
        mainWindow::settingsAction()->trigger();
        QCOMPARE(readUserSettings().portDevices.value("COM2"), kept);
        if (!kept.isEmpty()) {
            QVERIFY(messages().empty());
            return;
        }
        // A refused address leaves one message naming what was typed, and the field shows
        // /dev/ttyS1 again.
        QCOMPARE(shownAfter, QStringLiteral("/dev/ttyS1"));
        QCOMPARE(messages().size(), std::size_t(1));
        QCOMPARE(messages()[0].request.text, QStringLiteral("Неверный адрес порта: ") + typed);
    }

    // A byte time-out chosen for a port is kept; one outside 50-5000 ms is said and kept from
    // the settings.
    void settingsDialogTakesByteTimeouts_data() {
        // 30 is outside the allowed range, so nothing is stored and the stored value reads 0.
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("chosen") << 800 << 800;
        QTest::newRow("too short") << 30 << 0;
    }
    // The guard clears the stored time-outs so later rows start with none.
    void settingsDialogTakesByteTimeouts() {
        QFETCH(int, typed);
        QFETCH(int, kept);
        const auto restore = qScopeGuard([&] {
            UserSettings settings = readUserSettings();
            settings.portByteTimeouts.clear();
            QVERIFY(writeUserSettings(settings).ok());
        });
        start();
        WhenShown driver(ui.settings, [&] {
            auto* timeout = child<QSpinBox>(ui.settings, "byteTimeout2");
            // "авто" is the spin box's special value text, shown at its minimum, and is checked
            // before any value is set.
            QCOMPARE(timeout->specialValueText(), QStringLiteral("авто"));
            timeout->setValue(typed);
            emit timeout->editingFinished();
            child<QPushButton>(ui.settings, "Button1")->click();
        });
        mainWindow::settingsAction()->trigger();
        QCOMPARE(readUserSettings().portByteTimeouts.value("COM2"), kept);
        // The session's chosen time-out follows what was stored, 0 for a refused value.
        QCOMPARE(session().ports().chosenByteTimeout("COM2"), kept);
        // Only a refused value gives a message, with the allowed range and the automatic choice.
        QCOMPARE(messages().size(), std::size_t(kept == 0 ? 1 : 0));
        if (kept == 0)
            QCOMPARE(messages()[0].request.text,
                     QStringLiteral("Ожидание байта: от 50 до 5000 мс или авто."));
    }

    // The page keeps the choice in the user's settings, and the next save follows it: off
    // writes no database, a file of the user's is written instead of the one in the folder.
    void settingsDialogChoosesTheDatabase() {
        // The chosen file lies outside the data folder, so choosing it visibly differs from the
        // in-folder default.
        QTemporaryDir elsewhere;
        const QString chosenFile = elsewhere.filePath(QStringLiteral("team.sqlite3"));
        const auto restore = qScopeGuard([] {
            UserSettings settings = readUserSettings();
            settings.database.clear();
            QVERIFY(writeUserSettings(settings).ok());
        });
        start();
        // Each choice fills the path field, clicks a radio button, finishes the edit and closes
        // the dialog in that order.
        const auto choose = [](const char* button, const QString& path) {
            WhenShown driver(ui.settings, [&] {
                auto* field = child<QLineEdit>(ui.settings, "databasePath");
                field->setText(path);
                child<QRadioButton>(ui.settings, button)->click();
                emit field->editingFinished();
                child<QPushButton>(ui.settings, "Button1")->click();
            });
            mainWindow::settingsAction()->trigger();
        };
        // Off is stored as "off" and the session's target is switched off.
        choose("databaseOff", {});
        QCOMPARE(readUserSettings().database, QStringLiteral("off"));
        QVERIFY(session().databaseTarget().off);
        choose("databaseFile", chosenFile);
        QCOMPARE(readUserSettings().database, chosenFile);
        QCOMPARE(session().databaseTarget().path, chosenFile);
        // The in-folder choice stores an empty string, and the target becomes archive.sqlite3 in
        // the current data folder.
        choose("databaseInFolder", {});
        QCOMPARE(readUserSettings().database, QString());
        QCOMPARE(session().databaseTarget().path,
                 QDir(session().dataFolder().path()).absoluteFilePath("archive.sqlite3"));
    }

    // "Проверить" opens the database the page shows on a thread of its own: the click returns
    // at once, and the answer comes when the open ends. A password is neither kept nor sent.
    void settingsDialogChecksTheDatabase_data() {
        // FOLDER stands for the temporary folder in both the address and the expected answer.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("answer");
        QTest::newRow("a file") << QStringLiteral("team.sqlite3")
                                << QStringLiteral("База данных работает");
        // The host is a socket folder with no server in it, so the open fails; the driver's reason
        // follows the prefix, hence the startsWith check.
        QTest::newRow("no server")
            << QStringLiteral("postgresql://kelvo@/kelvo?host=FOLDER/no-server")
            << QStringLiteral(
                   "Не удалось открыть базу данных postgresql://kelvo@/kelvo?host=FOLDER/"
                   "no-server: ");
        // An address with a password is refused before any open and is not stored.
        QTest::newRow("a password")
            << QStringLiteral("postgresql://kelvo:Secr3t@/kelvo?host=FOLDER")
            << QStringLiteral("Пароль в адресе базы не допускается: используйте ~/.pgpass");
    }
    void settingsDialogChecksTheDatabase() {
        QFETCH(QString, chosen);
        QFETCH(QString, answer);
        QTemporaryDir elsewhere;
        // PostgreSQL addresses get the temporary folder put in place of FOLDER; a plain name
        // becomes a file in that folder.
        chosen = isPostgresUri(chosen) ? chosen.replace(QStringLiteral("FOLDER"), elsewhere.path())
                                       : elsewhere.filePath(chosen);
        answer.replace(QStringLiteral("FOLDER"), elsewhere.path());
        const auto restore = qScopeGuard([] {
            UserSettings settings = readUserSettings();
            settings.database.clear();
            QVERIFY(writeUserSettings(settings).ok());
        });
        start();
        QString whileChecking;
        {
            WhenShown driver(ui.settings, [&] {
                auto* field = child<QLineEdit>(ui.settings, "databasePath");
                field->setText(chosen);
                child<QRadioButton>(ui.settings, "databaseFile")->click();
                emit field->editingFinished();
                child<QPushButton>(ui.settings, "databaseCheck")->click();
                // The label is read right after the click, so "Проверка..." proves the click
                // returned before the check ended.
                whileChecking = child<QLabel>(ui.settings, "databaseCheckResult")->text();
                child<QPushButton>(ui.settings, "Button1")->click();
            });
            mainWindow::settingsAction()->trigger();
        }
        QCOMPARE(whileChecking, QStringLiteral("Проверка..."));
        auto* result = child<QLabel>(ui.settings, "databaseCheckResult");
        // The dialog is already closed; the label still exists and is polled for up to 30 s until
        // the thread's answer replaces the placeholder.
        QTRY_VERIFY_WITH_TIMEOUT(result->text() != whileChecking, 30000);
        QVERIFY2(result->text().startsWith(answer), qPrintable(result->text()));
        // The chosen address is stored unless it holds the password, in which case nothing is
        // stored.
        QCOMPARE(readUserSettings().database,
                 chosen.contains(QStringLiteral("Secr3t")) ? QString() : chosen);
        QVERIFY(!readUserSettings().database.contains(QStringLiteral("Secr3t")));
    }

    void settingsDialogChoosesTheRemovableFolder() {
        QTemporaryDir removable;
        start();
        // The queued folder answers the question the removable button asks.
        windows_->dialogs.fileNames = {removable.path()};
        QString shown;
        {
            WhenShown driver(ui.settings, [&] {
                child<QPushButton>(ui.settings, "removableButton")->click();
                shown = child<QLineEdit>(ui.settings, "removableEdit")->text();
                child<QPushButton>(ui.settings, "Button1")->click();
            });
            mainWindow::settingsAction()->trigger();
        }
        QCOMPARE(shown, removable.path());
        // The chosen folder is both shown in the edit and stored as the removable folder setting.
        QCOMPARE(removableFolder(), removable.path());
    }

    // The band layout that cannot be written is reported, and the program still closes.
    void failedSettingsWriteAtCloseIsShownAndStillCloses() {
        // The data folder exists after start, so the blocking folder can be made in it.
        start();
        // A folder under the settings file's name: nothing can be renamed over it.
        QVERIFY(QDir(dataFolder()).mkdir(QStringLiteral("config.kvc")));
        mainWindow::closeAction()->trigger();
        // Exactly one message is given, and the window still closes with the blocking folder left
        // in place.
        QCOMPARE(messages().size(), std::size_t(1));
        QVERIFY(messages()[0].request.text.startsWith(
            QStringLiteral("Не удалось записать файл настроек")));
        QVERIFY(!ui.main->isVisible());
        QVERIFY(QFileInfo(dataPath(QStringLiteral("config.kvc"))).isDir());
    }

    void closeAsksOnlyAboutUnsavedData_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closes");
        // In the saved row no archive is given, so there is nothing unsaved and no question is
        // asked; the queued answer is then never used.
        QTest::newRow("saved") << true << QMessageBox::Ok << true;
        QTest::newRow("unsaved, OK") << false << QMessageBox::Ok << true;
        QTest::newRow("unsaved, Cancel") << false << QMessageBox::Cancel << false;
    }
    // Closing writes the settings file, so config.kvc exists exactly when the window closed, and
    // Cancel writes nothing.
    void closeAsksOnlyAboutUnsavedData() {
        QFETCH(bool, saved);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closes);
        start();
        if (!saved)
            giveArchive(0, 1);
        windows_->dialogs.answers.push_back(answer);
        mainWindow::closeAction()->trigger();
        QCOMPARE(messages().size(), std::size_t(saved ? 0 : 1));
        if (!saved) {
            expectMessage(0, QStringLiteral("Выйти не сохранив данные?"),
                          QStringLiteral("Данные не сохранены."));
            QCOMPARE(messages()[0].request.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        }
        QCOMPARE(ui.main->isVisible(), !closes);
        QCOMPARE(QFileInfo::exists(dataPath(QStringLiteral("config.kvc"))), closes);
    }

    // The bands' columns and the data window's splitter (clamped to the window) come back
    // from the settings file, and go into it again at the close.
    void bandLayoutIsKeptBetweenRuns_data() {
        // splitterTop -1 or -2 means no exact value is checked; only the clamp and the written
        // file are.
        QTest::addColumn<QByteArray>("settings"); // empty: no file
        QTest::addColumn<bool>("ownColumn");
        QTest::addColumn<int>("splitterTop"); // -1: wherever the layout puts it
        QTest::newRow("no settings file") << QByteArray() << false << -1;
        QTest::newRow("no breaks") << settingsImage(0, 0, 300) << false << 300;
        QTest::newRow("tree in a column of its own") << settingsImage(0, 1, 150) << true << 150;
        // The value kept from 99999 is still far below the window, so only the clamp below is
        // checked.
        QTest::newRow("splitter below the window") << settingsImage(0, 0, 99999) << false << -2;
        // Just two bytes: the second byte, 1, still puts the tree in a column of its own, and the
        // splitter goes wherever the layout puts it.
        QTest::newRow("short file") << QByteArray("\x00\x01", 2) << true << -1;
    }
    // The settings file is written before start so the program reads it while building the
    // windows.
    void bandLayoutIsKeptBetweenRuns() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, ownColumn);
        QFETCH(int, splitterTop);
        if (!settings.isEmpty()) {
            makeDataFolder();
            QVERIFY(writeBytes(dataPath(QStringLiteral("config.kvc")), settings));
        }
        start();
        // applyShownLayout runs so the splitter and bands have their shown geometry before
        // measuring.
        ui.main->applyShownLayout();
        const int top = ui.archiveTable->splitterTop();
        if (splitterTop >= 0)
            QCOMPARE(top, splitterTop);
        // Clamped: the chart keeps its room.
        QVERIFY(top + 185 <= child<QSplitter>(ui.archiveTable, "Splitter1")->height() + 1);
        const QRect integrators = mainWindow::integratorsBand()->geometry();
        const QRect tree = mainWindow::treeBand()->geometry();
        // In its own column the tree band is right of the integrators band; otherwise it sits
        // below it in the same column.
        if (ownColumn)
            QVERIFY(tree.left() > integrators.right());
        else
            QVERIFY(tree.top() > integrators.bottom() && tree.left() == integrators.left());
        QVERIFY(ui.main->close());
        // Closing writes a full 16-byte image with the used column flag and splitter top, even
        // after a short file or a clamped value.
        QCOMPARE(readBytes(dataPath(QStringLiteral("config.kvc"))),
                 settingsImage(0, ownColumn ? 1 : 0, top));
    }

    // The table's height goes into the settings file as it came out of it, whatever happens
    // to the window after it is shown: five starts keep one value.
    void splitterStaysPutOverRestarts_data() {
        // -1 means the first run starts with no settings file and the splitter value comes from
        // the layout.
        QTest::addColumn<int>("placed"); // in the settings file; -1: no file at the first start
        QTest::newRow("placed by the settings file") << 200;
        QTest::newRow("first start without a file") << -1;
    }
    void splitterStaysPutOverRestarts() {
        QFETCH(int, placed);
        if (placed >= 0) {
            makeDataFolder();
            QVERIFY(
                writeBytes(dataPath(QStringLiteral("config.kvc")), settingsImage(0, 0, placed)));
        }
        QList<int> kept;
        // Five runs in a row, each reading the file the previous close wrote.
        for (int run = 0; run < 5; ++run) {
            startProgramWindows(std::make_unique<ScriptedBackend>());
            // As a window manager does it: the window comes up at its own size and is maximized
            // a moment after it is shown.
            ui.main->setWindowState(Qt::WindowNoState);
            // The window is shown unmaximized at 640 by 480 first, then maximized after it is
            // exposed, like a window manager doing it late.
            ui.main->resize(640, 480);
            ui.main->show();
            QVERIFY(QTest::qWaitForWindowExposed(ui.main));
            ui.main->applyShownLayout();
            const auto* splitter = child<QSplitter>(ui.archiveTable, "Splitter1");
            const int shownHeight = splitter->height();
            ui.main->setWindowState(Qt::WindowMaximized);
            // The maximized window must really grow the splitter before closing, or the run would
            // prove nothing.
            QTRY_VERIFY(splitter->height() > shownHeight);
            QVERIFY(ui.main->close());
            // Only the splitter top is taken from each written file.
            kept << decodeLayoutSettings(readBytes(dataPath(QStringLiteral("config.kvc"))))
                        .splitterTop;
            // The windows are destroyed so the next run builds new ones from the file.
            destroyProgramWindows(ui);
        }
        // Every run must keep the first value: the placed one, or what the first run wrote when
        // there was no file.
        const int first = placed >= 0 ? placed : kept.first();
        QCOMPARE(kept, QList<int>(5, first));
    }
};

// QTEST_MAIN makes the application and runs every private slot as a test; the moc include builds
// the class's meta-object, which Q_OBJECT needs in a .cpp file.
QTEST_MAIN(StorageWindowsTest)
#include "test_storage_windows.moc"
