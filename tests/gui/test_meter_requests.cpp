// The main window's requests to a simulated meter: the archive kinds, the table and the
// integrators panel, failures, cancels and the header-only rules.
#include <atomic>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include "common/read_time.h"
#include "dialogs/current_readings_dialog.h"
#include "dialogs/date_interval_dialog.h"
#include "dialogs/transfer_dialog.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "link/serial_port_backend.h"
#include "main/main_window.h"
#include "main/program_windows.h"
#include "messages/status_messages.h"
#include "named_child.h"
#include "program_windows_fixture.h"
#include "protocol/variant.h"
#include "scripted_dialogs.h"
#include "service/memory_dump_window.h"
#include "sim/pty_meter.h"
#include "support/gate.h"
#include "support/meter_images.h"
#include "support/port_mapping.h"
#include "support/scripted_backend.h"
#include "views/archive_table_window.h"

using namespace kelvo;
using test::ScriptedBackend;
using test::ScriptedDialogs;

namespace {

// Limit in milliseconds for every wait in this file, including the run over a real
// pseudo-terminal.
constexpr int kTimeoutMs = 60000;
// Read once; images and expected dates are both built from this one date.
const QDate kToday = QDate::currentDate();

// Simulated meter memory around kToday, with `days` of daily and `hours` of hourly records. The
// default number 1234 is the one the tests expect in the integrators panel and status lines.
MeterImages images(Variant variant, int days, int hours = 0, int number = 1234) {
    return test::meterImages(variant, kToday, days, hours, number);
}

// The program's windows over a link to one simulated meter (in virtual time, on the worker).
struct Gui {
    // The port is attached to the meter before startProgramWindows takes ownership of it. Gui
    // keeps the raw `port` only to steer it: opens, gone, beforeRead, written.
    explicit Gui(MeterImages memory, FaultPlan faults = {}) : meter(std::move(memory), faults) {
        port->attach(meter);
        startProgramWindows(std::unique_ptr<PortBackend>(port));
    }
    // The program windows own the port through the unique_ptr given to them, so Gui never deletes
    // `port` itself.
    ~Gui() { destroyProgramWindows(ui); }

    // Picks the kind as the user would and runs the request to its end.
    bool request(int kind) {
        // The combo is set and the kind handler called as well, then the read runs. The result is
        // that of waitIdle: false if the request is still running after kTimeoutMs.
        mainWindow::archiveKindCombo()->setCurrentIndex(kind);
        ui.main->archiveKindChosen(kind);
        ui.main->readArchive();
        return waitIdle();
    }
    bool waitIdle() {
        // Polls requestRunning while the event loop turns, up to kTimeoutMs.
        return QTest::qWaitFor([] { return !ui.main->requestRunning(); }, kTimeoutMs);
    }
    // Cancels while the meter sends its block number `block` (from 1).
    void cancelDuringBlock(int block) {
        // Replaces any earlier read hook. Before each port read it compares the meter's count of
        // blocks sent with `block` and asks the link to cancel when they match.
        port->beforeRead = [this, block](int) {
            if (meter.blocksSent() == block)
                session().link().requestCancel();
        };
    }
    void useOtherMeter(MeterImages memory) {
        // The new meter has no faults planned.
        meter = SimulatedMeter(std::move(memory), FaultPlan{});
    }

    SimulatedMeter meter;
    ScriptedBackend* port = new ScriptedBackend;
    // The status line as it was while each message was up.
    struct Dialogs : ScriptedDialogs {
        // One entry per message box, in the order the boxes came up.
        QStringList statusAtMessage;
        QMessageBox::StandardButton message(const MessageRequest& request) override {
            // The text is taken before the scripted answer is given, so it is what the user would
            // see behind the box.
            statusAtMessage << ui.main->statusText();
            return ScriptedDialogs::message(request);
        }
    } dialogs;
};

// Texts of one column, top to bottom. A missing item gives an empty string.
QStringList column(int column) {
    QStringList texts;
    for (int row = 0; row < dataGrid()->rowCount(); ++row) {
        const QTableWidgetItem* item = dataGrid()->item(row, column);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// Every text of a grid fits its cell, with room for the cell's margins.
void expectTextsFit(const QTableWidget* grid) {
    // Each text is measured in the grid's font and needs 6 pixels of room inside its column.
    const QFontMetrics metrics(grid->font());
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QString text = grid->item(row, column)->text();
            QVERIFY2(metrics.horizontalAdvance(text) + 6 <= grid->columnWidth(column),
                     qPrintable(text));
        }
    }
    // The columns together must fit the viewport, so the grid never scrolls sideways.
    int columns = 0;
    for (int column = 0; column < grid->columnCount(); ++column)
        columns += grid->columnWidth(column);
    QVERIFY(grid->viewport()->width() >= columns);
}

// Column 1 of the integrators grid. An empty cell gives an empty string.
QString integrator(int row) {
    const QTableWidgetItem* item = mainWindow::integratorsGrid()->item(row, 1);
    return item ? item->text() : QString();
}

} // namespace

class MeterRequestsTest : public QObject {
    Q_OBJECT
private slots:
    // The whole road through a real serial port object on a pseudo-terminal.
    void dailyArchiveThroughPseudoTerminal() {
        // A bad echo every 5 blocks and one corrupted block. The test still expects all 5 rows and
        // no message, so both faults must be recovered from.
        FaultPlan faults;
        faults.badEchoEvery = 5;
        faults.corruptOnce = true;
        PtyMeter pty(std::make_unique<SimulatedMeter>(images(Variant::R2K, 5), faults), false);
        QString error;
        QVERIFY2(pty.start(error), qPrintable(error));
        ScriptedDialogs dialogs;
        // A real serial port backend configured for the pseudo-terminal's slave path, rather than
        // the scripted backend.
        startProgramWindows(std::make_unique<SerialPortBackend>(),
                            testConfiguration(pty.slavePath()));
        mainWindow::archiveKindCombo()->setCurrentIndex(0);
        ui.main->readArchive();
        // readArchive returns with the request still running: the transfer window is up and the
        // toolbar disabled until it ends.
        QVERIFY(ui.main->requestRunning());
        QVERIFY(ui.transfer->isVisible());
        QVERIFY(!mainWindow::mainToolBar()->isEnabled());
        QVERIFY(QTest::qWaitFor([] { return !ui.main->requestRunning(); }, kTimeoutMs));
        QVERIFY(!ui.transfer->isVisible());
        QVERIFY(mainWindow::mainToolBar()->isEnabled());
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 5 строк."));
        // An R2K daily table has 11 columns; the R3K one later has 13.
        QCOMPARE(dataGrid()->columnCount(), 11);
        QCOMPARE(dataGrid()->horizontalHeaderItem(6)->text(), QStringLiteral("Q гвс."));
        QCOMPARE(column(0).last(), kToday.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(mainWindow::variantLabel()->text(), QStringLiteral("KELVO-3 R2K"));
        QCOMPARE(integrator(0), QStringLiteral("1234"));
        QVERIFY(mainWindow::integratorsPanel()->isVisibleTo(ui.main));
        // A freshly read archive is not yet saved.
        QVERIFY(!session().dataSaved());
        QCOMPARE(ui.memoryDump->dumpBytes()[64 + 62], std::uint8_t(0xAA));
        QVERIFY(dialogs.messages.empty());
        // No Gui owns these windows, so this test destroys them itself.
        destroyProgramWindows(ui);
    }

    void hourlyArchiveDayByDay() {
        // No daily records and 30 hourly ones. They split into 18 rows (6:00–23:00) on the first
        // day and 12 rows (0:00–11:00) on the second.
        Gui gui(images(Variant::R1K, 0, 30));
        QVERIFY(gui.request(5));
        QCOMPARE(session().records().size(), std::size_t(30));
        QCOMPARE(mainWindow::dayCombo()->count(), 2);
        QCOMPARE(mainWindow::dayCombo()->currentIndex(), 0);
        QVERIFY(mainWindow::dayCombo()->isEnabled() && mainWindow::nextDayAction()->isEnabled());
        QCOMPARE(dataGrid()->horizontalHeaderItem(0)->text(), QStringLiteral("Время"));
        QCOMPARE(column(0).first(), QStringLiteral("6:00"));
        QCOMPARE(dataGrid()->rowCount(), 18);
        ui.main->showNextDay();
        QCOMPARE(mainWindow::dayCombo()->currentIndex(), 1);
        QCOMPARE(column(0), (QStringList{"0:00", "1:00", "2:00", "3:00", "4:00", "5:00", "6:00",
                                         "7:00", "8:00", "9:00", "10:00", "11:00"}));
        // On the last day, "next" leaves the index at 1. Two "previous" steps go back to 0.
        ui.main->showNextDay();
        QCOMPARE(mainWindow::dayCombo()->currentIndex(), 1);
        ui.main->showPreviousDay();
        ui.main->showPreviousDay();
        QCOMPARE(mainWindow::dayCombo()->currentIndex(), 0);
    }

    void kindSelectorEnablesNavigation_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<bool>("buttons");
        // For each kind, whether the day list and the previous/next actions are enabled once the
        // kind is chosen, without a read.
        QTest::newRow("daily") << 0 << false << false;
        QTest::newRow("hourly, current month") << 4 << false << false;
        QTest::newRow("all hourly") << 5 << true << true;
        QTest::newRow("hourly for a date") << 6 << false << true;
        QTest::newRow("card") << 7 << true << true;
        QTest::newRow("daily since the last read") << 8 << false << false;
    }
    void kindSelectorEnablesNavigation() {
        QFETCH(int, kind);
        QFETCH(bool, dates);
        QFETCH(bool, buttons);
        Gui gui(images(Variant::R1K, 1));
        ui.main->archiveKindChosen(kind);
        QCOMPARE(mainWindow::dayCombo()->isEnabled(), dates);
        QCOMPARE(mainWindow::previousDayAction()->isEnabled(), buttons);
        QCOMPARE(mainWindow::nextDayAction()->isEnabled(), buttons);
    }

    void lineDyingMidwayShowsWhatCame() {
        FaultPlan faults;
        // The meter goes silent once 2 + 3 blocks have been sent.
        faults.silentAfterBlocks = 2 + 3;
        Gui gui(images(Variant::R3K, 40), faults);
        QVERIFY(gui.request(0));
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(gui.dialogs.messages[0].request.text, kConnectionMessage);
        QCOMPARE(gui.dialogs.messages[0].request.caption, kConnectionCaption);
        // Six rows came before the line died. They are shown, with the connection message as the
        // only box.
        QCOMPARE(dataGrid()->rowCount(), 6);
        QCOMPARE(dataGrid()->columnCount(), 13);
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 6 строк."));
        QCOMPARE(mainWindow::variantLabel()->text(), QStringLiteral("KELVO-3 R3K"));
        QCOMPARE(mainWindow::integratorsGrid()->rowCount(), 2);
    }

    // A port that does not open, or that goes away during the archive, ends the read at once
    // with its own message and nothing on top of it; whole blocks that came are shown.
    void portFailureShowsItsOwnMessageOnly_data() {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("records");
        // When the port never opens, no record is read and the caption is "!!!".
        QTest::newRow("port does not open")
            << false << "Аппаратная ошибка!\nCOM1: устройство не найдено"
            << "!!!" << 0;
        // When the port is lost mid-archive, four records are kept.
        QTest::newRow("port lost during the archive")
            << true << "Связь с портом COM1 потеряна: устройство отключено."
            << "Ошибка соединения" << 4;
    }
    void portFailureShowsItsOwnMessageOnly() {
        QFETCH(bool, opens);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(int, records);
        Gui gui(images(Variant::R1K, 40));
        gui.port->opens = opens;
        // The port is marked gone once 2 + 3 blocks have been sent. In the row where it never
        // opens, this hook has nothing to act on.
        gui.port->beforeRead = [&](int) {
            if (gui.meter.blocksSent() == 2 + 3)
                gui.port->gone = true;
        };
        QVERIFY(gui.request(0));
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(gui.dialogs.messages[0].request.text, text);
        QCOMPARE(gui.dialogs.messages[0].request.caption, caption);
        QCOMPARE(int(session().records().size()), records);
        // Both failures leave the runner in Failed, with the transfer window closed and the
        // toolbar usable again.
        QCOMPARE(session().runner().state(), RequestRunner::State::Failed);
        QVERIFY(!ui.transfer->isVisible());
        QVERIFY(mainWindow::mainToolBar()->isEnabled());
    }

    // What went before a header that never came, or a cancel before the archive, stays.
    void nothingChangesBeforeTheArchive_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("messages");
        // A silent meter gives one connection message; a cancel gives none.
        QTest::newRow("dead line") << true << 1;
        QTest::newRow("cancel during the header") << false << 0;
    }
    void nothingChangesBeforeTheArchive() {
        QFETCH(bool, silent);
        QFETCH(int, messages);
        Gui gui(images(Variant::R1K, 7));
        QVERIFY(gui.request(0));
        // The archive is marked saved, so the check below shows a failed read did not clear that
        // mark.
        session().markSaved();
        const double readTime = session().header().readTime;
        FaultPlan faults;
        faults.silent = silent;
        // The new meter differs in variant and number, so any leak of its header would show.
        gui.meter = SimulatedMeter(images(Variant::R2K, 3, 0, 99), faults);
        // The cancel comes on the very first block, before any archive data.
        if (!silent)
            gui.cancelDuringBlock(1);
        QVERIFY(gui.request(5));
        QCOMPARE(int(gui.dialogs.messages.size()), messages);
        // The seven records, meter 1234, read time, saved mark and variant label are all left from
        // the first read.
        QCOMPARE(session().records().size(), std::size_t(7));
        QCOMPARE(dataGrid()->rowCount(), 7);
        QCOMPARE(session().header().meterNumber, 1234);
        QCOMPARE(session().header().readTime, readTime);
        QVERIFY(session().dataSaved());
        QCOMPARE(mainWindow::variantLabel()->text(), QStringLiteral("KELVO-3 R1K"));
    }

    // The dump window shows the header blocks while the archive is still coming in.
    void dumpWindowFillsAsTheHeaderArrives() {
        Gui gui(images(Variant::R2K, 40));
        test::Gate seen;
        // The hook runs on the request's worker, so blocking it holds the read without stopping
        // the test's event loop.
        gui.port->beforeRead = [&](int) {
            // Holds the request at its first archive block until the test has looked.
            if (gui.meter.blocksSent() == 3)
                seen.waitOpen();
        };
        mainWindow::archiveKindCombo()->setCurrentIndex(0);
        ui.main->readArchive();
        // The QTRY loop turns the event loop while the worker is held, so the dump window can
        // update.
        QTRY_COMPARE_WITH_TIMEOUT(ui.memoryDump->dumpBytes()[64 + 62], std::uint8_t(0xAA),
                                  kTimeoutMs);
        QVERIFY(ui.main->requestRunning());
        // The gate must open before waiting for the end; otherwise the held request would run past
        // kTimeoutMs.
        seen.open();
        QVERIFY(gui.waitIdle());
    }

    void cancelDuringTheArchiveKeepsWholeBlocks() {
        Gui gui(images(Variant::R1K, 40));
        // The cancel comes when 2 + 3 blocks have been sent. Four records stay, with no message,
        // and the status uses "строки" for 4 where 5, 6 and 40 take "строк".
        gui.cancelDuringBlock(2 + 3);
        QVERIFY(gui.request(0));
        QVERIFY(gui.dialogs.messages.empty());
        QCOMPARE(session().records().size(), std::size_t(4));
        QCOMPARE(dataGrid()->rowCount(), 4);
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 4 строки."));
        QVERIFY(!session().dataSaved());
    }

    void cancelledIntervalDialogSendsNothing() {
        Gui gui(images(Variant::R1K, 40));
        // The zero timer fires inside the modal dialog's own event loop, once the dialog is
        // running.
        QTimer::singleShot(0, ui.dateInterval, [] {
            test::child<QPushButton>(ui.dateInterval, "Button2")->click(); // "Отмена"
        });
        // Kind 2 opens the interval dialog. After the cancel, nothing is written to the port and
        // no records arrive.
        QVERIFY(gui.request(2));
        QVERIFY(gui.port->written.empty());
        QVERIFY(session().records().empty());
    }

    void intervalDialogChoosesTheDays() {
        Gui gui(images(Variant::R1K, 40));
        QTimer::singleShot(0, ui.dateInterval, [] {
            // From three days ago to yesterday, both ends included, gives three records.
            test::child<QDateEdit>(ui.dateInterval, "dtFrom")->setDate(kToday.addDays(-3));
            test::child<QDateEdit>(ui.dateInterval, "dtTo")->setDate(kToday.addDays(-1));
            test::child<QPushButton>(ui.dateInterval, "Button1")->click(); // "Запрос"
        });
        QVERIFY(gui.request(2));
        QCOMPARE(session().records().size(), std::size_t(3));
        QCOMPARE(column(0).first(), kToday.addDays(-3).toString(QStringLiteral("dd.MM.yyyy")));
    }

    // The kinds marked "* " read the header alone: the line says so, and where the hourly
    // rows are read.
    void headerOnlyReadOfTheSameMeter_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("3") << 3;
        QTest::newRow("4") << 4;
        QTest::newRow("6") << 6;
    }
    void headerOnlyReadOfTheSameMeter() {
        QFETCH(int, kind);
        Gui gui(images(Variant::R1K, 7));
        QVERIFY(gui.request(0));
        // Values of the archive's own that a fresh header must not overwrite.
        MeterHeader archive = session().header();
        // temp3 = 12 must survive; heat1 = 1 must be replaced by the meter's value.
        archive.temp3 = 12;
        archive.heat1 = 1;
        RecordList records;
        // Records are deep-copied because replaceArchive takes ownership of the list passed in.
        for (const auto& record : session().records())
            records.push_back(std::make_unique<ArchiveRecord>(*record));
        session().replaceArchive(archive, std::move(records), session().hourlyDates(),
                                 session().dataSaved());
        QVERIFY(gui.request(kind));
        QVERIFY(gui.dialogs.messages.empty());
        QCOMPARE(session().records().size(), std::size_t(7));
        // The meter's fresh heat1 replaced 1. The kind, read time and temp3 stay the archive's
        // own.
        QVERIFY(session().header().heat1 > 1); // the meter's value
        QCOMPARE(int(session().header().archiveKind), 0);
        QCOMPARE(session().header().readTime, archive.readTime);
        QCOMPARE(session().header().temp3, 12.0f);
        QCOMPARE(ui.main->statusText(),
                 QStringLiteral("Показания прибора обновлены. Почасовой архив читается целиком: "
                                "пункт «Все почасовые показания», день выбирается в списке "
                                "«Дата»."));
    }

    // A read cut short by a pulled cable: the rows kept are on the status line while its
    // message is up.
    // Kind 8: nothing saved reads the whole memory and says so in the line and a box; once
    // saved, the next read asks only for the days since and shows the history as daily rows.
    void sinceLastRead() {
        // An empty temporary data folder, so meter 1234 has no saved daily archive yet.
        QTemporaryDir folder;
        Gui gui(images(Variant::R1K, 40));
        session().setDataFolder(DataFolder(folder.path()));
        // The first read finds nothing saved: it reads all 40 days and adds the note to the status
        // line and a box.
        QVERIFY(gui.request(kDailySinceLastRead));
        const QString note =
            QStringLiteral("Сохраненных суточных архивов прибора 1234 нет: читается весь архив.");
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(gui.dialogs.messages[0].request.text, note);
        QCOMPARE(gui.dialogs.messages[0].request.caption,
                 QStringLiteral("Суточные с последнего чтения"));
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 40 строк. ") + note);
        // The saved archive is what the next read reads from.
        QVERIFY(session().saveAsNew().ok());

        const int before = gui.meter.blocksSent();
        QVERIFY(gui.request(kDailySinceLastRead));
        // The second read takes four blocks: two for the header, one pointer, one for today's
        // block.
        QCOMPARE(gui.meter.blocksSent() - before, 2 + 1 + 1); // header, pointer, today's block
        // No new box: the note belongs only to the read with nothing saved.
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 40 строк."));
        // All 40 rows are shown even though only today's block was read.
        QCOMPARE(column(0).size(), 40);
        QCOMPARE(column(0).last(), kToday.toString(QStringLiteral("dd.MM.yyyy")));
        QVERIFY(!mainWindow::dayCombo()->isEnabled());
        QCOMPARE(int(session().header().archiveKind), int(kAllDaily));
        // The result counts as the whole daily archive, and the proposed file name has no hourly
        // 'h' ending.
        QVERIFY(!session().proposedFileName().endsWith(QLatin1Char('h')));
    }

    void brokenReadCountsItsRowsBeforeItsMessage() {
        Gui gui(images(Variant::R1K, 40));
        // The port goes away once 2 + 3 blocks have been sent.
        gui.port->beforeRead = [&](int) {
            if (gui.meter.blocksSent() == 2 + 3)
                gui.port->gone = true;
        };
        QVERIFY(gui.request(0));
        // The status line already counted the four kept rows when the message box came up.
        QCOMPARE(gui.dialogs.statusAtMessage, QStringList{QStringLiteral("Считано 4 строки.")});
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 4 строки."));
    }

    // A read of another meter, of its header alone or of its archive, asks before the unsaved
    // archive in memory goes.
    void readOfAnotherMeter_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dropArchive");
        QTest::newRow("header only: keep the unsaved archive") << 6 << false;
        QTest::newRow("header only: drop it") << 6 << true;
        QTest::newRow("archive: keep the unsaved archive") << 0 << false;
        QTest::newRow("archive: drop it") << 0 << true;
    }
    void readOfAnotherMeter() {
        QFETCH(int, kind);
        QFETCH(bool, dropArchive);
        Gui gui(images(Variant::R1K, 7));
        QVERIFY(gui.request(0));
        gui.useOtherMeter(images(Variant::R2K, 3, 0, 99));
        // Ok drops the unsaved archive; Cancel keeps it.
        gui.dialogs.answers.push_back(dropArchive ? QMessageBox::Ok : QMessageBox::Cancel);
        QVERIFY(gui.request(kind));
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(gui.dialogs.messages[0].request.text,
                 QStringLiteral("В памяти архив другого прибора, он не сохранен в файл.\n"
                                "Удалить его из памяти?"));
        // Kind 6 reads the header alone and brings no records; the archive read brings the new
        // meter's 3.
        const std::size_t taken = kind == 6 ? 0 : 3;
        QCOMPARE(session().records().size(), dropArchive ? taken : std::size_t(7));
        QCOMPARE(session().header().meterNumber, dropArchive ? 99 : 1234);
        // The result is saved only when the old archive was dropped and just a header came in,
        // leaving no new archive to save.
        QCOMPARE(session().dataSaved(), dropArchive && kind == 6);
        QCOMPARE(mainWindow::variantLabel()->text(),
                 dropArchive ? QStringLiteral("KELVO-3 R2K") : QStringLiteral("KELVO-3 R1K"));
        QCOMPARE(int(session().header().archiveKind), dropArchive ? kind : 0);
    }

    // No caption or value is cut: every text fits its cell, and the current readings window
    // shows all its rows without scrolling. KELVO_SCREENSHOTS=FOLDER keeps pictures of both.
    void nothingIsCutOff_data() {
        QTest::addColumn<Variant>("variant");
        QTest::newRow("R1K") << Variant::R1K;
        QTest::newRow("R2K") << Variant::R2K;
        QTest::newRow("R3K") << Variant::R3K;
    }
    void nothingIsCutOff() {
        QFETCH(Variant, variant);
        Gui gui(images(variant, 3));
        // Text fits only mean something on a laid-out, exposed window.
        ui.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        // Kind 3, a header-only read, fills the integrators panel without an archive.
        QVERIFY(gui.request(3));
        expectTextsFit(mainWindow::integratorsGrid());
        const QString shots = qEnvironmentVariable("KELVO_SCREENSHOTS");
        if (!shots.isEmpty())
            ui.main->grab().save(
                QStringLiteral("%1/main-%2.png").arg(shots, QTest::currentDataTag()));
        // The selector shows its longest kind whole.
        const QFontMetrics kinds(mainWindow::archiveKindCombo()->font());
        // Every item text of the kind selector must be narrower than the selector itself.
        for (int kind = 0; kind < mainWindow::archiveKindCombo()->count(); ++kind)
            QVERIFY(mainWindow::archiveKindCombo()->width() >
                    kinds.horizontalAdvance(mainWindow::archiveKindCombo()->itemText(kind)));
        // R3K stops here: it has no current readings grid to check.
        if (variant == Variant::R3K)
            return;
        // The window is modal: it is looked at from the event loop it runs.
        bool looked = false;
        // The scope guard rejects the window even when a QVERIFY returns early from this lambda.
        // Such a failure leaves `looked` false, so the check after showReadings fails as well.
        QTimer::singleShot(0, ui.currentReadings, [&] {
            const auto closeWindow = qScopeGuard([] { ui.currentReadings->reject(); });
            QVERIFY(QTest::qWaitForWindowExposed(ui.currentReadings));
            const auto* grid = test::child<QTableWidget>(ui.currentReadings, "iGrid");
            expectTextsFit(grid);
            int rowsHeight = 0;
            for (int row = 0; row < grid->rowCount(); ++row)
                rowsHeight += grid->rowHeight(row);
            QVERIFY2(
                grid->viewport()->height() >= rowsHeight,
                qPrintable(
                    QStringLiteral("%1 < %2").arg(grid->viewport()->height()).arg(rowsHeight)));
            if (!shots.isEmpty())
                ui.currentReadings->grab().save(
                    QStringLiteral("%1/current-%2.png").arg(shots, QTest::currentDataTag()));
            looked = true;
        });
        // Modal: this returns only after the timer's lambda has rejected the window.
        ui.currentReadings->showReadings(session().header());
        QVERIFY(looked);
    }

    // The status line tells of the readings, never of rows the request did not read.
    void currentReadings_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("archiveFirst");
        QTest::newRow("R1K") << Variant::R1K << true << false;
        QTest::newRow("R3K") << Variant::R3K << false << false;
        QTest::newRow("R1K after its archive") << Variant::R1K << true << true;
    }
    void currentReadings() {
        QFETCH(Variant, variant);
        QFETCH(bool, window);
        QFETCH(bool, archiveFirst);
        Gui gui(images(variant, 3));
        if (archiveFirst)
            QVERIFY(gui.request(0));
        // The window is modal: close it from the event loop it runs.
        bool shown = false;
        // Repeats every 10 ms, because the window only comes up after the request has run. Each
        // tick closes it if visible.
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, ui.currentReadings, [&] {
            if (ui.currentReadings->isVisible()) {
                shown = true;
                test::child<QPushButton>(ui.currentReadings, "Button1")->click(); // "Закрыть"
            }
        });
        closer.start();
        // The bound is taken a second before the read, as slack for comparing the header's read
        // time below.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ui.main->readCurrentValues();
        QVERIFY(gui.waitIdle());
        if (window) {
            QTRY_VERIFY_WITH_TIMEOUT(shown, kTimeoutMs);
            const auto* grid = test::child<QTableWidget>(ui.currentReadings, "iGrid");
            // R1K's window shows 18 rows, the first value being the meter number.
            QCOMPARE(grid->rowCount(), 18);
            QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("1234"));
            QVERIFY(gui.dialogs.messages.empty());
        } else {
            // R3K gets a box with no caption instead of the window.
            QCOMPARE(gui.dialogs.messages.size(), std::size_t(1));
            QCOMPARE(gui.dialogs.messages[0].request.text,
                     QStringLiteral("Опция поддерживается только для KELVO-3 версии R1K и R2K"));
            QVERIFY(gui.dialogs.messages[0].request.caption.isEmpty());
        }
        QCOMPARE(ui.main->statusText(), QStringLiteral("Текущие показания прибора 1234 считаны."));
        // An archive read first is kept whole; otherwise there are still no records.
        QCOMPARE(session().records().size(), std::size_t(archiveFirst ? 3 : 0));
        if (archiveFirst)
            return;
        // With no archive in memory the fresh header is the header, read now.
        QCOMPARE(session().header().variant, variant);
        QVERIFY(readTimeToDateTime(session().header().readTime) >= before);
    }

    // The window of a meter without current readings says so instead of staying empty (or
    // showing the last meter's values), and has nothing to print.
    void currentReadingsWindowOfEachVariant() {
        Gui gui(images(Variant::R1K, 1));
        // R2K comes after R3K, so the loop also checks that the message goes and the grid returns.
        const std::pair<Variant, QString> shown[] = {
            {Variant::R1K, QString()},
            {Variant::R3K, QStringLiteral("Для прибора R3K текущие показания не читаются")},
            {Variant::R2K, QString()},
        };
        for (const auto& [variant, text] : shown) {
            MeterHeader header = session().header();
            header.variant = variant;
            session().replaceArchive(header, {}, {}, true);
            bool looked = false;
            // text is copied by init-capture, because a structured binding cannot be captured by a
            // lambda before C++20.
            QTimer::singleShot(0, ui.currentReadings, [&, text = text] {
                const auto closeWindow = qScopeGuard([] { ui.currentReadings->reject(); });
                const auto* grid = test::child<QTableWidget>(ui.currentReadings, "iGrid");
                const auto* label = test::child<QLabel>(ui.currentReadings, "noValues");
                const auto* print = test::child<QPushButton>(ui.currentReadings, "cValsPrint");
                QCOMPARE(grid->isVisible(), text.isEmpty());
                QCOMPARE(label->isVisible(), !text.isEmpty());
                QCOMPARE(print->isEnabled(), text.isEmpty());
                if (!text.isEmpty()) {
                    QCOMPARE(label->text(), text);
                    QCOMPARE(print->toolTip(),
                             QStringLiteral("Для этого прибора нет формы отчета"));
                }
                looked = true;
            });
            // The click opens the modal window; the zero timer above inspects and closes it from
            // its event loop.
            mainWindow::showIntegratorsButton()->click();
            QVERIFY2(looked, qPrintable(variantName(variant)));
        }
    }
};

QTEST_MAIN(MeterRequestsTest)
#include "test_meter_requests.moc"
