// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

namespace kelvo {

// How a read of what is new since the last saved read goes, once the stored records are known.
struct SinceLastPlan {
    // The whole daily memory, as a kind 0 read, with nothing stored joined to it.
    bool wholeArchive = true;
    QDate from;   // otherwise: the days from here to the meter's today
    QString note; // why the whole memory is read
};

// `lastStored`: the last day of the meter's stored daily history (not valid for none);
// `today`: the meter's today. That day is read again, as it may have been taken before it was
// over. Nothing stored, or a last stored day after `today` (the meter's clock was set back, and
// its memory no longer lies where the days would put it), reads the whole memory.
SinceLastPlan planSinceLastRead(const QDate& lastStored, int meterNumber, const QDate& today);

} // namespace kelvo
