/*
 * Writes a command's messages to stderr with control characters made visible, so each message
 * keeps to its own lines. It also checks at the end that standard output was written in full,
 * turning a failed write into an exit code.
 */
#include "cli_output.h"

#include <cerrno>
#include <cstdio>

#include <QString>
#include <QStringList>

#include "cli_arguments.h"
#include "common/system_cause.h"

namespace kelvo::cli {

// Tab, newline, carriage return and backslash get two-character escapes; other characters below
// 0x20 and DEL become \x with two lowercase hex digits, so 0x1B prints as "\x1b". The backslash is
// doubled so that an escape can always be read back.
QString escapedText(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    return escaped;
}

void printLine(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(escapedText(text)));
}

// Splitting on '\n' first keeps the message's real line breaks while every other control
// character, "\r" included, is still escaped.
void printMessage(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = escapedText(line);
    std::fprintf(stderr, "%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
}

int interrupted() {
    std::fprintf(stderr, "Прервано.\n");
    return kExitInterrupted;
}

// errno is cleared so that a value left from earlier is not reported. A failed write turns success
// into 1 but keeps any failing code already given.
int finishOutput(int exitCode) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout))
        return exitCode;
    const QString cause = errno != 0 ? systemCause(errno) : QStringLiteral("ошибка записи");
    std::fprintf(stderr, "Не удалось записать вывод: %s\n", qPrintable(cause));
    return exitCode == kExitOk ? kExitFailure : exitCode;
}

} // namespace kelvo::cli
