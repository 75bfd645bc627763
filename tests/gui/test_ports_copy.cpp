// The port menus, the device search and the copies of the table.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QTest>

#include "link/meter_link.h"
#include "dialogs/tdcon.h"
#include "protocol/device_search.h"
#include "scripted_dialogs.h"
#include "main/forms.h"
#include "main/tform1.h"
#include "sim/pty_meter.h"
#include "sim/simulated_backend.h"
#include "support/archive_samples.h"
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
        : link(std::make_unique<SimulatedBackend>(std::move(ports))) {
        createForms(link);
    }
    ~Gui() { destroyForms(); }
    bool waitIdle() {
        return QTest::qWaitFor([] { return !Form1->requestRunning(); }, kTimeoutMs);
    }
    MeterLink link;
    ScriptedDialogs dialogs;
};

QList<bool> marks() {
    QList<bool> checked;
    for (QAction* item : {Form1->COM11, Form1->COM21, Form1->COM31, Form1->COM41, Form1->COM12,
                          Form1->COM22, Form1->COM32, Form1->COM42})
        checked << item->isChecked();
    return checked;
}

} // namespace

class PortsCopyTest : public QObject {
    Q_OBJECT
private slots:
    void menusAreMirrored() {
        Gui gui;
        QCOMPARE(marks(), (QList<bool>{true, false, false, false, true, false, false, false}));
        Form1->COM31->trigger();
        QCOMPARE(Form1->PortName, QStringLiteral("COM3"));
        QCOMPARE(marks(), (QList<bool>{false, false, true, false, false, false, true, false}));
        // Choosing the checked item again keeps it checked.
        Form1->COM32->trigger();
        QCOMPARE(marks(), (QList<bool>{false, false, true, false, false, false, true, false}));
        Form1->COM12->trigger();
        QCOMPARE(Form1->PortName, QStringLiteral("COM1"));
        QCOMPARE(marks(), (QList<bool>{true, false, false, false, true, false, false, false}));
    }

    void probeDisablesMissingPortsQuietly() {
        PtyMeter pty(std::make_unique<SimulatedMeter>(MeterImages{}, FaultPlan{}), false);
        QString error;
        QVERIFY2(pty.start(error), qPrintable(error));
        const QByteArray saved = qgetenv("KELVO_PORTS");
        qputenv("KELVO_PORTS", "COM1=/nonexistent/1,COM2=" + pty.slavePath().toLocal8Bit() +
                                   ",COM3=/nonexistent/3,COM4=/nonexistent/4");
        Gui gui;
        emit Form1->N2->aboutToShow();
        emit Form1->comsel->aboutToShow();
        qputenv("KELVO_PORTS", saved);
        for (QAction* item : {Form1->COM12, Form1->COM11}) {
            QVERIFY(!item->isEnabled());
            QVERIFY(item->toolTip().startsWith(QStringLiteral("Аппаратная ошибка!")));
        }
        QVERIFY(Form1->COM22->isEnabled() && Form1->COM21->isEnabled());
        QVERIFY(!Form1->COM42->isEnabled());
        QVERIFY(gui.dialogs.messages.empty());
        QCOMPARE(Form1->PortName, QStringLiteral("COM1"));
        QCOMPARE(marks()[0], true);
    }

    void searchFindsTheMeter_data() {
        QTest::addColumn<bool>("meterOnCom3");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<int>("missingPorts"); // tried before the search ended
        QTest::newRow("on COM3") << true << searchFoundMessage(3) << "COM3"
                                 << QList<bool>{false, false, true, false,
                                                false, false, true, false}
                                 << 1;
        QTest::newRow("nowhere") << false << kSearchNotFound << "COM4" << QList<bool>(8, false)
                                 << 2;
    }
    void searchFindsTheMeter() {
        QFETCH(bool, meterOnCom3);
        QFETCH(QString, message);
        QFETCH(QString, port);
        QFETCH(QList<bool>, checked);
        QFETCH(int, missingPorts);
        FaultPlan silent;
        silent.silent = true;
        FaultPlan foreign;
        foreign.foreignIdentity = true;
        Gui gui({{QStringLiteral("COM2"), meter(silent)},
                 {QStringLiteral("COM3"), meterOnCom3 ? meter() : meter(foreign)}});
        Form1->N17->trigger();
        QVERIFY(Form1->requestRunning());
        QVERIFY(!DCon->isVisible());
        QVERIFY(gui.waitIdle());
        QTRY_COMPARE_WITH_TIMEOUT(int(gui.dialogs.messages.size()), missingPorts + 1, kTimeoutMs);
        // Missing ports have their hardware messages first, then the result.
        QCOMPARE(gui.dialogs.messages[0].request.caption, QStringLiteral("!!!"));
        const auto& result = gui.dialogs.messages.back().request;
        QCOMPARE(result.text, message);
        QCOMPARE(result.caption, QStringLiteral("Поиск прибора."));
        QCOMPARE(Form1->PortName, port);
        QCOMPARE(marks(), checked);
    }

    void copies_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("all");
        const QString r1 = QStringLiteral("\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t-3\t0.00\t\n");
        QTest::newRow("R1K daily")
            << 0xFF << 0 << "05.03.2007" + QString("\t1.00") + r1 + "06.03.2007\t2.00" + r1
            << "05.03.2007" + QString("\t1.00") + r1 + "06.03.2007\t2.00" + r1;
        QTest::newRow("R1K all hourly")
            << 0xFF << 5 << "05.03.2007\n23:00\t1.00" + r1
            << "05.03.2007\n23:00\t1.00" + r1 + "06.03.2007\n0:00\t2.00" + r1;
        const QString r3 =
            QStringLiteral("\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t-3\t0.00\t\n");
        QTest::newRow("R3K hourly for a date")
            << 0xA8 << 6 << "23:00\t1.00" + r3
            << "05.03.2007\n23:00\t1.00" + r3 + "06.03.2007\n0:00\t2.00" + r3;
    }
    void copies() {
        QFETCH(int, variant);
        QFETCH(int, kind);
        QFETCH(QString, page);
        QFETCH(QString, all);
        Gui gui;
        QVERIFY(!Form1->ToolButton8->isEnabled() && !Form1->ToolButton9->isEnabled());
        Form1->records.push_back(sampleRecord("05.03.2007", 23, 1, -3));
        Form1->records.push_back(sampleRecord("06.03.2007", 0, 2, -3));
        Form1->meterHeader.variantCode = std::uint8_t(variant);
        Form1->RefCombo->setCurrentIndex(kind);
        Form1->DSel->addItems({"05.03.2007", "06.03.2007"});
        Form1->DSel->setCurrentIndex(0);
        Form1->fillDataTable();
        QVERIFY(Form1->ToolButton8->isEnabled() && Form1->ToolButton9->isEnabled());
        Form1->ToolButton8->trigger();
        QCOMPARE(QApplication::clipboard()->text(), page);
        Form1->ToolButton9->trigger();
        QCOMPARE(QApplication::clipboard()->text(), all);
        QCOMPARE(gui.dialogs.messages.size(), std::size_t(2));
        QCOMPARE(gui.dialogs.messages[0].request.text, kCopiedMessage);
        QVERIFY(gui.dialogs.messages[0].request.caption.isEmpty());
    }
};

QTEST_MAIN(PortsCopyTest)
#include "test_ports_copy.moc"
