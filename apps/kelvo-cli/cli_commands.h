// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "cli_arguments.h"
#include "common/stop_signals.h"
#include "configuration.h"

namespace kelvo::cli {

// Runs a command on its words read against its options; returns the process's exit code.
using CommandRun = int (*)(const Arguments& args, StopSignals& stop,
                           const Configuration& configuration);

// One way to call a command: the options it takes and the function that runs it.
struct CommandForm {
    QString action;    // the word after the command that chooses this form: "card read"
    QString whenGiven; // an option that chooses this form wherever it stands: "report --meter"
    QList<OptionSpec> options;
    CommandRun run = nullptr;
};

// Whether a command draws, and so needs the windows' application object on a platform
// without a display.
enum class Drawing { Never, Always, WithPdf };

struct CliCommand {
    QString name;
    const char* usage = ""; // its lines of the usage, in the order the usage lists them
    QList<CommandForm> forms;
    QString actionsOf = {}; // "с картой": the command's first word is the action of one form
    Drawing drawing = Drawing::Never;
};

// Every command, in the order the usage lists them.
const QList<CliCommand>& cliCommands();

// The command of that name; null for a word that is no command.
const CliCommand* findCommand(const QString& name);

// Chooses the command's form from its words, reads them and runs it; a usage error when the
// words fit no form or its options.
int runCommand(const CliCommand& command, QStringList words, StopSignals& stop,
               const Configuration& configuration);

} // namespace kelvo::cli
