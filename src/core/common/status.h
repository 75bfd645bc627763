#pragma once

#include <type_traits>
#include <utility>

#include <QString>

namespace kelvo {

// How an operation of the core ended: a request to the meter, one step of it, a card
// operation or a file. The cause travels with it as a value, so whoever shows it (a window or
// the command line) needs nothing else to say what happened.
enum class StatusCode {
    Ok,
    PortUnavailable, // the port could not be opened or configured
    PortLost,        // the device went away while the port was open
    NoAnswer,        // the port is there, the meter did not answer as it should
    Cancelled,       // the user stopped the operation
    CardUnavailable, // no card reader could be activated
    CardFailed,      // a transfer on the card's bus failed
    StorageFailed,   // a file or folder could not be read or written
};

class Status {
public:
    Status() = default;
    Status(StatusCode code, QString cause = {}, bool overNetwork = false)
        : code_(code), cause_(std::move(cause)), overNetwork_(overNetwork) {}

    StatusCode code() const { return code_; }
    bool ok() const { return code_ == StatusCode::Ok; }
    // Ended as asked or as the user stopped it: nothing to report.
    bool okOrCancelled() const { return ok() || code_ == StatusCode::Cancelled; }
    // The cause in the user's words: the port's own report, the lost port's name, the card's
    // or the file system's failure. Empty where the code says it all.
    const QString& cause() const { return cause_; }
    // Whether the port of a PortLost was a connection over the network rather than a device.
    bool overNetwork() const { return overNetwork_; }

    bool operator==(StatusCode code) const { return code_ == code; }

private:
    StatusCode code_ = StatusCode::Ok;
    QString cause_;
    bool overNetwork_ = false;
};

// A value and how getting it ended; the value holds what came even when the status is a
// failure (a read that broke off keeps its records).
template <class T> struct Result {
    Status status;
    T value{};
    bool ok() const { return status.ok(); }
};

// How a result ended: a Status itself, or a value that carries one as its `status` (Result<T>,
// what a request to the meter brought back).
template <class T> const Status& statusOf(const T& result) {
    if constexpr (std::is_same_v<T, Status>)
        return result;
    else
        return result.status;
}

// What the user is told about a status: the text and its caption. Empty for Ok and Cancelled.
struct StatusMessage {
    QString text;
    QString caption;
    bool isEmpty() const { return text.isEmpty(); }
};

// The one place a status becomes text.
StatusMessage statusMessage(const Status& status);

} // namespace kelvo
