// The port menus, the device search and the copies of the table.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <atomic>

#include "dialogs/transfer_dialog.h"
#include "link/meter_link.h"
#include "link/port_names.h"
#include "main/main_window.h"
#include "main/program_windows.h"
#include "program_windows_fixture.h"
#include "protocol/device_search.h"
#include "scripted_dialogs.h"
#include "sim/pty_meter.h"
#include "sim/simulated_backend.h"
#include "support/archive_samples.h"
#include "support/gate.h"
#include "support/scripted_backend.h"
#include "table/table_copy.h"

using namespace kelvo;
using test::sampleRecord;
using test::ScriptedDialogs;

namespace {

constexpr int kTimeoutMs = 60000;

std::shared_ptr<SimulatedMeter> meter(FaultPlan faults = {}) {
    return std::make_shared<SimulatedMeter>(MeterImages{}, faults);
}

// The windows over simulated meters on the named ports.
struct Gui {
    explicit Gui(std::map<QString, std::shared_ptr<SimulatedMeter>> ports = {})
        : Gui(std::make_unique<SimulatedBackend>(std::move(ports))) {}
    explicit Gui(std::unique_ptr<PortBackend> backend,
                 Configuration configuration = testConfiguration()) {
        startProgramWindows(std::move(backend), std::move(configuration));
    }
    ~Gui() { destroyProgramWindows(ui); }
    bool waitIdle() {
        return QTest::qWaitFor([] { return !ui.main->requestRunning(); }, kTimeoutMs);
    }
    ScriptedDialogs dialogs;
};

// The action of port n (1..4), shared by the menu "Порт" and the pop-up.
QAction* portAction(int n) {
    // QList::value returns nullptr for an index outside the list, so an n outside 1..4 yields null
    // instead of failing inside the lookup.
    return mainWindow::portActions()->actions().value(n - 1);
}

// Gives the checked state of each port action in menu order, so index 0 is COM1; the tests compare
// it against a whole list to show that exactly one port is marked.
QList<bool> marks() {
    QList<bool> checked;
    for (const QAction* item : mainWindow::portActions()->actions())
        checked << item->isChecked();
    return checked;
}

} // namespace

class PortsCopyTest : public QObject {
    Q_OBJECT
private slots:
    // A fresh Gui starts on COM1 with its mark set; each trigger must move both the session's port
    // and the single mark together.
    void menusAreMirrored() {
        Gui gui;
        QCOMPARE(marks(), (QList<bool>{true, false, false, false}));
        portAction(3)->trigger();
        QCOMPARE(session().portName(), QStringLiteral("COM3"));
        QCOMPARE(marks(), (QList<bool>{false, false, true, false}));
        // Choosing the checked item again keeps it checked.
        portAction(3)->trigger();
        QCOMPARE(marks(), (QList<bool>{false, false, true, false}));
        portAction(1)->trigger();
        QCOMPARE(session().portName(), QStringLiteral("COM1"));
        QCOMPARE(marks(), (QList<bool>{true, false, false, false}));
    }

    // Only COM2 maps to a real device (the pseudo-terminal's slave end); the other three map to
    // paths that do not exist, so they should come out disabled.
    void probeDisablesMissingPortsQuietly() {
        PtyMeter pty(std::make_unique<SimulatedMeter>(MeterImages{}, FaultPlan{}), false);
        QString error;
        QVERIFY2(pty.start(error), qPrintable(error));
        Configuration configuration = testConfiguration();
        configuration.ports.setEnvironmentMappings({{"COM1", "/nonexistent/1"},
                                                    {"COM2", pty.slavePath()},
                                                    {"COM3", "/nonexistent/3"},
                                                    {"COM4", "/nonexistent/4"}});
        Gui gui(std::make_unique<SimulatedBackend>(
                    std::map<QString, std::shared_ptr<SimulatedMeter>>{}),
                std::move(configuration));
        // Both menus' aboutToShow signals are emitted to run the check that opening them would;
        // they share one set of actions, so the checks below cover both.
        emit mainWindow::portMenu()->aboutToShow();
        emit mainWindow::portPopup()->aboutToShow();
        // A missing port is reported in its action's tooltip, header line first, and not in a
        // message box, which the empty messages list confirms.
        QVERIFY(!portAction(1)->isEnabled());
        QCOMPARE(
            portAction(1)->toolTip(),
            QStringLiteral("Аппаратная ошибка!\nCOM1 (/nonexistent/1): устройство не найдено"));
        QVERIFY(portAction(2)->isEnabled());
        QVERIFY(!portAction(4)->isEnabled());
        QVERIFY(gui.dialogs.messages.empty());
        // Disabling the chosen port COM1 leaves it as the session's port and keeps its mark.
        QCOMPARE(session().portName(), QStringLiteral("COM1"));
        QCOMPARE(marks()[0], true);
    }

    // The search starts at COM1, which has no meter here. In "on COM3" it stops at COM3, so COM4
    // is never tried and only COM1 is reported missing. In "nowhere" COM3 answers with a foreign
    // identity, the search goes on to COM4, and both COM1 and COM4 are reported.
    void searchFindsTheMeter_data() {
        QTest::addColumn<bool>("meterOnCom3");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<QStringList>("missingPorts"); // tried before the search ended
        QTest::newRow("on COM3") << true << searchFoundMessage(3) << "COM3"
                                 << QList<bool>{false, false, true, false} << QStringList{"COM1"};
        // A search that finds nothing keeps the port the user chose (COM2 here) and its mark.
        QTest::newRow("nowhere") << false << kSearchNotFound << "COM2"
                                 << QList<bool>{false, true, false, false}
                                 << QStringList{"COM1", "COM4"};
    }
    void searchFindsTheMeter() {
        QFETCH(bool, meterOnCom3);
        QFETCH(QString, message);
        QFETCH(QString, port);
        QFETCH(QList<bool>, checked);
        QFETCH(QStringList, missingPorts);
        // COM2, the port the user chose, opens but never answers, so it is not listed as missing,
        // yet it is not taken as the meter either.
        FaultPlan silent;
        silent.silent = true;
        FaultPlan foreign;
        foreign.foreignIdentity = true;
        Gui gui({{QStringLiteral("COM2"), meter(silent)},
                 {QStringLiteral("COM3"), meterOnCom3 ? meter() : meter(foreign)}});
        portAction(2)->trigger();
        // A status text is set before the search so that the last check can show the search puts
        // it back afterwards.
        ui.main->setStatusText(QStringLiteral("Считано 5 строк."));
        mainWindow::findMeterAction()->trigger();
        QCOMPARE(ui.main->statusText(), QStringLiteral("Поиск прибора."));
        QVERIFY(ui.main->requestRunning());
        // The search runs in the transfer dialog, whose "Отмена" stops it.
        QVERIFY(ui.transfer->isVisible());
        QVERIFY(gui.waitIdle());
        // The messages may come after the request ends, hence the retrying compare; exactly two
        // are expected, the hardware report and the result.
        QTRY_COMPARE_WITH_TIMEOUT(int(gui.dialogs.messages.size()), 2, kTimeoutMs);
        QVERIFY(!ui.transfer->isVisible());
        // One message for the ports that would not open, a line for each, then the result.
        QStringList hardware{QStringLiteral("Аппаратная ошибка!")};
        // Builds the expected report, for example for "on COM3": the header, then "COM1 (<its
        // device>): устройство не найдено", joined with newlines. The device path comes from
        // test::testPorts().
        for (const QString& missing : missingPorts)
            hardware << QStringLiteral("%1 (%2): устройство не найдено")
                            .arg(missing, test::testPorts().device(missing));
        QCOMPARE(gui.dialogs.messages[0].request.text, hardware.join(QLatin1Char('\n')));
        QCOMPARE(gui.dialogs.messages[0].request.caption, QStringLiteral("!!!"));
        const auto& result = gui.dialogs.messages.back().request;
        QCOMPARE(result.text, message);
        QCOMPARE(result.caption, QStringLiteral("Поиск прибора."));
        QCOMPARE(session().portName(), port);
        QCOMPARE(marks(), checked);
        // The status line describes the table again.
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 5 строк."));
    }

    // "Отмена" stops the search at the port it is on: no port after it is opened, nothing is
    // reported, and the port the user chose stays.
    void cancelStopsTheSearch() {
        // The backend is held by a raw pointer because the Gui takes ownership of it; port->opened
        // is read later, while gui is still alive.
        auto* port = new test::ScriptedBackend;
        test::Gate cancelled;
        std::atomic<bool> onCom1 = false;
        // The hook blocks COM1's open on the gate, so the search is held on its first port until
        // the test opens the gate. The flag is atomic because the hook sets it while the test
        // thread polls it.
        port->onOpen = [&](const QString& name) {
            if (name == QStringLiteral("COM1")) {
                onCom1 = true;
                cancelled.waitOpen();
            }
        };
        Gui gui{std::unique_ptr<PortBackend>(port)};
        // A failing check must not leave the request held at the gate.
        const auto release = qScopeGuard([&] { cancelled.open(); });
        portAction(2)->trigger();
        ui.main->setStatusText(QStringLiteral("Считано 5 строк."));
        mainWindow::findMeterAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(onCom1, kTimeoutMs);
        QVERIFY(ui.transfer->isVisible());
        // BitBtn1 is the transfer dialog's "Отмена", which is clicked while COM1's open is still
        // held.
        QTest::mouseClick(test::child<QPushButton>(ui.transfer, "BitBtn1"), Qt::LeftButton);
        // The gate opens only after the click, so the cancel is already registered when the search
        // leaves COM1; opened holding only COM1 shows that no later port was tried.
        cancelled.open();
        QVERIFY(gui.waitIdle());
        QCOMPARE(port->opened, QStringList{QStringLiteral("COM1")});
        QVERIFY(gui.dialogs.messages.empty());
        QVERIFY(!ui.transfer->isVisible());
        QCOMPARE(session().portName(), QStringLiteral("COM2"));
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано 5 строк."));
    }

    // kind is an index into the archive kind combo. In the daily row the page and the whole copy
    // match. In kind 5 the page holds only the first record, and each record's date stands on its
    // own line above the hour. In kind 6 the page has the hour row without a date line, while the
    // whole copy has both dates.
    void copies_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("all");
        // r1 and r3 are the columns that follow the value in every row for R1K and R3K; R3K has
        // three more zero columns.
        const QString r1 = QStringLiteral("\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t-3\t0.00\t\n");
        QTest::newRow("R1K daily")
            << Variant::R1K << 0 << "05.03.2007" + QString("\t1.00") + r1 + "06.03.2007\t2.00" + r1
            << "05.03.2007" + QString("\t1.00") + r1 + "06.03.2007\t2.00" + r1;
        QTest::newRow("R1K all hourly")
            << Variant::R1K << 5 << "05.03.2007\n23:00\t1.00" + r1
            << "05.03.2007\n23:00\t1.00" + r1 + "06.03.2007\n0:00\t2.00" + r1;
        const QString r3 =
            QStringLiteral("\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t-3\t0.00\t\n");
        QTest::newRow("R3K hourly for a date")
            << Variant::R3K << 6 << "23:00\t1.00" + r3
            << "05.03.2007\n23:00\t1.00" + r3 + "06.03.2007\n0:00\t2.00" + r3;
    }
    void copies() {
        QFETCH(Variant, variant);
        QFETCH(int, kind);
        QFETCH(QString, page);
        QFETCH(QString, all);
        Gui gui;
        // Nothing is loaded yet, so both copy actions must start disabled.
        QVERIFY(!mainWindow::copyPageAction()->isEnabled() &&
                !mainWindow::copyAllAction()->isEnabled());
        RecordList records;
        records.push_back(sampleRecord("05.03.2007", 23, 1, -3));
        records.push_back(sampleRecord("06.03.2007", 0, 2, -3));
        MeterHeader header;
        header.variant = variant;
        // The archive kind is chosen before the archive is loaded, and the two copies are checked
        // against that kind.
        mainWindow::archiveKindCombo()->setCurrentIndex(kind);
        session().replaceArchive(header, std::move(records), {"05.03.2007", "06.03.2007"}, true);
        QVERIFY(mainWindow::copyPageAction()->isEnabled() &&
                mainWindow::copyAllAction()->isEnabled());
        mainWindow::copyPageAction()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), page);
        mainWindow::copyAllAction()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), all);
        // Each copy shows a message, so there are two after both copies; only the first is checked
        // for its text and for its empty caption.
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(2));
        QCOMPARE(gui.dialogs.messages[0].request.text, kCopiedMessage);
        QVERIFY(gui.dialogs.messages[0].request.caption.isEmpty());
    }
};

QTEST_MAIN(PortsCopyTest)
#include "test_ports_copy.moc"
