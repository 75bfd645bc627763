// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_usage.h"

#include <cstdio>

#include "cli_arguments.h"
#include "cli_commands.h"
#include "cli_output.h"
#include "common/program_version.h"

namespace kelvo::cli {
namespace {

// Shared by fullUsage and commandUsage, so the full list and a single command's usage start with
// the same heading line.
const QString kUsageHeading = QStringLiteral("Использование:\n");

} // namespace

QString fullUsage() {
    QString text = kUsageHeading;
    for (const CliCommand& command : cliCommands())
        text += QString::fromUtf8(command.usage);
    // The general lines come after the usage of every command in cliCommands(), so they close the
    // full text.
    return text + QStringLiteral("  kelvo-cli КОМАНДА --help\n"
                                 "  kelvo-cli --help | --version\n"
                                 "ПОРТ: COMn, путь устройства, socket://УЗЕЛ:ПОРТ или "
                                 "rfc2217://УЗЕЛ:ПОРТ\n");
}

QString commandUsage(const QString& command) {
    const CliCommand* found = findCommand(command);
    // A word that findCommand does not know gives an empty text, which answerHelpOrVersion reads
    // as "no help asked for".
    return found ? kUsageHeading + QString::fromUtf8(found->usage) : QString();
}

QString versionLine() {
    return QStringLiteral("kelvo-cli ") + programVersion();
}

std::optional<int> answerHelpOrVersion(const QStringList& arguments) {
    const QString first = arguments.value(0);
    // "--help" counts at any position, but "-h" only right after the command or, for a command
    // with actions, right after the action: "db query -h" has "-h" at index 2 and gives the db
    // usage.
    QString text;
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        text = fullUsage();
    else if (first == QLatin1String("--version"))
        text = versionLine() + QLatin1Char('\n');
    else if (const CliCommand* command = findCommand(first);
             command &&
             (arguments.contains(QLatin1String("--help")) ||
              arguments.indexOf(QLatin1String("-h")) == 1 ||
              (!command->actionsOf.isEmpty() && arguments.indexOf(QLatin1String("-h")) == 2)))
        text = commandUsage(first);
    if (text.isEmpty())
        return std::nullopt;
    std::fputs(qPrintable(text), stdout);
    // The exit code goes through finishOutput, so a help text that could not be written to stdout
    // ends in exit 1.
    return finishOutput(kExitOk);
}

} // namespace kelvo::cli
