#include "request_runner.h"

#include "common/blocking_work.h"
#include "meter_link.h"

namespace kelvo {

RequestRunner::RequestRunner(MeterLink& link, QObject* parent) : QObject(parent), link_(link) {}

RequestRunner::~RequestRunner() {
    // The hand-over can no longer reach a runner that is going away: it is dropped with it.
    stopAndWait();
}

bool RequestRunner::launch(std::unique_ptr<Request> request) {
    if (isRunning())
        return false;
    link_.clearCancel();
    request_ = std::move(request);
    working_ = true;
    setState(State::Running);
    Request* running = request_.get();
    MeterLink* link = &link_;
    work_ = runBlocking<void>([running, link] { running->run(*link); }, this,
                              [this] {
                                  working_ = false;
                                  // Taken off the runner first: the hand-over may start the next
                                  // request.
                                  const std::unique_ptr<Request> finished = std::move(request_);
                                  const Status status = finished->status();
                                  setState(status.okOrCancelled() ? State::Done : State::Failed);
                                  finished->handOver();
                              });
    return true;
}

void RequestRunner::cancel() {
    if (state_ != State::Running)
        return;
    link_.requestCancel();
    setState(State::Cancelling);
}

void RequestRunner::stopAndWait() {
    if (!working_)
        return;
    link_.requestCancel();
    work_.waitForFinished();
}

void RequestRunner::setState(State state) {
    state_ = state;
    emit stateChanged(state);
}

} // namespace kelvo
