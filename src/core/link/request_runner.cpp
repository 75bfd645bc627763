#include "request_runner.h"

#include <QThread>

#include "meter_link.h"

namespace kelvo {

RequestRunner::RequestRunner(MeterLink& link, QObject* parent) : QObject(parent), link_(link) {}

RequestRunner::~RequestRunner() {
    stopAndWait();
    // The finished notice can no longer reach a runner that is going away.
    delete thread_;
}

bool RequestRunner::launch(std::unique_ptr<Request> request) {
    if (isRunning())
        return false;
    link_.clearCancel();
    request_ = std::move(request);
    QThread* thread = QThread::create([this] { request_->run(link_); });
    thread_ = thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        thread->deleteLater();
        thread_ = nullptr;
        // Taken off the runner first: the hand-over may start the next request.
        const std::unique_ptr<Request> finished = std::move(request_);
        const Status status = finished->status();
        setState(status.okOrCancelled() ? State::Done : State::Failed);
        finished->handOver();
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
