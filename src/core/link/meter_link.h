#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>

#include "cancel_flag.h"
#include "port_backend.h"
#include "wire_bytes.h"

namespace kelvo {

constexpr int kNoByte = -1;         // what readByte gives when no byte came in time
constexpr int kByteTimeoutMs = 150; // interval 100 ms + 50 ms per byte + 100 ms, one byte
constexpr int kConfirmTries = 30;
constexpr int kEchoSettleMs = 20;

// The serial link to one meter: single bytes, confirmed command bytes, waits, the byte
// counters and the link quality. Runs on the thread of the request; its signals reach the
// transfer dialog (queued) or the command line (direct).
class MeterLink : public QObject {
    Q_OBJECT
public:
    explicit MeterLink(std::unique_ptr<PortBackend> backend, QObject* parent = nullptr);
    ~MeterLink() override;

    // Opens and configures the port; on failure the hardware message goes out and the port
    // stays closed.
    bool openPort(const QString& portName);
    void closePort();
    void writeByte(std::uint8_t byte);
    // A byte 0..255, or kNoByte after the time limit or a cancel.
    int readByte();
    // The meter echoes the byte; 'R' acknowledges a right echo, 'P' asks for another try.
    bool sendConfirmed(std::uint8_t byte);
    // False when the wait was cut short by a cancel.
    bool waitMs(int ms);
    void discardInput();
    void resetCounters();

    // The block progress of a request (the transfer dialog's bar).
    void setProgress(int maximum, int position);

    int sentCount() const { return sentCount_; }
    int receivedCount() const { return receivedCount_; }
    int linkQuality() const { return linkQuality_; }

    bool cancelRequested() const { return cancel_.isSet(); }
    // The user's "Отмена": safe from any thread.
    void requestCancel() { cancel_.request(); }
    // Cleared when a whole user request starts, never per port opening.
    void clearCancel() { cancel_.clear(); }

signals:
    void countersChanged(int sent, int received, int quality);
    void progressChanged(int maximum, int position);
    void hardwareMessage(const QString& text, const QString& caption);

private:
    void reportCounters();

    std::unique_ptr<PortBackend> backend_;
    CancelFlag cancel_;
    int sentCount_ = 0;
    int receivedCount_ = 0;
    int linkQuality_ = 0;
};

} // namespace kelvo
