// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_progress.h"

#include <unistd.h>

#include <cstdio>

#include "cli_output.h"

namespace kelvo::cli {
namespace {

// Width of the overall bar in characters.
constexpr int kBarWidth = 30;

} // namespace

// Only when stderr is a terminal are the live lines and escape sequences drawn; otherwise only the
// finished lines are printed.
CollectProgress::CollectProgress(const CollectRun& run)
    : run_(run), live_(::isatty(STDERR_FILENO) == 1) {}

void CollectProgress::lineChanged(int row) {
    // row must be a valid index into run_.rows().
    const CollectRow& r = run_.rows()[std::size_t(row)];
    if (collectStateEnded(r.outcome.state)) {
        // On a terminal the finished line goes above the live lines, which are drawn again.
        finish();
        QString text = QStringLiteral("строка %1 %2: %3, записей %4")
                           .arg(r.line.lineNumber)
                           .arg(r.line.port, collectStateText(r.outcome.state))
                           .arg(r.outcome.records);
        if (!r.outcome.message.isEmpty())
            text += QStringLiteral(": ") + r.outcome.message;
        printLine(text);
    }
    if (live_)
        redraw();
}

void CollectProgress::redraw() {
    QString text;
    // Moves the cursor up over the block drawn last time, then returns to column 0 and erases to
    // the end of the screen, so the new block replaces the old one.
    if (drawnLines_ > 0)
        text += QStringLiteral("\033[%1A").arg(drawnLines_);
    text += QStringLiteral("\r\033[J");
    int lines = 0;
    int ended = 0;
    for (const CollectRow& r : run_.rows()) {
        if (collectStateEnded(r.outcome.state))
            ++ended;
        // Ended rows only count towards the bar; only running rows get a live line.
        if (r.outcome.state != CollectState::Running)
            continue;
        text += QStringLiteral("  %1: блок %2, попытка %3\n")
                    .arg(escapedText(r.line.port))
                    .arg(r.outcome.blocks)
                    .arg(r.outcome.attempts);
        ++lines;
    }
    const int total = int(run_.rows().size());
    // With 3 of 8 rows ended the bar has 3*30/8 = 11 '#' and 19 spaces; an empty list shows a full
    // bar.
    const int filled = total > 0 ? ended * kBarWidth / total : kBarWidth;
    text +=
        QStringLiteral("[%1%2] %3 из %4\n")
            .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char(' ')))
            .arg(ended)
            .arg(total);
    // The bar line is counted too, so the next redraw or finish moves up exactly over what was
    // printed.
    drawnLines_ = lines + 1;
    std::fputs(qPrintable(text), stderr);
    std::fflush(stderr);
}

void CollectProgress::finish() {
    if (live_ && drawnLines_ > 0)
        std::fprintf(stderr, "\033[%dA\r\033[J", drawnLines_);
    drawnLines_ = 0;
}

} // namespace kelvo::cli
