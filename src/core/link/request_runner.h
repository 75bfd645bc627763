#pragma once

#include <functional>

#include <QObject>

class QThread;

namespace kelvo {

class MeterLink;

// Runs one request to the meter at a time on a worker thread of its own, so the windows keep
// repainting while bytes move. The work gets the link; `done` runs afterwards on the thread that
// owns the runner, which is where the result is handed over in one step.
class RequestRunner : public QObject {
    Q_OBJECT
public:
    explicit RequestRunner(MeterLink& link, QObject* parent = nullptr);
    ~RequestRunner() override;

    // False (and nothing runs) while another request is running. Clears the cancel flag: a
    // user's request starts here.
    bool start(std::function<void(MeterLink&)> work, std::function<void()> done);
    bool isRunning() const { return running_; }
    // Cancels a running request and waits for its thread to end (used when closing).
    void stopAndWait();

signals:
    void runningChanged(bool running);

private:
    MeterLink& link_;
    QThread* thread_ = nullptr;
    bool running_ = false;
};

} // namespace kelvo
