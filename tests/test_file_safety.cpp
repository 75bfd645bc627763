// What the storage reads and writes is what it seems: a FIFO or a device under the name of a
// file is never waited on nor replaced, the settings file has a bound, temporary files of
// killed saves do not pile up, and a report stops between bands when asked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <memory>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include "card/card_image_folder.h"
#include "common/regular_file.h"
#include "messages/status_messages.h"
#include "reports/band_report.h"
#include "storage/data_file_io.h"
#include "storage/device_description.h"
#include "storage/layout_settings.h"
#include "storage/safe_write.h"
#include "storage/user_settings.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 60000;

// Runs `read` on a thread; should it block on the FIFO at `fifo`, a writer that comes and
// goes at once lets it go again, and the test fails instead of hanging.
bool endsWithoutAWriter(const QString& fifo, const std::function<void()>& read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::milliseconds(kTimeoutMs)) == std::future_status::ready)
        return true;
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    done.wait();
    return false;
}

} // namespace

class FileSafetyTest : public QObject {
    Q_OBJECT
private slots:
    // Each test its own settings folder, never the user's.
    void init() {
        config_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_->path()));
    }

    // Every reader of the storage refuses a FIFO under its file's name without waiting for a
    // writer, and a save over one (or over a link to one) is refused, the FIFO left alone.
    void fifosAreNeitherReadNorReplaced_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("data file") << "x.kvd";
        QTest::newRow("data file through a link") << "link.kvd";
        QTest::newRow("description") << "42.info";
        QTest::newRow("config.kvc") << "config.kvc";
        QTest::newRow("settings") << "settings";
        QTest::newRow("card chip") << "chip4.bin";
    }
    void fifosAreNeitherReadNorReplaced() {
        QFETCH(QString, file);
        QTemporaryDir dir;
        QString fifo = dir.filePath(file == "link.kvd" ? "fifo" : file);
        if (file == "settings") {
            fifo = userSettingsFile();
            QVERIFY(QDir().mkpath(QFileInfo(fifo).path()));
        }
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (file == "link.kvd")
            QVERIFY(QFile::link(fifo, dir.filePath(file)));
        const QString path = file == "settings" ? fifo : dir.filePath(file);
        bool refused = false;
        QString cause;
        QVERIFY(endsWithoutAWriter(fifo, [&] {
            if (file.endsWith(".kvd")) {
                refused = !loadArchive(path).ok() && !loadArchiveHeader(path).ok();
                cause =
                    statusMessage(saveArchive(path, dir.path(), sampleHeader(), sampleRecords(2)))
                        .text;
            } else if (file == "42.info") {
                DeviceDescription description;
                refused = !readDescription(path, description, &cause);
                DescriptionFit fit;
                const QString owner = QStringLiteral("O");
                cause =
                    statusMessage(updateDescription(path, nullptr, &owner, description, fit)).text;
            } else if (file == "config.kvc") {
                LayoutSettings settings;
                refused = !readLayoutSettings(path, settings);
                cause = statusMessage(writeLayoutSettings(path, settings)).text;
            } else if (file == "settings") {
                QString problem;
                readUserSettings(&problem);
                refused = problem == notRegularFileMessage(path);
                UserSettings stick;
                stick.removableFolder = QStringLiteral("/media/stick");
                cause = statusMessage(writeUserSettings(stick)).text;
            } else {
                CardImageFolder card(dir.path());
                const Status activated = card.activate();
                refused = activated == StatusCode::CardUnavailable;
                cause = statusMessage(activated).text;
            }
        }));
        QVERIFY(refused);
        QVERIFY2(cause.contains(notRegularFileMessage(QString())), qPrintable(cause));
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    }

    // A settings file beyond the bound is never read nor written over; one within it is read.
    void settingsFileHasABound_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("1 MiB") << kLargestSettingsFile << true;
        QTest::newRow("1 MiB and a byte") << kLargestSettingsFile + 1 << false;
        QTest::newRow("1 GB") << (qsizetype(1) << 30) << false;
    }
    void settingsFileHasABound() {
        QFETCH(qsizetype, size);
        QFETCH(bool, read);
        const QString file = userSettingsFile();
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        const QByteArray text = "[storage]\nremovableFolder=\"/media/old\"\n;";
        QVERIFY(writeBytes(file, text));
        QVERIFY(QFile::resize(file, size));
        QString problem;
        const UserSettings settings = readUserSettings(&problem);
        QCOMPARE(settings.removableFolder, read ? QStringLiteral("/media/old") : QString());
        QCOMPARE(problem.isEmpty(), read);
        UserSettings chosen;
        chosen.removableFolder = QStringLiteral("/media/new");
        const Status written = writeUserSettings(chosen);
        QCOMPARE(written.ok(), read);
        if (read)
            QCOMPARE(readUserSettings().removableFolder, QStringLiteral("/media/new"));
        else
            QCOMPARE(QFileInfo(file).size(), size);
    }

    // A save clears what killed saves left in its folder once it is a day old, and nothing else.
    void staleTemporariesAreRemoved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageHours");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a data file's, two days old") << ".1234.kvd.Ab3xZ9" << 48 << true;
        QTest::newRow("a backup's, two days old") << ".1234.BAK.q1W2e3" << 48 << true;
        QTest::newRow("a description's, two days old") << ".42.info.000000" << 48 << true;
        QTest::newRow("config.kvc's, two days old") << ".config.kvc.zzzzzz" << 48 << true;
        QTest::newRow("a data file's, an hour old") << ".1234.kvd.Ab3xZ9" << 1 << false;
        QTest::newRow("the user's own hidden file") << ".notes.txt.Ab3xZ9" << 48 << false;
        QTest::newRow("a data file") << "old.kvd" << 48 << false;
        QTest::newRow("no six characters") << ".1234.kvd.Ab3" << 48 << false;
    }
    void staleTemporariesAreRemoved() {
        QFETCH(QString, name);
        QFETCH(int, ageHours);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(writeBytes(path, "left behind"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600LL * ageHours),
                                 QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(saveArchive(dir.filePath("new.kvd"), dir.path(), sampleHeader(), sampleRecords(1))
                    .ok());
        QCOMPARE(!QFileInfo::exists(path), removed);
    }

    // The band engine asks before each band and stops there: nothing more is painted, and
    // the print says it did not finish.
    void reportStopsBetweenBands_data() {
        QTest::addColumn<int>("stopAfter"); // bands asked about before the stop; -1 never
        QTest::newRow("never") << -1;
        QTest::newRow("at once") << 0;
        QTest::newRow("midway") << 500;
    }
    void reportStopsBetweenBands() {
        QFETCH(int, stopAfter);
        BandReport report;
        ReportBand list;
        list.height = 5;
        list.lineCount = [] { return 1000; };
        int printed = 0;
        list.afterPrint = [&printed](bool) { ++printed; };
        report.addBand(list);
        int asked = 0;
        report.stopRequested = [&] { return stopAfter >= 0 && asked++ >= stopAfter; };
        QByteArray pdf;
        QBuffer buffer(&pdf);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QPdfWriter writer(&buffer);
        const int pages = report.print(writer);
        QCOMPARE(pages == 0, stopAfter >= 0);
        QCOMPARE(printed, stopAfter >= 0 ? stopAfter : 1000);
    }

private:
    std::unique_ptr<QTemporaryDir> config_;
};

QTEST_GUILESS_MAIN(FileSafetyTest)
#include "test_file_safety.moc"
