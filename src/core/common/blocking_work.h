// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

namespace kelvo {

// The one way work leaves the thread that asks for it: `work` runs on `pool`, and `done` gets its
// result on `owner`'s thread, from its event loop (never within this call, however soon the work
// ends), or not at all once `owner` has gone. Call it on `owner`'s thread. The future serves
// whoever must wait for the work to end (an owner going away, the command line).
template <class T, class Done>
QFuture<T> runOn(QThreadPool& pool, std::function<T()> work, QObject* owner, Done done) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    // The result goes to the owner through a slot of its own, never copied (a reading owns its
    // records) and without emptying the future, which whoever waits still watches.
    using Slot = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;
    auto slot = std::make_shared<Slot>();
    // The watcher lives on the owner's thread and goes with it; it hands over from the event
    // loop even when the work has ended by the time it watches.
    if (owner) {
        auto* watcher = new QFutureWatcher<T>(owner);
        auto handOver = std::make_shared<Done>(std::move(done));
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [watcher, handOver, slot] {
                             watcher->deleteLater();
                             if constexpr (std::is_void_v<T>)
                                 (*handOver)();
                             else
                                 (*handOver)(std::move(**slot));
                         });
        watcher->setFuture(future);
    }
    promise->start();
    pool.start([promise, slot, work = std::move(work), toOwner = owner != nullptr] {
        if constexpr (std::is_void_v<T>) {
            static_cast<void>(toOwner);
            work();
        } else if (toOwner)
            *slot = work();
        else
            promise->addResult(work());
        promise->finish();
    });
    return future;
}

// The threads of work that waits on a device, not on the processor: a request to a meter, the
// memory card, a check of a database server. Never Qt's global pool, whose threads are as
// many as the cores: on two cores a collection's reads alone would queue behind each other.
QThreadPool& blockingWorkPool();

template <class T, class Done>
QFuture<T> runBlocking(std::function<T()> work, QObject* owner, Done done) {
    return runOn<T>(blockingWorkPool(), std::move(work), owner, std::move(done));
}

} // namespace kelvo
