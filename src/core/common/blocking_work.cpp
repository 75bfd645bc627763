// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocking_work.h"

namespace kelvo {
namespace {

// More than a collection's most jobs (32) with the windows' own requests beside them: a piece
// of work never waits for a thread while another only waits on its line.
constexpr int kMostThreads = 64;

struct BlockingWorkPool : QThreadPool {
    BlockingWorkPool() {
        setMaxThreadCount(kMostThreads);
        setObjectName(QStringLiteral("kelvo-blocking-work"));
    }
};

Q_GLOBAL_STATIC(BlockingWorkPool, pool)

} // namespace

QThreadPool& blockingWorkPool() {
    return *pool();
}

} // namespace kelvo
