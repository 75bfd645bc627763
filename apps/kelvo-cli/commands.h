#pragma once

#include "cli_arguments.h"
#include "common/stop_signals.h"

namespace kelvo::cli {

// Each command takes the words after its name and returns the process's exit code.
int runDump(const QStringList& words, StopSignals& stop);
int runRead(const QStringList& words, StopSignals& stop);
int runCurrent(const QStringList& words, StopSignals& stop);
int runSearch(const QStringList& words, StopSignals& stop);
int runShow(const QStringList& words);
int runCheck(const QStringList& words);
int runDecode(const QStringList& words);
int runTree(const QStringList& words);
int runDescribe(const QStringList& words);
int runChart(const QStringList& words, StopSignals& stop);
int runReport(const QStringList& words, StopSignals& stop);
// "report --meter N ...": the report from the archive database rather than a file.
bool asksForDatabaseReport(const QStringList& words);
int runDatabaseReport(const QStringList& words, StopSignals& stop);
int runCard(const QStringList& words, StopSignals& stop);
int runDatabase(const QStringList& words);
int runCollect(const QStringList& words, StopSignals& stop);

} // namespace kelvo::cli
