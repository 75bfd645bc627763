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

bool RequestRunner::start(std::function<void(MeterLink&)> work, std::function<void()> done) {
    if (running_)
        return false;
    link_.clearCancel();
    running_ = true;
    emit runningChanged(true);
    QThread* thread = QThread::create([this, work = std::move(work)] { work(link_); });
    thread_ = thread;
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        thread->deleteLater();
        thread_ = nullptr;
        running_ = false;
        emit runningChanged(false);
        if (done)
            done();
    });
    thread->start();
    return true;
}

void RequestRunner::stopAndWait() {
    if (!thread_)
        return;
    link_.requestCancel();
    thread_->wait();
}

} // namespace kelvo
