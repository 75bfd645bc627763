#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QStringList>

#include "link/cancel_flag.h"
#include "link/port_backend.h"
#include "sim/simulated_meter.h"

namespace kelvo::test {

// A port whose answers a test scripts byte by byte, with virtual time. Answers can be held
// back until the next read has timed out, as a late echo on a real line would be.
class ScriptedBackend : public PortBackend {
public:
    std::vector<std::uint8_t> written;
    std::deque<std::uint8_t> input;
    std::deque<std::uint8_t> late; // arrives once a read has timed out
    int discards = 0;
    int reads = 0;
    long long virtualMs = 0;
    bool opens = true;
    // The port names opened, in order, the line of the last opening, and how often a port was
    // closed.
    QStringList opened;
    LineSettings line;
    int closes = 0;
    // Each change of DTR and RTS on the open port, and how many bytes had been written by then.
    struct LineChange {
        bool raised = false;
        std::size_t afterBytes = 0;
        bool operator==(const LineChange&) const = default;
    };
    std::vector<LineChange> lineChanges;
    // Called on the request's thread as a port opens; a test may hold the request here.
    std::function<void(const QString&)> onOpen;
    // The device went away: reads and writes fail at once from now on.
    bool gone = false;
    // Waits sleep for real (and wake on a cancel) instead of passing in virtual time.
    bool realWaits = false;
    // Called for every byte written; may push answers into `input` or `late`.
    std::function<void(std::uint8_t)> onWrite;
    // Called before every read; a test may cancel here.
    std::function<void(int readIndex)> beforeRead;

    PortOpenResult open(const PortSpec& port, const LineSettings& lineSettings,
                        const CancelFlag& /*cancel*/) override {
        opened << port.name;
        line = lineSettings;
        if (onOpen)
            onOpen(port.name);
        PortOpenResult result;
        if (!opens)
            result.status = {StatusCode::PortUnavailable, Problem::DeviceMissing, port.name,
                             port.name};
        else
            result.status = {};
        return result;
    }
    void close() override { ++closes; }
    void setLines(bool raised) override { lineChanges.push_back({raised, written.size()}); }
    bool write(std::uint8_t byte) override {
        if (gone)
            return false;
        written.push_back(byte);
        if (onWrite)
            onWrite(byte);
        return true;
    }
    Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) override {
        if (beforeRead)
            beforeRead(reads);
        ++reads;
        if (gone)
            return {StatusCode::PortLost};
        if (cancel.isSet())
            return {StatusCode::Cancelled};
        if (input.empty()) {
            virtualMs += timeoutMs;
            input.insert(input.end(), late.begin(), late.end());
            late.clear();
            return {StatusCode::NoAnswer};
        }
        const std::uint8_t byte = input.front();
        input.pop_front();
        return {{}, byte};
    }
    bool discardInput(int /*limitMs*/, const CancelFlag& /*cancel*/) override {
        ++discards;
        input.clear();
        return true;
    }
    bool wait(int ms, const CancelFlag& cancel) override {
        virtualMs += ms;
        if (realWaits)
            return cancel.sleepFor(ms);
        return !cancel.isSet();
    }

    // Answers every written byte as `meter` does; the answers of the write numbered
    // `lateWrite` (0-based) come late.
    void attach(SimulatedMeter& meter, int lateWrite = -1) {
        onWrite = [this, &meter, lateWrite, count = 0](std::uint8_t byte) mutable {
            std::vector<std::uint8_t> answer;
            meter.receive(byte, answer);
            auto& target = count++ == lateWrite ? late : input;
            target.insert(target.end(), answer.begin(), answer.end());
        };
    }
};

} // namespace kelvo::test
