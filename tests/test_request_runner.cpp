#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "keeping/stored_history_read.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "link/serial_port_backend.h"
#include "protocol/archive_request.h"
#include "sim/pty_meter.h"
#include "support/port_mapping.h"

using namespace kelvo;

Q_DECLARE_METATYPE(kelvo::StatusCode)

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
        QThread* doneThread = nullptr;
        bool done = false;
        const ArchiveRequest request;
        QVERIFY(runner.start<ArchiveReading>(
            [&](MeterLink& l) {
                workThread = QThread::currentThread();
                return readJoiningStoredHistory(l, test::testPort(pty.slavePath()), request,
                                                MeterHeader{}, {});
            },
            [&](ArchiveReading came) {
                doneThread = QThread::currentThread();
                reading = std::move(came);
                done = true;
            }));
        QVERIFY(runner.isRunning());
        QVERIFY(!runner.start<Status>([](MeterLink&) { return Status(); }, {}));
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QVERIFY(!runner.isRunning());
        QVERIFY(workThread != QCoreApplication::instance()->thread());
        QCOMPARE(doneThread, QCoreApplication::instance()->thread());
        QCOMPARE(reading.status.code(), StatusCode::Ok);
        QCOMPARE(reading.records.size(), std::size_t(5));
        QCOMPARE(states.size(), 2);
        QCOMPARE(states[0][0].value<RequestRunner::State>(), RequestRunner::State::Running);
        QCOMPARE(states[1][0].value<RequestRunner::State>(), RequestRunner::State::Done);
        QVERIFY(counters.size() > 0); // queued to this thread while the worker ran
    }

    // Requests wait on their lines, not on the processor: a collection's reads all run at once,
    // however few the cores (Qt's global pool would run only as many as there are cores, and
    // the others would wait for them).
    void moreRequestsThanCoresRunAtOnce() {
        const int count = 2 * QThread::idealThreadCount() + 2;
        std::mutex mutex;
        std::condition_variable arrived;
        int running = 0;
        std::vector<std::unique_ptr<MeterLink>> links;
        std::vector<std::unique_ptr<RequestRunner>> runners;
        int together = 0;
        for (int i = 0; i < count; ++i) {
            links.push_back(std::make_unique<MeterLink>(std::make_unique<SerialPortBackend>()));
            runners.push_back(std::make_unique<RequestRunner>(*links.back()));
            QVERIFY(runners.back()->start<Status>(
                [&](MeterLink&) {
                    std::unique_lock lock(mutex);
                    ++running;
                    arrived.notify_all();
                    // Each waits until all are there; the limit only ends a test that fails.
                    const bool all = arrived.wait_for(lock, std::chrono::seconds(30),
                                                      [&] { return running >= count; });
                    return all ? Status{} : Status{StatusCode::NoAnswer};
                },
                [&](const Status& status) {
                    if (status.ok())
                        ++together;
                }));
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(runners.begin(), runners.end(),
                                              [](const auto& r) { return r->isRunning(); }),
                                 60000);
        QCOMPARE(together, count);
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
        const ArchiveRequest request;
        ArchiveReading reading;
        bool done = false;
        QVERIFY(runner.start<ArchiveReading>(
            [&](MeterLink& l) {
                return readJoiningStoredHistory(l, test::testPort(pty.slavePath()), request,
                                                MeterHeader{}, {});
            },
            [&](ArchiveReading came) {
                reading = std::move(came);
                done = true;
            }));
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QCOMPARE(reading.status.code(), StatusCode::PortLost);
        QCOMPARE(reading.status.subject(), pty.slavePath());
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
        QVERIFY(runner.start<Status>(
            [&](MeterLink& l) {
                started = !l.cancelRequested();
                cancelled = !l.waitMs(600000);
                return Status(cancelled ? StatusCode::Cancelled : StatusCode::Ok);
            },
            [&](Status) { done = true; }));
        QTRY_VERIFY_WITH_TIMEOUT(started, 30000);
        runner.cancel();
        QCOMPARE(runner.state(), RequestRunner::State::Cancelling);
        QVERIFY(runner.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QVERIFY(cancelled);
        QCOMPARE(runner.state(), RequestRunner::State::Done);
        QVERIFY(!runner.isRunning());
    }

    // The runner's end state follows the status the work's result carries; the result itself,
    // a move-only value here, reaches `done` whole.
    void endStateFollowsTheResultStatus_data() {
        QTest::addColumn<StatusCode>("code");
        QTest::addColumn<RequestRunner::State>("state");
        QTest::newRow("ok") << StatusCode::Ok << RequestRunner::State::Done;
        QTest::newRow("cancelled") << StatusCode::Cancelled << RequestRunner::State::Done;
        QTest::newRow("no answer") << StatusCode::NoAnswer << RequestRunner::State::Failed;
        QTest::newRow("port lost") << StatusCode::PortLost << RequestRunner::State::Failed;
        QTest::newRow("port unavailable")
            << StatusCode::PortUnavailable << RequestRunner::State::Failed;
    }
    void endStateFollowsTheResultStatus() {
        QFETCH(StatusCode, code);
        QFETCH(RequestRunner::State, state);
        MeterLink link(std::make_unique<SerialPortBackend>());
        RequestRunner runner(link);
        std::unique_ptr<int> handedOver;
        RequestRunner::State stateAtHandOver = RequestRunner::State::Idle;
        using Counted = Result<std::unique_ptr<int>>;
        QVERIFY(runner.start<Counted>(
            [code](MeterLink&) {
                return Counted{code, std::make_unique<int>(42)};
            },
            [&](Counted result) {
                QCOMPARE(result.status.code(), code);
                stateAtHandOver = runner.state();
                handedOver = std::move(result.value);
            }));
        QTRY_VERIFY_WITH_TIMEOUT(handedOver, 30000);
        QCOMPARE(*handedOver, 42);
        QCOMPARE(stateAtHandOver, state);
        QCOMPARE(runner.state(), state);
    }

    // The hand-over of one request may start the next one.
    void doneMayStartTheNextRequest() {
        MeterLink link(std::make_unique<SerialPortBackend>());
        RequestRunner runner(link);
        QList<int> order;
        QVERIFY(runner.start<Result<int>>(
            [](MeterLink&) {
                return Result<int>{{}, 1};
            },
            [&](Result<int> first) {
                order << first.value;
                QVERIFY(runner.start<Result<int>>(
                    [](MeterLink&) {
                        return Result<int>{{}, 2};
                    },
                    [&](Result<int> second) { order << second.value; }));
            }));
        QTRY_COMPARE_WITH_TIMEOUT(order, (QList<int>{1, 2}), 30000);
        QCOMPARE(runner.state(), RequestRunner::State::Done);
    }
};

QTEST_GUILESS_MAIN(RequestRunnerTest)
#include "test_request_runner.moc"
