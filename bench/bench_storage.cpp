// Storage against the file system it stands on: the archive tree over many data files against
// listing the folder and reading each header, and saving and loading one large archive against
// writing and reading the same bytes. Run: build/bench/bench_storage [files] [rounds]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "common/read_time.h"
#include "storage/archive_tree.h"
#include "storage/data_file_io.h"

using namespace kelvo;

namespace {

// The best of several rounds, so a busy neighbour on the machine does not decide the ratio.
double bestMs(int rounds, const std::function<void()>& work) {
    // Starting at 1e300 lets the first round always set the best. With zero or fewer rounds, 1e300
    // is returned unchanged.
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Records come 24 to a date, with the status byte holding the place within the day. For example, k
// = 25 gives 02.01.2007, status 1 and heat1 25.
RecordList records(int count) {
    RecordList list;
    for (int k = 0; k < count; ++k) {
        auto r = std::make_unique<ArchiveRecord>();
        r->dateText = QDate(2007, 1, 1).addDays(k / 24).toString(QStringLiteral("dd.MM.yyyy"));
        r->statusByte = std::uint8_t(k % 24);
        r->heat1 = float(k);
        list.push_back(std::move(r));
    }
    return list;
}

MeterHeader header(int meter, int kind, int minute) {
    MeterHeader h;
    h.meterNumber = meter;
    h.archiveKind = std::uint8_t(kind);
    // Each minute value moves the read time one more minute past midnight of 5 March 2007, so
    // files with the same meter and kind still get distinct headers.
    h.readTime = dateTimeToReadTime(QDateTime(QDate(2007, 3, 5), QTime(0, 0)).addSecs(60 * minute));
    return h;
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Returns true only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void treeAgainstListing(int files, int rounds) {
    QTemporaryDir dir;
    const RecordList someRecords = records(3);
    // Files spread over 200 meter numbers and 8 kinds. For example, k = 203 gives meter 1003, kind
    // 3 and minute 203. On any write failure the function returns before timing anything.
    for (int k = 0; k < files; ++k) {
        const QByteArray bytes = encodeDataFile(header(1000 + k % 200, k % 8, k), someRecords);
        if (!writeAll(dir.filePath(QStringLiteral("%1.kvd").arg(k)), bytes)) {
            std::fprintf(stderr, "cannot write the data files\n");
            return;
        }
    }
    qsizetype nodes = 0;
    qsizetype headers = 0;
    // Counts the files under every meter node, so `nodes` can be compared with `headers` to see
    // whether both paths saw the same files.
    const auto tree = [&] {
        nodes = 0;
        for (const TreeMeterNode& meter : scanArchiveTree(dir.path()).meters())
            nodes += meter.files.size();
    };
    const auto listing = [&] {
        headers = 0;
        QDirIterator it(dir.path(), {QStringLiteral("*.kvd")}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            // Unbuffered reads of exactly 112 bytes. A file shorter than that is not counted in
            // `headers`.
            if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
                file.read(112).size() == 112)
                ++headers;
        }
    };
    // Alternating rounds share the same cache state.
    double treeMs = 1e300, listingMs = 1e300;
    // Each round times one listing and then one tree scan, keeping the fastest of each.
    for (int r = 0; r < rounds; ++r) {
        listingMs = std::min(listingMs, bestMs(1, listing));
        treeMs = std::min(treeMs, bestMs(1, tree));
    }
    std::printf("tree of %d files: %.1f ms (%lld nodes); listing and reading 112 bytes: %.1f ms "
                "(%lld headers); ratio %.2f (goal <= 1.5)\n",
                files, treeMs, qlonglong(nodes), listingMs, qlonglong(headers), treeMs / listingMs);
}

void saveAndLoad(int rounds) {
    QTemporaryDir dir;
    const RecordList archive = records(1022);
    const MeterHeader h = header(1234, 5, 0);
    const QByteArray bytes = encodeDataFile(h, archive);
    int n = 0;
    // Each call yields a new name (a1.kvd, a2.kvd, and so on), so no timed save or write
    // overwrites an earlier file.
    const auto next = [&] { return dir.filePath(QStringLiteral("a%1.kvd").arg(++n)); };
    const double saveMs = bestMs(rounds, [&] { saveArchive(next(), dir.path(), h, archive); });
    const double writeMs = bestMs(rounds, [&] { writeAll(next(), bytes); });
    const double writeSyncMs = bestMs(rounds, [&] {
        QFile file(next());
        // Flushing first moves QFile's buffered bytes to the descriptor, so fsync covers them.
        // fsync runs only when the write and the flush succeeded.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush())
            ::fsync(file.handle());
    });
    const QString path = next();
    // The file to load is written once, so every load round and every plain-read round reads the
    // same bytes.
    writeAll(path, bytes);
    const double loadMs = bestMs(rounds, [&] { loadArchive(path); });
    const double readMs = bestMs(rounds, [&] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            file.readAll();
    });
    std::printf("save of 1022 records (%lld bytes): %.3f ms; plain write %.3f ms, ratio %.2f; "
                "write and fsync %.3f ms, ratio %.2f\n",
                qlonglong(bytes.size()), saveMs, writeMs, saveMs / writeMs, writeSyncMs,
                saveMs / writeSyncMs);
    std::printf("load of 1022 records: %.3f ms; plain read %.3f ms, ratio %.2f\n", loadMs, readMs,
                loadMs / readMs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    treeAgainstListing(files, rounds);
    // Single-archive operations are short, so they get four times the rounds of the tree
    // comparison.
    saveAndLoad(rounds * 4);
    return 0;
}
