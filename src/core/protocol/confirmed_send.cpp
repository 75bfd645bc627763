// SPDX-License-Identifier: GPL-3.0-or-later
#include "confirmed_send.h"

#include "link/meter_link.h"

namespace kelvo {

Status sendConfirmed(MeterLink& link, std::uint8_t byte) {
    int tries = 0;
    bool confirmed = false;
    for (; tries < kConfirmTries && link.interruption().ok(); ++tries) {
        // An echo that came after the time limit must not pass for the answer to this try.
        link.discardInput();
        link.writeByte(byte);
        const Result<std::uint8_t> echo = link.readByte();
        if (!link.waitMs(kEchoSettleMs))
            break;
        if (echo.ok() && echo.value == byte) {
            link.writeByte(kAcknowledge);
            confirmed = true;
            break;
        }
        link.writeByte(kRepeat);
    }
    if (Status stop = link.interruption(); !stop.ok())
        return stop;
    link.setLinkQuality(100 - 10 * tries);
    return confirmed ? Status() : Status(StatusCode::NoAnswer);
}

} // namespace kelvo
