// The transfer dialog as a view of the link and the request runner: its texts, the counters,
// the two bars fed from the thread a request runs on, and "Отмена" with its states.
#include <atomic>
#include <memory>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include "dialogs/transfer_dialog.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "named_child.h"
#include "protocol/confirmed_send.h"
#include "protocol/meter_line.h"
#include "support/gate.h"
#include "support/port_mapping.h"
#include "support/scripted_backend.h"

using namespace kelvo;

namespace {

constexpr int kTimeoutMs = 10000;

// Runs `work` on a thread of its own, as a request does, and waits for it to end.
template <typename Work> void runOnWorker(Work work) {
    std::unique_ptr<QThread> worker(QThread::create(work));
    worker->start();
    QVERIFY(worker->wait(kTimeoutMs));
}

} // namespace

class TransferDialogTest : public QObject {
    Q_OBJECT

    test::ScriptedBackend* backend = nullptr;
    std::unique_ptr<MeterLink> link;
    std::unique_ptr<RequestRunner> runner;
    std::unique_ptr<TransferDialog> dialog;

    QLabel* sentLabel() const { return test::child<QLabel>(dialog.get(), "sended"); }
    QLabel* receivedLabel() const { return test::child<QLabel>(dialog.get(), "received"); }
    QProgressBar* blockProgressBar() const {
        return test::child<QProgressBar>(dialog.get(), "ConPB");
    }
    QProgressBar* linkQualityBar() const { return test::child<QProgressBar>(dialog.get(), "pbq"); }
    QPushButton* cancelButton() const { return test::child<QPushButton>(dialog.get(), "BitBtn1"); }

    // The meter echoes every command byte, the first `badEchoes` of them wrongly; a silent
    // meter answers nothing.
    void meterEchoes(int badEchoes, bool silent = false) {
        backend->onWrite = [this, badEchoes, silent, count = 0](std::uint8_t byte) mutable {
            if (silent || byte == 'R' || byte == 'P')
                return;
            backend->input.push_back(count++ < badEchoes ? std::uint8_t(~byte) : byte);
        };
    }

private slots:
    void init() {
        auto scripted = std::make_unique<test::ScriptedBackend>();
        backend = scripted.get();
        link = std::make_unique<MeterLink>(std::move(scripted));
        runner = std::make_unique<RequestRunner>(*link);
        dialog = std::make_unique<TransferDialog>(link.get(), runner.get());
    }
    void cleanup() {
        dialog.reset();
        runner.reset();
        link.reset();
    }

    void layoutAndTextsAtCreation() {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Передача данных V 2.22 RVT"));
        QVERIFY(dialog->width() >= 307 && dialog->height() >= 125);
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QCOMPARE(sentLabel()->text(), QStringLiteral("Отправлено: 0 байт."));
        QCOMPARE(receivedLabel()->text(), QStringLiteral("Принято: 0 байт"));
        QCOMPARE(test::child<QLabel>(dialog.get(), "Label1")->text(),
                 QStringLiteral("Качество соединения"));
        QCOMPARE(cancelButton()->text(), QStringLiteral("Отмена"));
        QVERIFY(cancelButton()->isDefault());
        QCOMPARE(blockProgressBar()->value(), 0);
        QCOMPARE(linkQualityBar()->value(), 0);
        QCOMPARE(linkQualityBar()->maximum(), 100);
        QVERIFY(!dialog->isModal());
    }

    void countersFollowAConfirmedByteFromTheRequestThread_data() {
        QTest::addColumn<int>("badEchoes");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("quality");
        QTest::newRow("right first time") << 0 << false << "Отправлено: 2 байт."
                                          << "Принято: 1 байт" << 100;
        QTest::newRow("one bad echo") << 1 << false << "Отправлено: 4 байт."
                                      << "Принято: 2 байт" << 90;
        QTest::newRow("silent line: quality -200 shows as 0") << 0 << true << "Отправлено: 60 байт."
                                                              << "Принято: 30 байт" << 0;
    }
    void countersFollowAConfirmedByteFromTheRequestThread() {
        QFETCH(int, badEchoes);
        QFETCH(bool, silent);
        QFETCH(QString, sent);
        QFETCH(QString, received);
        QFETCH(int, quality);
        // Something stale on the dialog first, so that the reset must show.
        meterEchoes(0);
        for (int i = 0; i < 3; ++i)
            sendConfirmed(*link, 0x31);
        QCOMPARE(sentLabel()->text(), QStringLiteral("Отправлено: 6 байт."));

        meterEchoes(badEchoes, silent);
        runOnWorker([this] {
            link->resetCounters();
            sendConfirmed(*link, 0x41);
        });
        QTRY_COMPARE_WITH_TIMEOUT(sentLabel()->text(), sent, kTimeoutMs);
        QCOMPARE(receivedLabel()->text(), received);
        QCOMPARE(linkQualityBar()->value(), quality);
    }

    void resetCountersZeroesTheCountsButKeepsTheQuality() {
        meterEchoes(1);
        sendConfirmed(*link, 0x41);
        runOnWorker([this] { link->resetCounters(); });
        QTRY_COMPARE_WITH_TIMEOUT(sentLabel()->text(), QStringLiteral("Отправлено: 0 байт."),
                                  kTimeoutMs);
        QCOMPARE(receivedLabel()->text(), QStringLiteral("Принято: 0 байт"));
        QCOMPARE(linkQualityBar()->value(), 90);
    }

    void blockProgress_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("shownMaximum");
        QTest::addColumn<int>("shownPosition");
        QTest::newRow("a block of a whole archive") << 511 << 17 << 511 << 17;
        QTest::newRow("the last block") << 12 << 12 << 12 << 12;
        QTest::newRow("no blocks: an empty bar, not a busy one") << 0 << 0 << 1 << 0;
        QTest::newRow("past the end fills the bar") << 5 << 9 << 5 << 5;
    }
    void blockProgress() {
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, shownMaximum);
        QFETCH(int, shownPosition);
        runOnWorker([&] { link->setProgress(maximum, position); });
        QTRY_COMPARE_WITH_TIMEOUT(blockProgressBar()->maximum(), shownMaximum, kTimeoutMs);
        QCOMPARE(blockProgressBar()->value(), shownPosition);
    }

    // "Отмена" (a click, Escape or Enter) stops the running request: the dialog stays up,
    // reads "Отмена..." with the button off until the request has ended, then goes.
    // While a converter on the network is being reached the dialog says so; the counters of
    // the opened port take its place.
    void showsTheConnectionUnderWay() {
        const PortSpec port = test::testPort("COM1", QStringLiteral("socket://10.0.0.7:4001"));
        test::Gate connected;
        backend->onOpen = [&](const QString&) { connected.waitOpen(); };
        bool done = false;
        QVERIFY(runner->start<Status>(
            [port](MeterLink& l) {
                const Status opened = l.openPort(port, kMeterLine);
                l.resetCounters();
                return opened;
            },
            [&](Status) { done = true; }));
        QTRY_COMPARE_WITH_TIMEOUT(sentLabel()->text(),
                                  QStringLiteral("Подключение к 10.0.0.7:4001..."), kTimeoutMs);
        QVERIFY(receivedLabel()->text().isEmpty());
        connected.open();
        QTRY_VERIFY_WITH_TIMEOUT(done, kTimeoutMs);
        QCOMPARE(sentLabel()->text(), QStringLiteral("Отправлено: 0 байт."));
    }

    void cancelShowsCancellingUntilTheRequestEnds_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("click") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("Enter") << 2;
    }
    void cancelShowsCancellingUntilTheRequestEnds() {
        QFETCH(int, how);
        std::atomic<bool> cancelSeen = false;
        test::Gate mayEnd;
        bool done = false;
        backend->realWaits = true;
        QVERIFY(runner->start<Status>(
            [&](MeterLink& l) {
                // The wait wakes at once on the cancel; its limit only guards a hang.
                cancelSeen = !l.waitMs(kTimeoutMs);
                // The request takes a while to come to a stop after the cancel.
                mayEnd.waitOpen();
                return Status(StatusCode::Cancelled);
            },
            [&](Status) { done = true; }));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(cancelButton()->isEnabled());
        QCOMPARE(cancelButton()->text(), QStringLiteral("Отмена"));
        if (how == 0)
            QTest::mouseClick(cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(dialog.get(), how == 1 ? Qt::Key_Escape : Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(cancelSeen, kTimeoutMs);
        QCOMPARE(runner->state(), RequestRunner::State::Cancelling);
        QVERIFY(dialog->isVisible());
        QVERIFY(!cancelButton()->isEnabled());
        QCOMPARE(cancelButton()->text(), QStringLiteral("Отмена..."));
        // Closing the dialog of a request that still runs does not hide it.
        dialog->close();
        QVERIFY(dialog->isVisible());
        mayEnd.open();
        QTRY_VERIFY_WITH_TIMEOUT(done, kTimeoutMs);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(runner->state(), RequestRunner::State::Done);

        // The next request starts with the button as it was.
        done = false;
        QVERIFY(runner->start<Status>([](MeterLink&) { return Status(StatusCode::NoAnswer); },
                                      [&](Status) { done = true; }));
        QVERIFY(cancelButton()->isEnabled());
        QCOMPARE(cancelButton()->text(), QStringLiteral("Отмена"));
        QTRY_VERIFY_WITH_TIMEOUT(done, kTimeoutMs);
        QCOMPARE(runner->state(), RequestRunner::State::Failed);
    }
};

QTEST_MAIN(TransferDialogTest)
#include "test_transfer_dialog.moc"
