// SPDX-License-Identifier: GPL-3.0-or-later
// The archive database on PostgreSQL at scale: importing the same generated meters as the
// SQLite benchmark against psql's \copy of the same rows as CSV into equal tables with the
// same keys, and one meter's year through the query function with every row present.
// The server is one of the benchmark's own (as the tests start theirs), on a Unix socket.
// Run: build/bench/bench_database_postgres (KELVO_BENCH_METERS=N for fewer than 10,000 meters).
#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "database/archive_import.h"
#include "database_bench_inputs.h"
#include "process_memory.h"
#include "support/postgres_server.h"

using namespace kelvo;
using namespace kelvo::bench;

namespace {

// psql on the server's socket with one command; false with its words.
bool runPsql(const test::PostgresServer& server, const QString& command, QString& error) {
    QProcess psql;
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), server.socketFolder(),
                QStringLiteral("-U"), QLatin1String(test::PostgresServer::kUser),
                QStringLiteral("-d"), QLatin1String(test::PostgresServer::kDatabase),
                QStringLiteral("-c"), command});
    if (!psql.waitForFinished(-1) || psql.exitStatus() != QProcess::NormalExit ||
        psql.exitCode() != 0) {
        error = QString::fromLocal8Bit(psql.readAll()) + psql.errorString();
        return false;
    }
    return true;
}

// The anchor: psql's \copy of the CSV into a table `name` equal to daily_records, with its key
// and its index by day, and of the history CSV into a table `name`_reads equal to
// daily_record_reads, with its key; with `referenced`, both with their reference to the reads
// (which PostgreSQL checks row by row, where SQLite checks none); -1 when it fails.
double anchorSeconds(const test::PostgresServer& server, const AnchorRows& csvPaths, int meters,
                     const QString& name, bool referenced) {
    QString error;
    // The CSV gives each meter's rows the meter's number as the read.
    const QString reference =
        referenced ? QStringLiteral(", FOREIGN KEY (read_id) REFERENCES anchor_reads (id)")
                   : QString();
    QString create = QStringLiteral("CREATE TABLE %1 (%2%3); CREATE INDEX %1_by_day ON %1 (day); "
                                    "CREATE TABLE %1_reads (%4%3)")
                         .arg(name, QLatin1String(kAnchorColumns), reference,
                              QLatin1String(kAnchorHistoryColumns));
    if (referenced)
        create.prepend(QStringLiteral("CREATE TABLE anchor_reads (id INTEGER PRIMARY KEY); INSERT "
                                      "INTO anchor_reads SELECT generate_series(1, %1); ")
                           .arg(meters));
    if (!runPsql(server, create, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    for (const auto& [table, csv] :
         {std::pair{name, csvPaths.records},
          std::pair{name + QStringLiteral("_reads"), csvPaths.history}}) {
        if (!runPsql(server,
                     QStringLiteral("\\copy %1 FROM '%2' WITH (FORMAT csv)").arg(table, csv),
                     error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return -1;
        }
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int meters = benchMeters();
    QTemporaryDir folder;
    const AnchorRows csvPaths{folder.filePath(QStringLiteral("rows.csv")),
                              folder.filePath(QStringLiteral("history.csv"))};
    std::printf("%d meters x %d daily records = %lld rows\n", meters, kDays,
                static_cast<long long>(meters) * kDays);
    const QStringList files = writeInputs(folder.path(), meters, csvPaths);
    if (files.size() != meters) {
        std::fprintf(stderr, "could not write the inputs in %s\n", qPrintable(folder.path()));
        return 1;
    }
    // The server reads the CSV through psql's own connection; it needs no access to the file.
    test::PostgresServer server;
    QString error;
    if (!server.start(error)) {
        std::fprintf(stderr, "the server did not start: %s\n%s\n", qPrintable(error),
                     qPrintable(server.log()));
        return 1;
    }
    const double rows = double(meters) * kDays;
    const DatabaseTarget target{false, server.uri()};
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const ImportSummary summary = importDataFiles(target, files, DataFolder(folder.path()));
    const double importSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double peakMiB = statusMiB("VmHWM");
    if (!summary.status.ok() || summary.added != meters) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(summary.status.cause()));
        return 1;
    }
    const double anchor =
        anchorSeconds(server, csvPaths, meters, QStringLiteral("anchor_daily"), true);
    const double unreferenced =
        anchorSeconds(server, csvPaths, meters, QStringLiteral("anchor_unreferenced"), false);
    if (anchor < 0 || unreferenced < 0)
        return 1;
    std::printf("import: %.1f s, %.0f records/s (goal >= 50000)\n", importSeconds,
                rows / importSeconds);
    std::printf("psql \\copy of the same rows into equal tables (keys, index by day, reference "
                "to the reads): %.1f s, %.0f records/s; ratio %.2f (goal <= 2)\n",
                anchor, rows / anchor, importSeconds / anchor);
    std::printf("the same without the reference: %.1f s, %.0f records/s; ratio %.2f\n",
                unreferenced, rows / unreferenced, importSeconds / unreferenced);
    std::printf("resident memory of the importing process during the import: peak %.0f MiB\n",
                peakMiB);

    const auto opened = ArchiveDatabase::open(target);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.status.cause()));
        return 1;
    }
    return printYearQueries(*opened.value, meters, rows) ? 0 : 1;
}
