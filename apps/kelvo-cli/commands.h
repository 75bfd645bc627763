#pragma once

#include "cli_arguments.h"
#include "common/stop_signals.h"

namespace kelvo::cli {

// Each command takes its words read against its options (see cli_commands.cpp) and returns the
// process's exit code.
int runDump(const Arguments& args, StopSignals& stop);
int runRead(const Arguments& args, StopSignals& stop);
int runCurrent(const Arguments& args, StopSignals& stop);
int runSearch(const Arguments& args, StopSignals& stop);
int runShow(const Arguments& args, StopSignals& stop);
int runCheck(const Arguments& args, StopSignals& stop);
int runDecode(const Arguments& args, StopSignals& stop);
int runTree(const Arguments& args, StopSignals& stop);
int runDescribe(const Arguments& args, StopSignals& stop);
int runChart(const Arguments& args, StopSignals& stop);
int runReport(const Arguments& args, StopSignals& stop);
// "report --meter N ...": the report from the archive database rather than a file.
int runDatabaseReport(const Arguments& args, StopSignals& stop);
int runCard(const Arguments& args, StopSignals& stop);
int runDatabase(const Arguments& args, StopSignals& stop);
int runCollect(const Arguments& args, StopSignals& stop);

} // namespace kelvo::cli
