// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop of the windows while an archive is saved and its database is out of reach: the
// longest stall between the ticks of a 5 ms timer from the save until its database write has
// ended, against the same save with the database off. The unreachable server is a socket that
// takes connections and never answers, so the connection waits out its whole time-out (5 s).
// Run: build/bench/bench_save_stall [rounds]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include "common/read_time.h"
#include "session/archive_session.h"

using namespace kelvo;

namespace {

constexpr double kStallGoalMs = 20;

// A listening socket nobody accepts from: a server that has stopped answering.
int silentServer(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return fd;
}

RecordList yearOfRecords() {
    RecordList records;
    for (int day = 0; day < 365; ++day) {
        auto record = std::make_unique<ArchiveRecord>();
        record->dateText = QDate(2025, 1, 1).addDays(day).toString(QStringLiteral("dd.MM.yyyy"));
        record->heat1 = float(day);
        records.push_back(std::move(record));
    }
    return records;
}

// The longest gap between ticks from the save until its database write has ended, in ms.
double longestStallOfASave(ArchiveSession& session, int round) {
    MeterHeader header;
    header.meterNumber = 4000 + round;
    header.readTime = dateTimeToReadTime(QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    session.replaceArchive(header, yearOfRecords(), {}, false);
    QEventLoop loop;
    QObject::connect(&session, &ArchiveSession::databaseWriteEnded, &loop, &QEventLoop::quit);
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QTimer::singleShot(20, &session, [&] {
        if (!session.saveAsNew().ok())
            std::fprintf(stderr, "the save failed\n");
    });
    sinceTick.start();
    ticker.start();
    loop.exec();
    return longest;
}

double worstOf(ArchiveSession& session, int rounds) {
    double worst = 0;
    for (int round = 0; round < rounds; ++round)
        worst = std::max(worst, longestStallOfASave(session, round));
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    int port = 0;
    const int server = silentServer(port);
    if (server < 0) {
        std::fprintf(stderr, "no listening socket\n");
        return 1;
    }
    QTemporaryDir folder;
    ArchiveSession session{DataFolder(folder.path())};

    session.setDatabaseSetting(QStringLiteral("none"));
    const double off = worstOf(session, rounds);
    session.setDatabaseSetting(
        QStringLiteral("postgresql://kelvo@127.0.0.1:%1/kelvo_archive").arg(port));
    QElapsedTimer clock;
    clock.start();
    const double unreachable = worstOf(session, rounds);
    const double seconds = double(clock.elapsed()) / 1000 / rounds;
    std::printf("longest stall of a save, database off: %.1f ms\n", off);
    std::printf("longest stall of a save, PostgreSQL not answering: %.1f ms "
                "(its database write took %.1f s)\n",
                unreachable, seconds);
    std::printf("stall with the server not answering / goal %.0f ms: %.2f (goal <= 1)\n",
                kStallGoalMs, unreachable / kStallGoalMs);
    std::printf("stall with the server not answering / stall with the database off: %.2f\n",
                unreachable / std::max(off, 0.001));
    ::close(server);
    return 0;
}
