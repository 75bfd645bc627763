// The card manager and the card button, on card folders: the list and its chips, reading on
// the card session's worker with a cancel, the clearing questions, and what the import does to
// the archive in memory.
#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "dialogs/card_manager_dialog.h"
#include "link/meter_link.h"
#include "link/serial_port_backend.h"
#include "program_windows_fixture.h"
#include "protocol/archive_kind.h"
#include "scripted_dialogs.h"
#include "support/archive_samples.h"
#include "support/card_devices.h"
#include "support/card_samples.h"
#include "views/archive_table_window.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 60000;

// A widget of the manager by its name.
template <class Widget> Widget* part(const char* name) {
    auto* found = ui.cardManager->findChild<Widget*>(QLatin1String(name));
    if (!found)
        qFatal("the card manager has no %s", name);
    return found;
}
QLabel* scanLabel() {
    return part<QLabel>("Label1");
}
QListWidget* cellList() {
    return part<QListWidget>("devList");
}
QPushButton* readButton() {
    return part<QPushButton>("getDataBtn");
}
QPushButton* clearCellButton() {
    return part<QPushButton>("Button2");
}
QPushButton* clearCardButton() {
    return part<QPushButton>("Button3");
}
QPushButton* closeButton() {
    return part<QPushButton>("Button1");
}
QProgressBar* readProgress() {
    return part<QProgressBar>("pb1");
}

// The program's windows with the card reader a card folder of `cells`, or `reader` instead.
struct CardGui {
    explicit CardGui(const std::map<int, CellImage>& cells, const QString& reader = {}) {
        writeCard(card.path(), cells);
        Configuration configuration = testConfiguration();
        configuration.cardReader = reader.isEmpty() ? card.path() : reader;
        startProgramWindows(std::make_unique<SerialPortBackend>(), std::move(configuration));
    }
    ~CardGui() { destroyProgramWindows(ui); }
    CardManagerDialog* manager() const { return ui.cardManager; }
    QStringList items() const {
        QStringList texts;
        for (int row = 0; row < cellList()->count(); ++row)
            texts << cellList()->item(row)->text();
        return texts;
    }

    QTemporaryDir card;
    QByteArray saved;
    ScriptedDialogs dialogs;
};

// Steps for the user while a modal window runs: each action runs once its condition holds,
// in order.
class UserScript : public QObject {
public:
    using Step = std::pair<std::function<bool()>, std::function<void()>>;
    explicit UserScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            while (next_ < steps_.size() && steps_[next_].first())
                steps_[next_++].second();
        });
        timer_.start(5);
    }
    bool finished() const { return next_ == steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// The last step of a script whose window should be closed by then: a read that should not
// have started must not keep the window, and the test, waiting.
UserScript::Step closedOnceIdle(CardManagerDialog* manager) {
    return {[manager] { return !manager->session().isRunning(); },
            [manager] {
                if (manager->isVisible())
                    manager->done(QDialog::Rejected);
            }};
}

bool managerReady() {
    return ui.cardManager->isVisible() && cellList()->count() > 0;
}

// Shows the manager and waits for its scan to list the card.
void showScanned(CardManagerDialog* manager) {
    manager->show();
    QTRY_VERIFY_WITH_TIMEOUT(!manager->session().isRunning() && cellList()->isEnabled(),
                             kTimeoutMs);
}

} // namespace

class CardManagerTest : public QObject {
    Q_OBJECT
private slots:
    void showingScansTheCard() {
        CardGui gui(threeCellCard());
        CardManagerDialog* manager = gui.manager();
        for (const char* name : {"Label1", "pName", "devList", "getDataBtn", "Button1", "Button2",
                                 "Button3", "toDayData", "pb1"})
            QVERIFY2(manager->findChild<QWidget*>(name), name);
        showScanned(manager);
        QCOMPARE(scanLabel()->text(), QStringLiteral("Обнаружена карта ZK 3-96"));
        // A folder reader is named as the folder it is; a long path gives way in its middle.
        const QString folderText = QStringLiteral("Папка ") + gui.card.path();
        QCOMPARE(part<QLabel>("pName")->toolTip(), folderText);
        const QString shownText = part<QLabel>("pName")->text();
        QVERIFY2(shownText.startsWith(QStringLiteral("Папка /")), qPrintable(shownText));
        QVERIFY(shownText == folderText || shownText.endsWith(folderText.right(3)));
        QCOMPARE(gui.items(), (QStringList{"1234 (Версия: R1K)", "515 (Версия: R2K)", "Пусто."}));
        QVERIFY(!clearCellButton()->isEnabled());
        QVERIFY(readProgress()->isHidden());
        // The list taking the focus marks no item.
        manager->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(manager));
        cellList()->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(cellList()->hasFocus());
        QTRY_COMPARE(cellList()->currentRow(), -1);
        QVERIFY(!clearCellButton()->isEnabled());
        // "Пусто." cannot be cleared again; a data cell can.
        cellList()->setCurrentRow(2);
        QVERIFY(!clearCellButton()->isEnabled());
        cellList()->setCurrentRow(0);
        QVERIFY(clearCellButton()->isEnabled());
        QVERIFY(gui.dialogs.messages.empty());

        // The next showing scans again and finds what changed in between.
        manager->hide();
        writeCard(gui.card.path(), {{5, dataCell(4242, 0xA8)}});
        showScanned(manager);
        QCOMPARE(gui.items().last(), QStringLiteral("4242 (Версия: R3K)"));
        manager->hide();
    }

    void titleBarIsPainted() {
        CardGui gui(threeCellCard());
        const QImage picture = gui.manager()->grab().toImage();
        const int w = picture.width();
        QCOMPARE(picture.pixelColor(0, 10), QColor(Qt::black));    // frame
        QCOMPARE(picture.pixelColor(w / 2, 1), QColor(Qt::black)); // a ruled line
        // Between the lines the bar runs from black on the left to almost white on the right
        // (the ends are clear of the caption's text).
        QVERIFY(picture.pixelColor(2, 2).value() < 10);
        QVERIFY(picture.pixelColor(w - 3, 2).value() > 240);
    }

    void readingAnItemReadsItsOwnChip_data() {
        QTest::addColumn<bool>("gap");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("address");
        QTest::newRow("second of three cells") << false << 3 << "Addr=A6";
        QTest::newRow("an unlisted cell before it") << true << 4 << "Addr=A8";
    }
    void readingAnItemReadsItsOwnChip() {
        QFETCH(bool, gap);
        QFETCH(int, chip);
        QFETCH(QString, address);
        std::map<int, CellImage> cells{{2, twoDayCell(1234)}, {3, twoDayCell(515)}};
        if (gap)
            cells = {{2, twoDayCell(1234)}, {3, CellImage(kCellBytes, 0xFF)}, {4, twoDayCell(515)}};
        CardGui gui(cells);
        CardManagerDialog* manager = gui.manager();
        // What the window showed as the read began; checked once the modal window is gone.
        QString labelWhileReading;
        bool gaugeWhileReading = false;
        UserScript user({{managerReady, [&] {
                              cellList()->setCurrentRow(1);
                              readButton()->click();
                              labelWhileReading = scanLabel()->text();
                              gaugeWhileReading = readProgress()->isVisible();
                          }}});
        const std::optional<CardCellRead> read = manager->askCell();
        QVERIFY(user.finished());
        QCOMPARE(labelWhileReading, address);
        QVERIFY(gaugeWhileReading);
        QVERIFY(!manager->isVisible());
        QVERIFY(read.has_value());
        QVERIFY(!read->toDaily);
        QCOMPARE(cellBytes(read->image), chipFile(gui.card.path(), chip));
    }

    void clearingACellAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
        QTest::newRow("OK") << int(QMessageBox::Ok) << true;
    }
    void clearingACellAsksFirst() {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        // Chip 3 is not listed: the second item is chip 4.
        CardGui gui({{2, dataCell(1234, 0xFF)}, {3, dataCell(0, 0xFF)}, {4, dataCell(515, 0xAA)}});
        const QByteArray before = chipFile(gui.card.path(), 4);
        CardManagerDialog* manager = gui.manager();
        showScanned(manager);
        cellList()->setCurrentRow(1);
        gui.dialogs.answers.push_back(QMessageBox::StandardButton(answer));
        clearCellButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!manager->session().isRunning() && cellList()->isEnabled(),
                                 kTimeoutMs);
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        const MessageRequest& asked = gui.dialogs.messages.front().request;
        QCOMPARE(asked.text, QStringLiteral("Удалить из ячейки данные прибора 515 (R2K)?"));
        QCOMPARE(asked.caption, QStringLiteral("Удаление данных!"));
        QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        const QByteArray after = chipFile(gui.card.path(), 4);
        QCOMPARE(int(quint8(after.at(0))), cleared ? 0xAA : int(quint8(before.at(0))));
        QCOMPARE(after.mid(1), before.mid(1));
        QCOMPARE(chipFile(gui.card.path(), 3), cellBytes(dataCell(0, 0xFF)));
        QCOMPARE(gui.items().last(),
                 cleared ? QStringLiteral("Пусто.") : QStringLiteral("515 (Версия: R2K)"));
        manager->hide();
    }

    void clearingTheCardClearsExactlyTheListedCells() {
        std::map<int, CellImage> cells = threeCellCard();
        cells[5] = dataCell(4660, 0x55); // counted, not listed
        cells[7] = dataCell(99, 0xFF);   // no meter number: not listed
        CardGui gui(cells);
        CardManagerDialog* manager = gui.manager();
        showScanned(manager);
        clearCardButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!manager->session().isRunning() && cellList()->count() == 3,
                                 kTimeoutMs);
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(gui.dialogs.messages.front().request.text,
                 QStringLiteral("Вы действительно хотите удалить\nданные из всех ячеек карты?"));
        for (int chip : {2, 3, 4})
            QCOMPARE(int(quint8(chipFile(gui.card.path(), chip).at(0))), 0xAA);
        QCOMPARE(chipFile(gui.card.path(), 5), cellBytes(cells[5]));
        QCOMPARE(chipFile(gui.card.path(), 7), cellBytes(cells[7]));
        QCOMPARE(gui.items(), (QStringList{"Пусто.", "Пусто.", "Пусто."}));
        manager->hide();
    }

    void unusableReaderIsTheDriverMessage() {
        CardGui gui(threeCellCard(), QStringLiteral("/nonexistent/kelvo-card"));
        gui.manager()->show();
        QTRY_COMPARE_WITH_TIMEOUT(gui.dialogs.messages.size(), std::size_t(1), kTimeoutMs);
        const MessageRequest& shown = gui.dialogs.messages.front().request;
        QVERIFY2(
            shown.text.startsWith(QStringLiteral("Невозможно активировать\nдрайвер устройства")),
            qPrintable(shown.text));
        QCOMPARE(shown.caption, QString());
        QCOMPARE(cellList()->count(), 0);
        gui.manager()->hide();
    }

    void cardButtonImportsTheReadCell_data() {
        QTest::addColumn<bool>("toDaily");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("status");
        QTest::newRow("hourly") << false << int(kCardData) << 30
                                << QStringList{"02.02.2007", "01.02.2007"} << "Считано 30 строк.";
        QTest::newRow("to daily") << true << int(kAllDaily) << 2 << QStringList{}
                                  << "Считано 2 строки.";
    }
    void cardButtonImportsTheReadCell() {
        QFETCH(bool, toDaily);
        QFETCH(int, kind);
        QFETCH(int, records);
        QFETCH(QStringList, dates);
        QFETCH(QString, status);
        CardGui gui({{2, twoDayCell(1234)}});
        UserScript user({{managerReady, [&] {
                              part<QCheckBox>("toDayData")->setChecked(toDaily);
                              cellList()->setCurrentRow(0);
                              readButton()->click();
                          }}});
        mainWindow::cardAction()->trigger();
        QVERIFY(user.finished());
        QCOMPARE(mainWindow::archiveKindCombo()->currentIndex(), kind);
        QCOMPARE(int(session().records().size()), records);
        QCOMPARE(session().hourlyDates(), dates);
        QVERIFY(!session().dataSaved());
        QCOMPARE(ui.main->statusText(), status);
        QCOMPARE(mainWindow::dayCombo()->isEnabled(), !toDaily);
        QCOMPARE(mainWindow::previousDayAction()->isEnabled(), !toDaily);
        // Hourly: the first stored date's 6 rows; daily: one row per day.
        QCOMPARE(dataGrid()->rowCount(), toDaily ? 2 : 6);
    }

    void closingWithoutReadingKeepsTheArchive_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved archive") << true;
        QTest::newRow("unsaved archive") << false;
    }
    void closingWithoutReadingKeepsTheArchive() {
        QFETCH(bool, saved);
        CardGui gui(threeCellCard());
        session().replaceArchive(sampleHeader(4321), sampleRecords(3), {}, saved);
        UserScript user({{managerReady, [&] { closeButton()->click(); }}});
        mainWindow::cardAction()->trigger();
        QVERIFY(user.finished());
        QCOMPARE(session().dataSaved(), saved);
        QCOMPARE(session().records().size(), std::size_t(3));
        QCOMPARE(session().header().meterNumber, 4321);
        // The button still chose kind 7 and its date controls.
        QCOMPARE(mainWindow::archiveKindCombo()->currentIndex(), int(kCardData));
        QVERIFY(mainWindow::dayCombo()->isEnabled());
    }

    void cancelledReadImportsNothing() {
        CardGui gui({{2, twoDayCell(1234)}});
        session().replaceArchive(sampleHeader(4321), sampleRecords(3), {}, false);
        CardManagerDialog* manager = gui.manager();
        ReadGate gate;
        // What the window showed on the way; checked once the modal window is gone, so that a
        // failed check never leaves the read waiting at the gate.
        QString whileReading;
        QString whileCancelling;
        QString afterCancel;
        bool cancelEnabled = true;
        bool openAfterCancel = false;
        bool gaugeAfterCancel = true;
        UserScript user({
            {managerReady,
             [&] {
                 // The scan is over: the read runs on chips on a simulated bus, held midway.
                 manager->session().setDeviceFactory(gatedFactory(true, gate));
                 cellList()->setCurrentRow(0);
                 readButton()->click();
             }},
            {[&] { return gate.reached.load(); },
             [&] {
                 whileReading = closeButton()->text();
                 closeButton()->click();
                 // The read's end reaches the window only after this step.
                 gate.go.release();
                 whileCancelling = closeButton()->text();
                 cancelEnabled = closeButton()->isEnabled();
             }},
            {[&] { return !manager->session().isRunning() && closeButton()->isEnabled(); },
             [&] {
                 openAfterCancel = manager->isVisible();
                 afterCancel = scanLabel()->text();
                 gaugeAfterCancel = readProgress()->isVisible();
                 // The next "Закрыть" closes it.
                 closeButton()->click();
             }},
        });
        mainWindow::cardAction()->trigger();
        QVERIFY(user.finished());
        QCOMPARE(whileReading, QStringLiteral("Отмена"));
        QCOMPARE(whileCancelling, QStringLiteral("Отмена..."));
        QVERIFY(!cancelEnabled);
        QVERIFY(openAfterCancel);
        QCOMPARE(afterCancel, QStringLiteral("Чтение прервано."));
        QVERIFY(!gaugeAfterCancel);
        QVERIFY(!session().dataSaved());
        QCOMPARE(session().records().size(), std::size_t(3));
        QCOMPARE(session().header().meterNumber, 4321);
    }

    // Every opening, the first after start included, begins with no cell chosen, even once the
    // list has the focus; "Получить данные" then only points at the list.
    void everyOpeningStartsWithNothingChosen() {
        CardGui gui(threeCellCard());
        session().replaceArchive(sampleHeader(4321), sampleRecords(3), {}, false);
        CardManagerDialog* manager = gui.manager();
        for (int opening = 0; opening < 2; ++opening) {
            bool nothingChosen = false;
            bool clearDisabled = false;
            bool openAfterRead = false;
            bool listFocused = false;
            // What a window manager does once the window is up. The platform makes it the
            // active window only when the event loop next runs, and only in an active window
            // does a widget hold the focus.
            UserScript user({{managerReady, [&] { manager->activateWindow(); }},
                             {[&] { return manager->isActiveWindow(); },
                              [&] {
                                  cellList()->setFocus(Qt::ActiveWindowFocusReason);
                                  nothingChosen = cellList()->selectedItems().isEmpty();
                                  clearDisabled = !clearCellButton()->isEnabled();
                                  readButton()->click();
                                  openAfterRead = manager->isVisible() &&
                                                  !manager->session().isRunning() &&
                                                  cellList()->selectedItems().isEmpty();
                                  listFocused = cellList()->hasFocus();
                                  // A cell chosen now is forgotten by the next opening.
                                  cellList()->setCurrentRow(0);
                                  closeButton()->click();
                              }},
                             closedOnceIdle(manager)});
            mainWindow::cardAction()->trigger();
            QVERIFY(user.finished());
            QVERIFY2(nothingChosen, qPrintable(QString::number(opening)));
            QVERIFY(clearDisabled);
            QVERIFY(openAfterRead);
            QVERIFY(listFocused);
        }
        QVERIFY(gui.dialogs.messages.empty());
        QCOMPARE(session().header().meterNumber, 4321);
        QCOMPARE(session().records().size(), std::size_t(3));
    }

    // "Пусто." is refused as the command line refuses it; the archive in memory and the
    // status line stay as they were.
    void aClearedCellIsRefused() {
        CardGui gui(threeCellCard());
        session().replaceArchive(sampleHeader(4321), sampleRecords(3), {}, false);
        ui.main->setStatusText(QStringLiteral("Считано 3 строки."));
        CardManagerDialog* manager = gui.manager();
        bool openAfterRead = false;
        UserScript user({{managerReady,
                          [&] {
                              cellList()->setCurrentRow(2);
                              readButton()->click();
                              openAfterRead = manager->isVisible() &&
                                              !manager->session().isRunning() &&
                                              readProgress()->isHidden();
                              closeButton()->click();
                          }},
                         closedOnceIdle(manager)});
        mainWindow::cardAction()->trigger();
        QVERIFY(user.finished());
        QVERIFY(openAfterRead);
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(gui.dialogs.messages.front().request.text,
                 QStringLiteral("В ячейке 4 нет данных"));
        QCOMPARE(session().header().meterNumber, 4321);
        QCOMPARE(session().records().size(), std::size_t(3));
        QVERIFY(!session().dataSaved());
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 3 строки."));
    }

    // A cell of another meter over an unsaved archive asks first; "Cancel" keeps the archive.
    void importOverAnotherMetersUnsavedArchiveAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel);
        QTest::newRow("OK") << int(QMessageBox::Ok);
    }
    void importOverAnotherMetersUnsavedArchiveAsksFirst() {
        QFETCH(int, answer);
        const bool taken = answer == QMessageBox::Ok;
        CardGui gui({{2, twoDayCell(1234)}});
        session().replaceArchive(sampleHeader(4321), sampleRecords(3), {}, false);
        ui.main->setStatusText(QStringLiteral("Считано 3 строки."));
        gui.dialogs.answers.push_back(QMessageBox::StandardButton(answer));
        UserScript user({{managerReady, [&] {
                              cellList()->setCurrentRow(0);
                              readButton()->click();
                          }}});
        mainWindow::cardAction()->trigger();
        QVERIFY(user.finished());
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(gui.dialogs.messages.front().request.text,
                 QStringLiteral("В памяти архив другого прибора, он не сохранен в файл.\n"
                                "Удалить его из памяти?"));
        QCOMPARE(session().header().meterNumber, taken ? 1234 : 4321);
        QCOMPARE(session().records().size(), std::size_t(taken ? 30 : 3));
        QCOMPARE(ui.main->statusText(),
                 taken ? QStringLiteral("Считано 30 строк.") : QStringLiteral("Считано 3 строки."));
    }
};

QTEST_MAIN(CardManagerTest)
#include "test_card_manager.moc"
