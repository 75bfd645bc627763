#pragma once

#include "cli_arguments.h"
#include "common/stop_signals.h"
#include "configuration.h"

namespace kelvo::cli {

// Each command takes its words read against its options (see cli_commands.cpp) and the
// program's configuration, and returns the process's exit code.
int runDump(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runRead(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runCurrent(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runSearch(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runShow(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runCheck(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runDecode(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runTree(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runDescribe(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runChart(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runReport(const Arguments& args, StopSignals& stop, const Configuration& configuration);
// "report --meter N ...": the report from the archive database rather than a file.
int runDatabaseReport(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runCard(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runDatabase(const Arguments& args, StopSignals& stop, const Configuration& configuration);
int runCollect(const Arguments& args, StopSignals& stop, const Configuration& configuration);

} // namespace kelvo::cli
