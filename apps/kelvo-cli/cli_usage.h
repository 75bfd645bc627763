// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace kelvo::cli {

// The usage of every command, headed "Использование:".
QString fullUsage();

// The usage of one command; empty for a word that is no command.
QString commandUsage(const QString& command);

// "kelvo-cli VERSION".
QString versionLine();

// Answers "--help", "-h" and "--version", and "COMMAND --help" (or "-h" right after the command
// or its action; a value never starts with "--", so "--help" is never one): the text on
// stdout and the exit code. Nothing for any other command line, which the command then takes.
std::optional<int> answerHelpOrVersion(const QStringList& arguments);

} // namespace kelvo::cli
