#pragma once

#include <QString>

namespace kelvo::cli {

// A text as the command line prints it, on one line that tabs still split into fields: "\t",
// "\n", "\r" and "\\" for those characters, "\xHH" for the other control characters.
QString escapedText(const QString& text);

// Flushes stdout once the command has ended. Output that could not be written is a failure:
// "Не удалось записать вывод: CAUSE" on stderr, and exit 1 instead of a success.
int finishOutput(int exitCode);

} // namespace kelvo::cli
