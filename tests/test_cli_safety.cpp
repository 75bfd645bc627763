// Nothing read or described is lost through the command line: saves at the same time, a reader
// that goes away, a closed terminal, output that cannot be written, a full disk, a link under a
// description's name, and two programs describing one meter at once.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "storage/data_file_io.h"
#include "storage/device_description.h"
#include "support/archive_samples.h"
#include "support/line_rate.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 120000;

// A kelvo-cli process with the first port led to `com1`.
void startCli(QProcess& cli, const QStringList& arguments, const QString& com1) {
    cli.setProcessEnvironment(cliEnvironment(com1));
    cli.start(qEnvironmentVariable("KELVO_CLI"), arguments);
}

// The files saves left, but for the raw blocks beside each data file and the archive database
// (and its WAL files) that saves fill too.
QStringList dataFiles(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeIf([](const QString& name) {
        return name.endsWith(QLatin1String(".blocks")) || name.startsWith("archive.sqlite3");
    });
    return names;
}

} // namespace

class CliSafetyTest : public QObject {
    Q_OBJECT
private slots:
    // Six reads of one meter saved in the same minute: six files, none replaced.
    void savesAtTheSameTimeKeepEveryArchive() {
        constexpr int kReads = 6;
        QTemporaryDir root;
        std::vector<std::unique_ptr<SimProcess>> meters;
        std::vector<std::unique_ptr<QProcess>> reads;
        for (int i = 0; i < kReads; ++i)
            meters.push_back(std::make_unique<SimProcess>(QStringList{"--days", "30"}));
        for (int i = 0; i < kReads; ++i) {
            reads.push_back(std::make_unique<QProcess>());
            startCli(*reads.back(),
                     {"read", "--kind", "0", "--save", "--data-dir", root.path(), "--port", "COM1"},
                     meters[std::size_t(i)]->path());
        }
        QSet<QString> saved;
        for (auto& read : reads) {
            QVERIFY(read->waitForFinished(kTimeoutMs));
            QCOMPARE(read->exitCode(), 0);
            saved << lines(QString::fromUtf8(read->readAllStandardError())).last();
        }
        QCOMPARE(saved.size(), kReads);
        QCOMPARE(dataFiles(root.path()).size(), kReads);
    }

    // The reader of the output goes away ("| head -1"): the read goes on, saves, says where,
    // and ends with exit 1 for the output it could not write.
    void closedPipeStillSaves() {
        KELVO_LINE_RATE_CASE();
        QTemporaryDir root;
        // At the line's pace the read lasts seconds: its records come long after the reader
        // ("true") has gone.
        SimProcess meter({"--days", "2", "--line-rate"});
        QProcess read;
        read.setProcessEnvironment(cliEnvironment(meter.path()));
        read.start(QStringLiteral("/bin/bash"),
                   {"-c",
                    "\"$0\" read --kind 0 --save --data-dir \"$1\" --port COM1 | true; "
                    "exit ${PIPESTATUS[0]}",
                    qEnvironmentVariable("KELVO_CLI"), root.path()});
        QVERIFY(read.waitForFinished(kTimeoutMs));
        QCOMPARE(read.exitStatus(), QProcess::NormalExit);
        QCOMPARE(read.exitCode(), 1);
        const QString err = QString::fromUtf8(read.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Не удалось записать вывод")), qPrintable(err));
        QCOMPARE(dataFiles(root.path()).size(), 1);
        QVERIFY(err.contains(dataFiles(root.path()).first()));
    }

    // A closed terminal stops a read as Ctrl+C does: what came is saved, exit 130.
    void hangUpSavesWhatCame() {
        KELVO_LINE_RATE_CASE();
        QTemporaryDir root;
        SimProcess meter({"--hours", "400", "--line-rate"});
        QProcess read;
        startCli(read,
                 {"read", "--kind", "5", "--save", "--data-dir", root.path(), "--port", "COM1"},
                 meter.path());
        read.setReadChannel(QProcess::StandardError);
        // Progress lines come once blocks of the archive arrive.
        QByteArray err;
        while (!err.contains("Блок 2 ") && read.waitForReadyRead(kTimeoutMs))
            err += read.readAllStandardError();
        QVERIFY2(err.contains("Блок 2 "), err.constData());
        ::kill(pid_t(read.processId()), SIGHUP);
        QVERIFY(read.waitForFinished(kTimeoutMs));
        QCOMPARE(read.exitStatus(), QProcess::NormalExit);
        QCOMPARE(read.exitCode(), 130);
        QCOMPARE(dataFiles(root.path()).size(), 1);
    }

    void outputThatCannotBeWrittenIsAFailure_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("show") << QStringList{"show", "FILE"};
        QTest::newRow("show --header") << QStringList{"show", "--header", "FILE"};
        QTest::newRow("tree") << QStringList{"tree", "--data-dir", "FOLDER"};
        QTest::newRow("describe") << QStringList{"describe", "7", "--data-dir", "FOLDER"};
    }
    void outputThatCannotBeWrittenIsAFailure() {
        QFETCH(QStringList, arguments);
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        QTemporaryDir root;
        const QString file = root.filePath("1234.kvd");
        QVERIFY(saveArchive(file, root.path(), sampleHeader(1234, 0), sampleRecords(3)).ok());
        arguments.replaceInStrings("FILE", file);
        arguments.replaceInStrings("FOLDER", root.path());
        QProcess cli;
        cli.setStandardOutputFile(QStringLiteral("/dev/full"));
        startCli(cli, arguments, QStringLiteral("/nonexistent/com1"));
        QVERIFY(cli.waitForFinished(kTimeoutMs));
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(QString::fromUtf8(cli.readAllStandardError())
                    .contains(QStringLiteral("Не удалось записать вывод")));
    }

    // A description that cannot be written on a full disk is a failure, and the one on the
    // disk keeps both its texts.
    void describeOnAFullDiskKeepsTheOldDescription() {
        QTemporaryDir root;
        const CliRun first =
            runCli({"describe", "42", "--address", "A", "--owner", "B", "--data-dir", root.path()});
        QCOMPARE(first.exitCode, 0);
        QProcess limited;
        // ulimit -f counts 512-byte blocks: one is less than a description.
        limited.start(QStringLiteral("/bin/sh"),
                      {"-c", "ulimit -f 1; exec \"$0\" describe 42 --owner C --data-dir \"$1\"",
                       qEnvironmentVariable("KELVO_CLI"), root.path()});
        QVERIFY(limited.waitForFinished(kTimeoutMs));
        QCOMPARE(limited.exitCode(), 1);
        DeviceDescription kept;
        QVERIFY(readDescription(QDir(root.path()).filePath("42.info"), kept));
        QCOMPARE(descriptionAddress(kept), QStringLiteral("A"));
        QCOMPARE(descriptionOwner(kept), QStringLiteral("B"));
        QCOMPARE(dataFiles(root.path()), QStringList{"42.info"});
    }

    // A link under a description's name is replaced; what it pointed at is never written.
    void describeReplacesALink() {
        QTemporaryDir root;
        const QString elsewhere = root.filePath("elsewhere.bin");
        QVERIFY(writeBytes(elsewhere, "not a description"));
        QDir(root.path()).mkdir("data");
        const QString info = root.filePath("data/42.info");
        QVERIFY(QFile::link(elsewhere, info));
        const CliRun run =
            runCli({"describe", "42", "--owner", "C", "--data-dir", root.filePath("data")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFileInfo(info).isSymLink());
        QCOMPARE(QFileInfo(info).size(), 1400);
        QCOMPARE(readBytes(elsewhere), QByteArray("not a description"));
    }

    // One program sets the address while another sets the owner: both changes stay.
    void describesAtTheSameTimeKeepBothChanges() {
        QTemporaryDir root;
        for (int round = 0; round < 10; ++round) {
            const QString number = QString::number(100 + round);
            QProcess address;
            QProcess owner;
            startCli(address, {"describe", number, "--address", "A", "--data-dir", root.path()},
                     QStringLiteral("/nonexistent/com1"));
            startCli(owner, {"describe", number, "--owner", "O", "--data-dir", root.path()},
                     QStringLiteral("/nonexistent/com1"));
            QVERIFY(address.waitForFinished(kTimeoutMs) && owner.waitForFinished(kTimeoutMs));
            QCOMPARE(address.exitCode(), 0);
            QCOMPARE(owner.exitCode(), 0);
            DeviceDescription both;
            QVERIFY(readDescription(QDir(root.path()).filePath(number + ".info"), both));
            QCOMPARE(descriptionAddress(both), QStringLiteral("A"));
            QCOMPARE(descriptionOwner(both), QStringLiteral("O"));
        }
    }

    // Control characters and backslashes in texts neither break a tab-separated line nor a
    // path line: they are printed escaped.
    void textsArePrintedEscaped() {
        QTemporaryDir root;
        // The first record's date makes the file an archive; the second's is the meter's noise.
        RecordList records = sampleRecords(1);
        records.push_back(std::make_unique<ArchiveRecord>());
        records.back()->dateText = QStringLiteral("01\t03\\20\x01");
        const QString name = root.filePath(QStringLiteral("7\n7.kvd"));
        const Status saved = saveArchive(name, root.path(), sampleHeader(77, 0), records);
        QVERIFY2(saved.ok(), qPrintable(saved.cause()));
        const CliRun shown = runCli({"show", name});
        QCOMPARE(shown.exitCode, 0);
        const QString line = lines(shown.out).value(2);
        QCOMPARE(line.split(QLatin1Char('\t')).size(), 14);
        QVERIFY2(line.startsWith(QStringLiteral("01\\t03\\\\20\\x01\t")), qPrintable(line));
        const CliRun tree = runCli({"tree", "--data-dir", root.path()});
        QCOMPARE(tree.exitCode, 0);
        QVERIFY2(tree.out.contains(QStringLiteral("\t7\\n7.kvd\n")), qPrintable(tree.out));
    }

    void usageMistakesAreCaught_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("an option for a value")
            << QStringList{"read", "--kind", "0", "--port", "--save"} << 2;
        QTest::newRow("a control character in a description")
            << QStringList{"describe", "7", "--owner", "a\nb"} << 2;
    }
    void usageMistakesAreCaught() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir here;
        QCOMPARE(runCli(arguments, QStringLiteral("/nonexistent/com1"), here.path()).exitCode,
                 exitCode);
        QVERIFY(QDir(here.path()).isEmpty());
    }

    void unreadableDataFolderIsSaid() {
        if (::geteuid() == 0)
            QSKIP("permissions do not stop root");
        QTemporaryDir root;
        QFile::setPermissions(root.path(), QFileDevice::WriteOwner);
        const CliRun tree = runCli({"tree", "--data-dir", root.path()});
        QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
        QCOMPARE(tree.exitCode, 1);
        QVERIFY(tree.err.contains(QStringLiteral("Нет доступа к папке данных: ")));
    }

    // The simulator's link goes where nothing is, and leaves alone what it did not make.
    void simulatorLeavesOtherFilesAlone() {
        QTemporaryDir root;
        const QString taken = root.filePath("taken");
        QVERIFY(writeBytes(taken, "mine"));
        QProcess sim;
        sim.start(qEnvironmentVariable("KELVO_METER_SIM"), {"--link", taken});
        QVERIFY(sim.waitForFinished(kTimeoutMs));
        QVERIFY(sim.exitCode() != 0);
        QCOMPARE(readBytes(taken), QByteArray("mine"));
    }
};

QTEST_GUILESS_MAIN(CliSafetyTest)
#include "test_cli_safety.moc"
