#pragma once

#include <QTest>

// Cases that run at the real line's 2400 baud take seconds each. They run in a test entry of
// their own, labelled slow, which sets KELVO_LINE_RATE_CASES; everywhere else they skip.
#define KELVO_LINE_RATE_CASE()                                                                     \
    do {                                                                                           \
        if (!qEnvironmentVariableIsSet("KELVO_LINE_RATE_CASES"))                                   \
            QSKIP("runs at the line's pace: in the slow entry of this test");                      \
    } while (false)
