#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QFuture>
#include <QObject>

#include "common/status.h"

namespace kelvo {

class MeterLink;

// Runs one request to the meter at a time on the blocking work pool, so the windows keep
// repainting while bytes move. It is the one place that knows whether a request runs. The work
// gets the link and returns its result; `done` gets that result afterwards on the thread that
// owns the runner, which is where the result is handed over in one step.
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
    // user's request starts here. T is a Status or carries one as its `status`.
    template <class T> bool start(std::function<T(MeterLink&)> work, std::function<void(T)> done) {
        return launch(std::make_unique<TypedRequest<T>>(std::move(work), std::move(done)));
    }
    State state() const { return state_; }
    bool isRunning() const { return state_ == State::Running || state_ == State::Cancelling; }
    // The user's "Отмена": a running request ends as soon as it can, keeping what came.
    void cancel();
    // Cancels a running request and waits for its thread to end (used when closing).
    void stopAndWait();

signals:
    void stateChanged(kelvo::RequestRunner::State state);

private:
    // The work runs on the worker; the status and the hand-over are asked for on the owning
    // thread once the worker has ended, so the result needs no lock.
    class Request {
    public:
        virtual ~Request() = default;
        virtual void run(MeterLink& link) = 0;
        virtual Status status() const = 0;
        virtual void handOver() = 0;
    };

    template <class T> class TypedRequest : public Request {
    public:
        TypedRequest(std::function<T(MeterLink&)> work, std::function<void(T)> done)
            : work_(std::move(work)), done_(std::move(done)) {}
        void run(MeterLink& link) override { result_.emplace(work_(link)); }
        Status status() const override {
            return result_ ? statusOf(*result_) : Status(StatusCode::NoAnswer);
        }
        void handOver() override {
            if (done_ && result_)
                done_(std::move(*result_));
        }

    private:
        std::function<T(MeterLink&)> work_;
        std::function<void(T)> done_;
        std::optional<T> result_;
    };

    bool launch(std::unique_ptr<Request> request);
    void setState(State state);

    MeterLink& link_;
    QFuture<void> work_;
    bool working_ = false;
    std::unique_ptr<Request> request_;
    State state_ = State::Idle;
};

} // namespace kelvo
