#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <limits>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "messages/status_messages.h"
#include "storage/data_file_io.h"
#include "storage/device_description.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// A data folder and another folder beside it, as a save dialog can point anywhere.
struct Folders {
    QTemporaryDir root;
    QString data = root.filePath("KELDATA");
    QString other = root.filePath("elsewhere");
    Folders() {
        QDir(root.path()).mkdir("KELDATA");
        QDir(root.path()).mkdir("elsewhere");
    }
    QStringList dataEntries() const {
        return QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                    QDir::Name);
    }
};

// Makes a folder read-only for as long as it lives.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            made_ = QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        immutable_ = QProcess::execute(QStringLiteral("chattr"), {"+i", folder_}) == 0;
        made_ = immutable_;
    }
    ~ReadOnlyFolder() {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {"-i", folder_});
        else
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool made() const { return made_; }

private:
    QString folder_;
    bool immutable_ = false;
    bool made_ = false;
};

QByteArray save(const QString& path, const QString& dataFolder, int records, bool& ok,
                QString& error) {
    const MeterHeader header = sampleHeader(1234, 0);
    const RecordList list = sampleRecords(records);
    const Status saved = saveArchive(path, dataFolder, header, list);
    ok = saved.ok();
    error = statusMessage(saved).text;
    return encodeDataFile(header, list);
}

QByteArray saveOk(const QString& path, const QString& dataFolder, int records) {
    bool ok = false;
    QString error;
    const QByteArray bytes = save(path, dataFolder, records, ok, error);
    if (!ok)
        qWarning() << error;
    return ok ? bytes : QByteArray();
}

} // namespace

class DataFileIoTest : public QObject {
    Q_OBJECT
private slots:
    void loadedAndSavedAgainIsByteIdentical() {
        Folders f;
        MeterHeader header = sampleHeader(77, 5);
        // The lowest bit of the read time too.
        header.readTime = std::bit_cast<double>(std::bit_cast<quint64>(header.readTime) ^ 1);
        RecordList records = sampleRecords(30, true);
        records[3]->dateText = QStringLiteral("31.02.2007x"); // eleven characters
        const QString first = QDir(f.data).filePath("first.kvd");
        QVERIFY(saveArchive(first, f.data, header, records).ok());

        const Result<StoredArchive> loaded = loadArchive(first);
        QVERIFY(loaded.ok());
        QCOMPARE(int(loaded.value.records.size()), 30);
        QCOMPARE(loaded.value.hourlyDates.size(), 3);
        const QString second = QDir(f.data).filePath("second.kvd");
        QVERIFY(saveArchive(second, f.data, loaded.value.header, loaded.value.records).ok());
        QCOMPARE(readBytes(second), readBytes(first));
        QCOMPARE(readBytes(first), encodeDataFile(header, records));
    }

    // A variant byte that names no variant (an older program's file) goes back as it came.
    void aVariantByteOfNoVariantIsKept() {
        Folders f;
        QByteArray bytes = encodeDataFile(sampleHeader(), sampleRecords(2));
        bytes[81] = char(0x55); // the header's variant byte
        const QString first = QDir(f.data).filePath("first.kvd");
        QVERIFY(writeBytes(first, bytes));
        const Result<StoredArchive> loaded = loadArchive(first);
        QVERIFY(loaded.ok());
        QVERIFY(!loaded.value.header.variant);
        const QString second = QDir(f.data).filePath("second.kvd");
        QVERIFY(saveArchive(second, f.data, loaded.value.header, loaded.value.records).ok());
        QCOMPARE(readBytes(second), bytes);
    }

    void backupsShareTheBaseName() {
        Folders f;
        const QString kvd = QDir(f.data).filePath("12345.kvd");
        const QString txt = QDir(f.other).filePath("12345.txt");
        const QString bak = QDir(f.data).filePath("12345.BAK");
        const QByteArray v1 = saveOk(kvd, f.data, 1);
        QVERIFY(!QFileInfo::exists(bak));
        const QByteArray v2 = saveOk(kvd, f.data, 2);
        QCOMPARE(readBytes(kvd), v2);
        QCOMPARE(readBytes(bak), v1);
        const QByteArray v3 = saveOk(txt, f.data, 3);
        QCOMPARE(readBytes(bak), v1); // a new file has nothing to back up
        const QByteArray v4 = saveOk(txt, f.data, 4);
        QCOMPARE(readBytes(txt), v4);
        QCOMPARE(readBytes(bak), v3);
        QCOMPARE(readBytes(kvd), v2);
        QCOMPARE(f.dataEntries(), (QStringList{"12345.BAK", "12345.kvd"}));
    }

    // A save over a symbolic link replaces the link with a file of its own: what the link
    // pointed at is never written (it could be a device, or another user's file).
    void savingOverALinkReplacesTheLink() {
        Folders f;
        const QString real = QDir(f.other).filePath("real.kvd");
        const QString link = QDir(f.data).filePath("777.kvd");
        const QByteArray v1 = saveOk(real, f.data, 1);
        QVERIFY(QFile::link(real, link));
        const QByteArray v2 = saveOk(link, f.data, 2);
        QCOMPARE(readBytes(real), v1);
        QCOMPARE(readBytes(link), v2);
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(QDir(f.data).filePath("777.BAK")), v1);
        QVERIFY(QFileInfo(QDir(f.data).filePath("777.BAK")).isFile());
        QVERIFY(!QFileInfo(QDir(f.data).filePath("777.BAK")).isSymLink());
    }

    void nothingToSave() {
        Folders f;
        const QString path = QDir(f.data).filePath("empty.kvd");
        bool ok = true;
        QString error;
        save(path, f.data, 0, ok, error);
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("Нет данных для сохранения"));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Each case saves over "12345.kvd" of one folder; the save fails and nothing changes.
    void failedSaveKeepsOldFileAndBackup_data() {
        QTest::addColumn<QString>("target");     // relative to the temporary root
        QTest::addColumn<QString>("dataFolder"); // relative to the temporary root
        QTest::addColumn<QString>("obstacle");   // made before the save
        QTest::newRow("target folder missing") << "gone/12345.kvd"
                                               << "KELDATA"
                                               << "";
        QTest::newRow("target folder is a file") << "plain/12345.kvd"
                                                 << "KELDATA"
                                                 << "file:plain";
        QTest::newRow("backup name is a folder") << "KELDATA/12345.kvd"
                                                 << "KELDATA"
                                                 << "folder:KELDATA/12345.BAK";
        QTest::newRow("data folder missing") << "KELDATA/12345.kvd"
                                             << "gone"
                                             << "";
    }
    void failedSaveKeepsOldFileAndBackup() {
        QFETCH(QString, target);
        QFETCH(QString, dataFolder);
        QFETCH(QString, obstacle);
        Folders f;
        const QDir root(f.root.path());
        const QByteArray oldFile = saveOk(f.data + "/12345.kvd", f.data, 1);
        const QByteArray oldBackup = "previous backup";
        if (obstacle.startsWith("file:"))
            QVERIFY(writeBytes(root.filePath(obstacle.mid(5)), "not a folder"));
        if (obstacle.startsWith("folder:"))
            QVERIFY(root.mkpath(obstacle.mid(7)));
        else
            QVERIFY(writeBytes(f.data + "/12345.BAK", oldBackup));
        const QStringList before = f.dataEntries();

        bool ok = true;
        QString error;
        save(root.filePath(target), root.filePath(dataFolder), 5, ok, error);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(f.data + "/12345.kvd"), oldFile);
        if (!obstacle.startsWith("folder:"))
            QCOMPARE(readBytes(f.data + "/12345.BAK"), oldBackup);
        QCOMPARE(f.dataEntries(), before);
    }

    // A folder where nothing can be written: by its permissions, or for root (who passes
    // permissions, as CI runs) by the immutable attribute, undone when the test ends.
    void readOnlyFolderKeepsOldFile() {
        Folders f;
        const QString path = f.data + "/12345.kvd";
        const QByteArray oldFile = saveOk(path, f.data, 1);
        ReadOnlyFolder readOnly(f.data);
        if (!readOnly.made())
            QSKIP("the folder cannot be made read-only for root here (no chattr +i)");
        bool ok = true;
        QString error;
        save(path, f.data, 5, ok, error);
        QVERIFY(!ok);
        QCOMPARE(readBytes(path), oldFile);
    }

    // A save stopped between its steps, as a killed program would stop, always leaves a whole
    // file under the name: the old one until the new one has taken its place.
    void interruptedSaveLeavesAFileUnderTheName_data() {
        QTest::addColumn<SaveStep>("stopAt");
        QTest::addColumn<bool>("newContent");
        QTest::newRow("new content written") << SaveStep::NewContentWritten << false;
        QTest::newRow("backup linked") << SaveStep::BackupLinked << false;
        QTest::newRow("new content in place") << SaveStep::NewContentInPlace << true;
    }
    void interruptedSaveLeavesAFileUnderTheName() {
        QFETCH(SaveStep, stopAt);
        QFETCH(bool, newContent);
        Folders f;
        const QString path = f.data + "/12345.kvd";
        const QByteArray previousBackup = saveOk(path, f.data, 1);
        const QByteArray oldFile = saveOk(path, f.data, 2);
        setSaveStepHook([stopAt](SaveStep step) { return step != stopAt; });
        bool ok = true;
        QString error;
        const QByteArray newFile = save(path, f.data, 3, ok, error);
        setSaveStepHook({});
        QVERIFY(!ok);
        QCOMPARE(readBytes(path), newContent ? newFile : oldFile);
        // The backup is the one before until the save has run through.
        QCOMPARE(readBytes(f.data + "/12345.BAK"), previousBackup);
    }

    // A disk that fills up during a save (here a file size limit, which stops root as well)
    // fails the save and leaves the old file and no stray file behind.
    void fullDiskFailsTheSave() {
        Folders f;
        const QString path = f.data + "/12345.kvd";
        const QByteArray oldFile = saveOk(path, f.data, 1);
        const QStringList before = f.dataEntries();
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 200;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        bool ok = true;
        QString error;
        save(path, f.data, 30, ok, error);
        DeviceDescription description;
        setDescriptionTexts(description, QStringLiteral("адрес"), QStringLiteral("владелец"));
        const Status described = writeDescription(f.data + "/42.info", description);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!ok);
        QVERIFY2(error.startsWith(QStringLiteral("Не удалось записать файл")), qPrintable(error));
        QCOMPARE(readBytes(path), oldFile);
        QCOMPARE(described.code(), StatusCode::StorageFailed);
        QVERIFY(!statusMessage(described).text.isEmpty());
        QCOMPARE(f.dataEntries(), before);
    }

    // Nothing a meter or a card gives is larger than 69,608 bytes: a larger file is refused
    // before it is read, whole or header only.
    void oversizedFileIsRefused() {
        Folders f;
        const QString path = f.data + "/big.kvd";
        saveOk(path, f.data, 3);
        QVERIFY(QFile::resize(path, kLargestDataFile + 1));
        QCOMPARE(statusMessage(loadArchive(path).status).text,
                 QStringLiteral("Ошибка при открытии файла %1: это не файл архива").arg(path));
        QVERIFY(!loadArchiveHeader(path).ok());
        QVERIFY(QFile::resize(path, kLargestDataFile));
        QVERIFY(loadArchive(path).ok());
        const Result<MeterHeader> header = loadArchiveHeader(path);
        QVERIFY(header.ok());
        QCOMPARE(header.value.meterNumber, 1234);
    }

    // Saves that reserve new names never take one name twice, whoever comes first.
    void newNamesAreNeverShared() {
        Folders f;
        const MeterHeader header = sampleHeader(1234, 0);
        const Result<QString> first = saveArchiveAsNew(f.data, "1234", header, sampleRecords(1));
        QVERIFY(first.ok());
        QVERIFY(QDir(f.data).mkdir("1234-2.kvd")); // a folder takes a name too
        const Result<QString> second = saveArchiveAsNew(f.data, "1234", header, sampleRecords(2));
        QVERIFY(second.ok());
        QCOMPARE(first.value, f.data + "/1234.kvd");
        QCOMPARE(second.value, f.data + "/1234-3.kvd");
        QCOMPARE(f.dataEntries(), (QStringList{"1234-2.kvd", "1234-3.kvd", "1234.kvd"}));
    }

    // A file is refused with its name and why: a folder, a pipe or a device is never opened so
    // that it could block, and a file of any length that is no data file is no archive.
    void refusedFilesAreOpenFailures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: nothing is made, or what the name says
        QTest::addColumn<QString>("reason");     // after the path; none for a missing file
        const QString notRegular = QStringLiteral("это не обычный файл");
        const QString notArchive = QStringLiteral("это не файл архива");
        QTest::newRow("missing") << "missing.kvd" << QByteArray() << "";
        QTest::newRow("folder") << "folder.kvd" << QByteArray() << notRegular;
        QTest::newRow("pipe, which would never end") << "pipe.kvd" << QByteArray() << notRegular;
        QTest::newRow("empty") << "empty.kvd" << QByteArray("") << notArchive;
        QTest::newRow("short header") << "short.kvd" << QByteArray(111, '\x01') << notArchive;
        QRandomGenerator random(5000);
        QByteArray noise(5000, '\0');
        for (char& b : noise)
            b = char(random.bounded(256));
        QTest::newRow("5000 random bytes") << "noise.kvd" << noise << notArchive;
        QTest::newRow("a text") << "text.kvd"
                                << QByteArray("Архив показаний, просто текст.\n").repeated(200)
                                << notArchive;
        QTest::newRow("unknown archive kind")
            << "kind.kvd" << encodeDataFile(sampleHeader(1, 8), sampleRecords(2)) << notArchive;
        const QDateTime lastOf1989(QDate(1989, 12, 31), QTime(23, 59));
        QTest::newRow("read before 1990")
            << "1989.kvd" << encodeDataFile(sampleHeader(1, 0, lastOf1989), sampleRecords(2))
            << notArchive;
        const QDateTime firstOf2101(QDate(2101, 1, 1), QTime(0, 0));
        QTest::newRow("read after 2100")
            << "2101.kvd" << encodeDataFile(sampleHeader(1, 0, firstOf2101), sampleRecords(2))
            << notArchive;
        for (const double time :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
            MeterHeader header = sampleHeader();
            header.readTime = time;
            QTest::addRow("read time %g", time)
                << "time.kvd" << encodeDataFile(header, sampleRecords(2)) << notArchive;
        }
        for (const QString& date : {QString(), QStringLiteral("ab.cd.efgh"),
                                    QStringLiteral("1.3.2007"), QStringLiteral("01.03.07")}) {
            RecordList records = sampleRecords(2);
            records[0]->dateText = date;
            QTest::addRow("first record dated \"%s\"", qPrintable(date))
                << "date.kvd" << encodeDataFile(sampleHeader(), records) << notArchive;
        }
    }
    void refusedFilesAreOpenFailures() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Folders f;
        const QString path = QDir(f.data).filePath(name);
        if (name == "folder.kvd")
            QVERIFY(QDir(f.data).mkdir(name));
        else if (name == "pipe.kvd")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!content.isNull())
            QVERIFY(writeBytes(path, content));
        const Status loaded = loadArchive(path).status;
        QCOMPARE(loaded.code(), StatusCode::StorageFailed);
        const StatusMessage message = statusMessage(loaded);
        QCOMPARE(message.text,
                 reason.isEmpty()
                     ? QStringLiteral("Ошибка при открытии файла")
                     : QStringLiteral("Ошибка при открытии файла %1: %2").arg(path, reason));
        QCOMPARE(message.caption, QStringLiteral("Ошибка."));
        QCOMPARE(statusMessage(loadArchiveHeader(path).status).text, statusMessage(loaded).text);
    }

    // What the program writes, or the meter's own earlier software did, still loads: the
    // check of a file is no stricter than what a meter or a card can give.
    void filesTheProgramWritesStillLoad_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("records");
        for (int kind = 0; kind <= 7; ++kind)
            QTest::addRow("kind %d", kind)
                << encodeDataFile(sampleHeader(1, kind), sampleRecords(3, kind >= 3)) << 3;
        QTest::newRow("header only") << encodeDataFile(sampleHeader(), {}) << 0;
        QTest::newRow("a trailing piece after the header")
            << encodeDataFile(sampleHeader(), {}) + QByteArray(67, '\x05') << 0;
        const QDateTime firstOf1990(QDate(1990, 1, 1), QTime(0, 0));
        const QDateTime lastOf2100(QDate(2100, 12, 31), QTime(23, 59, 59));
        QTest::newRow("read on 01.01.1990")
            << encodeDataFile(sampleHeader(1, 0, firstOf1990), sampleRecords(1)) << 1;
        QTest::newRow("read on 31.12.2100")
            << encodeDataFile(sampleHeader(1, 0, lastOf2100), sampleRecords(1)) << 1;
        MeterHeader unknownVariant = sampleHeader(1, 7);
        unknownVariant.variant.reset();
        QTest::newRow("a card cell of an unknown variant")
            << encodeDataFile(unknownVariant, sampleRecords(2, true)) << 2;
        // The meter's day is 1..31, but its month and year bytes come as they are.
        for (const QString& date : {QStringLiteral("31.02.2007"), QStringLiteral("05.00.2000"),
                                    QStringLiteral("05.100.2255")}) {
            RecordList records = sampleRecords(2);
            records[0]->dateText = date;
            QTest::addRow("first record dated %s", qPrintable(date))
                << encodeDataFile(sampleHeader(), records) << 2;
        }
    }
    void filesTheProgramWritesStillLoad() {
        QFETCH(QByteArray, content);
        QFETCH(int, records);
        Folders f;
        const QString path = QDir(f.data).filePath("kept.kvd");
        QVERIFY(writeBytes(path, content));
        const Result<StoredArchive> loaded = loadArchive(path);
        QVERIFY2(loaded.ok(), qPrintable(statusMessage(loaded.status).text));
        QCOMPARE(int(loaded.value.records.size()), records);
        QVERIFY(loadArchiveHeader(path).ok());
    }

    void trailingPieceIsIgnored() {
        Folders f;
        const QString path = QDir(f.data).filePath("piece.kvd");
        QVERIFY(writeBytes(path, encodeDataFile(sampleHeader(), sampleRecords(2)) +
                                     QByteArray(67, '\x7F')));
        const Result<StoredArchive> loaded = loadArchive(path);
        QVERIFY(loaded.ok());
        QCOMPARE(int(loaded.value.records.size()), 2);
    }
};

QTEST_GUILESS_MAIN(DataFileIoTest)
#include "test_data_file_io.moc"
