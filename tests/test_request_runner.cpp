#include <atomic>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "link/meter_link.h"
#include "link/request_runner.h"
#include "link/serial_port_backend.h"
#include "protocol/archive_request.h"
#include "sim/pty_meter.h"

using namespace kelvo;

class RequestRunnerTest : public QObject {
    Q_OBJECT
private slots:
    // A whole request through a real serial port object on the worker thread; the result comes
    // back on the thread that started it.
    void readsOnTheWorkerAndHandsOverOnTheCaller() {
        ImageOptions options;
        options.days = 5;
        PtyMeter pty(std::make_unique<SimulatedMeter>(generateMeterImages(options), FaultPlan{}),
                     false);
        QString error;
        QVERIFY2(pty.start(error), qPrintable(error));
        MeterLink link(std::make_unique<SerialPortBackend>());
        RequestRunner runner(link);
        QSignalSpy states(&runner, &RequestRunner::stateChanged);
        QSignalSpy counters(&link, &MeterLink::countersChanged);

        ArchiveReading reading;
        QThread* workThread = nullptr;
        bool done = false;
        ArchiveRequest request;
        request.portName = pty.slavePath();
        QVERIFY(runner.start(
            [&](MeterLink& l) {
                workThread = QThread::currentThread();
                reading = runArchiveRequest(l, request, MeterHeader{});
                return reading.result;
            },
            [&] {
                QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
                done = true;
            }));
        QVERIFY(runner.isRunning());
        QVERIFY(!runner.start([](MeterLink&) { return LinkStatus::Ok; }, {}));
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QVERIFY(!runner.isRunning());
        QVERIFY(workThread != QCoreApplication::instance()->thread());
        QCOMPARE(reading.result, LinkStatus::Ok);
        QCOMPARE(reading.records.size(), std::size_t(5));
        QCOMPARE(states.size(), 2);
        QCOMPARE(states[0][0].value<RequestRunner::State>(), RequestRunner::State::Running);
        QCOMPARE(states[1][0].value<RequestRunner::State>(), RequestRunner::State::Done);
        QVERIFY(counters.size() > 0); // queued to this thread while the worker ran
    }

    // The other end of a real serial port hangs up in the middle of the archive (an adapter
    // pulled out): the request ends as port lost, and the runner as failed.
    void lostPortThroughARealSerialPort() {
        ImageOptions options;
        options.days = 40;
        FaultPlan faults;
        faults.hangUpAfterBlocks = 2 + 3;
        PtyMeter pty(std::make_unique<SimulatedMeter>(generateMeterImages(options), faults), false);
        QString error;
        QVERIFY2(pty.start(error), qPrintable(error));
        MeterLink link(std::make_unique<SerialPortBackend>());
        RequestRunner runner(link);
        ArchiveRequest request;
        request.portName = pty.slavePath();
        ArchiveReading reading;
        bool done = false;
        QVERIFY(runner.start(
            [&](MeterLink& l) {
                reading = runArchiveRequest(l, request, MeterHeader{});
                return reading.result;
            },
            [&] { done = true; }));
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QCOMPARE(reading.result, LinkStatus::PortLost);
        QVERIFY(reading.headerRead);
        QVERIFY(reading.records.size() <= std::size_t(6));
        QCOMPARE(runner.state(), RequestRunner::State::Failed);
    }

    // "Отмена" puts the runner in its cancelling state at once; it stays there, still running,
    // until the request has ended.
    void cancelEndsTheRequest() {
        MeterLink link(std::make_unique<SerialPortBackend>());
        RequestRunner runner(link);
        link.requestCancel(); // a leftover from an earlier request does not count
        std::atomic<bool> started = false;
        bool done = false;
        std::atomic<bool> cancelled = false;
        QVERIFY(runner.start(
            [&](MeterLink& l) {
                started = !l.cancelRequested();
                cancelled = !l.waitMs(600000);
                return cancelled ? LinkStatus::Cancelled : LinkStatus::Ok;
            },
            [&] { done = true; }));
        QTRY_VERIFY_WITH_TIMEOUT(started, 30000);
        runner.cancel();
        QCOMPARE(runner.state(), RequestRunner::State::Cancelling);
        QVERIFY(runner.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QVERIFY(cancelled);
        QCOMPARE(runner.state(), RequestRunner::State::Done);
        QVERIFY(!runner.isRunning());
    }

    void failedRequestEndsFailed() {
        MeterLink link(std::make_unique<SerialPortBackend>());
        RequestRunner runner(link);
        bool done = false;
        QVERIFY(
            runner.start([](MeterLink&) { return LinkStatus::NoAnswer; }, [&] { done = true; }));
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QCOMPARE(runner.state(), RequestRunner::State::Failed);
    }
};

QTEST_GUILESS_MAIN(RequestRunnerTest)
#include "test_request_runner.moc"
