#pragma once

#include <functional>

#include <QObject>

#include "link_status.h"

class QThread;

namespace kelvo {

class MeterLink;

// Runs one request to the meter at a time on a worker thread of its own, so the windows keep
// repainting while bytes move. It is the one place that knows whether a request runs. The work
// gets the link and says how the request ended; `done` runs afterwards on the thread that owns
// the runner, which is where the result is handed over in one step.
class RequestRunner : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle, // nothing has run yet
        Running,
        Cancelling, // the user asked to stop; the request has not ended yet
        Done,       // ended as asked or as the user stopped it
        Failed,     // ended on a port or meter failure
    };
    Q_ENUM(State)

    explicit RequestRunner(MeterLink& link, QObject* parent = nullptr);
    ~RequestRunner() override;

    // False (and nothing runs) while another request is running. Clears the cancel flag: a
    // user's request starts here.
    bool start(std::function<LinkStatus(MeterLink&)> work, std::function<void()> done);
    State state() const { return state_; }
    bool isRunning() const { return state_ == State::Running || state_ == State::Cancelling; }
    // The user's "Отмена": a running request ends as soon as it can, keeping what came.
    void cancel();
    // Cancels a running request and waits for its thread to end (used when closing).
    void stopAndWait();

signals:
    void stateChanged(kelvo::RequestRunner::State state);

private:
    void setState(State state);

    MeterLink& link_;
    QThread* thread_ = nullptr;
    State state_ = State::Idle;
};

} // namespace kelvo
