// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmark process's own memory, as the kernel counts it in /proc/self.
#include <QByteArray>
#include <QFile>

namespace kelvo::bench {

// A figure of /proc/self/status in MiB, -1 when it cannot be read: "VmRSS" (resident now),
// "VmHWM" (its peak since the last reset) or the parts of VmRSS, "RssAnon" (the process's own),
// "RssFile" (program and library code, shared with every process that maps it) and "RssShmem".
inline double statusMiB(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Resets the peak resident size, so that the next VmHWM is the peak of what follows.
inline void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace kelvo::bench
