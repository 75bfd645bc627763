#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>

#include "cancel_flag.h"
#include "common/status.h"
#include "port_backend.h"

namespace kelvo {

// The range of a byte time-out the user may set instead of the port's own.
constexpr int kMinByteTimeoutMs = 50;
constexpr int kMaxByteTimeoutMs = 5000;
// How long DTR and RTS stay down when a request drops them between two of its steps: a moment
// the meter's interface notices, as it noticed the port being closed and opened again.
constexpr int kLinesDownMs = 20;

// The serial link to one meter: single bytes, waits, the byte
// counters and the link quality. Runs on the thread of the request; its signals reach the
// transfer dialog (queued) or the command line (direct).
class MeterLink : public QObject {
    Q_OBJECT
public:
    explicit MeterLink(std::unique_ptr<PortBackend> backend, QObject* parent = nullptr);
    ~MeterLink() override;

    // Opens the port and sets its line up as `line` says; on failure the port stays closed and
    // the status is PortUnavailable with the port's failure line as its cause.
    // A cancel while a network port connects ends it as Cancelled.
    Status openPort(const PortSpec& port, const LineSettings& line);
    void closePort();
    // Drops DTR and RTS for kLinesDownMs and raises them again on the open port: the meter sees
    // the port closed and opened again, while the connection to it stays. Ok, or the
    // interruption that ends the request (a cancel during the wait, a lost port).
    Status cycleLines();
    void writeByte(std::uint8_t byte);
    // The next byte, or NoAnswer after the time limit, Cancelled, or PortLost naming the port.
    Result<std::uint8_t> readByte();
    // How well the last command got through, 0 to 100, as the protocol judges it; shown with the
    // counters.
    void setLinkQuality(int quality);
    // False when the wait was cut short by a cancel.
    bool waitMs(int ms);
    // A line that keeps sending past the byte time-out ends the request as a lost port
    // (LineFlooded): what came before stays the request's.
    void discardInput();
    void resetCounters();
    // The time limit for one byte on every port from now on, instead of the port's own (0).
    void setByteTimeoutOverride(int ms) { byteTimeoutOverrideMs_ = ms; }
    int byteTimeoutMs() const { return byteTimeoutMs_; }

    // The block progress of a request (the transfer dialog's bar).
    void setProgress(int maximum, int position);

    int sentCount() const { return sentCount_; }
    int receivedCount() const { return receivedCount_; }
    int linkQuality() const { return linkQuality_; }

    bool cancelRequested() const { return cancel_.isSet(); }
    // Whether the request has to end now, and how: Cancelled, or PortLost naming the port; Ok
    // while it may go on.
    Status interruption() const;
    // The user's "Отмена": safe from any thread.
    void requestCancel() { cancel_.request(); }
    // Cleared when a whole user request starts, never per port opening.
    void clearCancel() { cancel_.clear(); }

signals:
    void countersChanged(int sent, int received, int quality);
    void progressChanged(int maximum, int position);
    // A network port is being connected to ("HOST:PORT"); the port's opening ends the wait.
    void connecting(const QString& hostAndPort);

private:
    void reportCounters();
    Status lostPort() const;

    std::unique_ptr<PortBackend> backend_;
    CancelFlag cancel_;
    QString portName_;
    bool portOnNetwork_ = false;
    // The device went away since the port was opened: nothing more will pass until it is
    // opened again.
    bool portLost_ = false;
    // It was lost to a flood of bytes rather than a hang-up.
    bool flooded_ = false;
    int byteTimeoutOverrideMs_ = 0;
    int byteTimeoutMs_ = kLocalByteTimeoutMs;
    int sentCount_ = 0;
    int receivedCount_ = 0;
    int linkQuality_ = 0;
};

} // namespace kelvo
