// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Processor time as the kernel counts it: on a machine that other work shares, the wall time
// of a run grows with the load and its processor time does not.
#include <sys/resource.h>

namespace kelvo::bench {

// The user and system time so far, in seconds, of this process (RUSAGE_SELF) or of its
// children that have ended and been waited for (RUSAGE_CHILDREN).
inline double processorSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace kelvo::bench
