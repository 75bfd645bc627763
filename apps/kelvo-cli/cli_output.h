#pragma once

#include <QString>

namespace kelvo::cli {

// A text as the command line prints it, on one line that tabs still split into fields: "\t",
// "\n", "\r" and "\\" for those characters, "\xHH" for the other control characters.
QString escapedText(const QString& text);

// Prints a one-line message on stderr, escaped as escapedText does: a name or a text from a
// file in it never reaches the terminal raw, nor breaks the line.
void printLine(const QString& text);
// The same for a message of several lines (a storage failure: what, the path, the cause),
// each escaped on its own.
void printMessage(const QString& text);

// "Прервано." on stderr; returns kExitInterrupted.
int interrupted();

// Flushes stdout once the command has ended. Output that could not be written is a failure:
// "Не удалось записать вывод: CAUSE" on stderr, and exit 1 instead of a success.
int finishOutput(int exitCode);

} // namespace kelvo::cli
