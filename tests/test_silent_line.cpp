// A meter that stops answering, as the real line shows it: every byte waits out its time limit.
// Slow by nature (several seconds a request), so it carries the CTest label "slow"; the other
// tests fail their lines fast with wrong echoes instead.
#include <QTest>

#include "support/sim_process.h"

using namespace kelvo::test;

class SilentLineTest : public QObject {
    Q_OBJECT
private slots:
    void silentMeterIsANoAnswer() {
        SimProcess silent({"--silent"});
        const CliRun current = runCli({"current", "--port", "COM1"}, silent.path());
        QCOMPARE(current.exitCode, 1);
        QVERIFY(current.out.isEmpty());
        QVERIFY(current.err.contains(QStringLiteral("Проверьте надежность соединения")));
    }

    void meterFallingSilentKeepsWholeBlocks() {
        SimProcess sim({"--days", "40", "--silent-after-block", "4"});
        const CliRun run = runCli({"read", "--kind", "0", "--port", "COM1"}, sim.path());
        QCOMPARE(run.exitCode, 1);
        // The column line, then the two whole blocks after the header.
        QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1 + 4);
        QVERIFY(run.err.contains(QStringLiteral("Проверьте надежность соединения")));
    }
};

QTEST_GUILESS_MAIN(SilentLineTest)
#include "test_silent_line.moc"
