#pragma once

#include "cli_arguments.h"
#include "common/stop_signals.h"
#include "configuration.h"

namespace kelvo::cli {

// Each command takes the words after its name and returns the process's exit code.
// Those that need the program's configuration take it from main.
int runDump(const QStringList& words, StopSignals& stop, const Configuration& configuration);
int runRead(const QStringList& words, StopSignals& stop, const Configuration& configuration);
int runCurrent(const QStringList& words, StopSignals& stop, const Configuration& configuration);
int runSearch(const QStringList& words, StopSignals& stop, const Configuration& configuration);
int runShow(const QStringList& words);
int runCheck(const QStringList& words);
int runDecode(const QStringList& words);
int runTree(const QStringList& words);
int runDescribe(const QStringList& words);
int runChart(const QStringList& words, StopSignals& stop);
int runReport(const QStringList& words, StopSignals& stop, const DatabaseChoice& database);
// "report --meter N ...": the report from the archive database rather than a file.
bool asksForDatabaseReport(const QStringList& words);
int runDatabaseReport(const QStringList& words, StopSignals& stop, const DatabaseChoice& database);
int runCard(const QStringList& words, StopSignals& stop, const Configuration& configuration);
int runDatabase(const QStringList& words, const DatabaseChoice& database);
int runCollect(const QStringList& words, StopSignals& stop, const Configuration& configuration);

} // namespace kelvo::cli
