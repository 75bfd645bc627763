#include "request_runner.h"

#include <memory>

#include <QThread>

#include "meter_link.h"

namespace kelvo {

RequestRunner::RequestRunner(MeterLink& link, QObject* parent) : QObject(parent), link_(link) {}

RequestRunner::~RequestRunner() {
    stopAndWait();
    // The finished notice can no longer reach a runner that is going away.
    delete thread_;
}

bool RequestRunner::start(std::function<LinkStatus(MeterLink&)> work, std::function<void()> done) {
    if (isRunning())
        return false;
    link_.clearCancel();
    auto status = std::make_shared<LinkStatus>(LinkStatus::NoAnswer);
    QThread* thread =
        QThread::create([this, status, work = std::move(work)] { *status = work(link_); });
    thread_ = thread;
    connect(thread, &QThread::finished, this, [this, thread, status, done = std::move(done)] {
        thread->deleteLater();
        thread_ = nullptr;
        const bool failed = *status != LinkStatus::Ok && *status != LinkStatus::Cancelled;
        setState(failed ? State::Failed : State::Done);
        if (done)
            done();
    });
    setState(State::Running);
    thread->start();
    return true;
}

void RequestRunner::cancel() {
    if (state_ != State::Running)
        return;
    link_.requestCancel();
    setState(State::Cancelling);
}

void RequestRunner::stopAndWait() {
    if (!thread_)
        return;
    link_.requestCancel();
    thread_->wait();
}

void RequestRunner::setState(State state) {
    state_ = state;
    emit stateChanged(state);
}

} // namespace kelvo
