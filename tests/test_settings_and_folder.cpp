/*
 * Tests the user settings file: its round trip, its range and control-character checks, and how
 * port devices are looked up from it. Tests the fixed-size layout settings image, including files
 * that are short, too long, missing or not files at all, and whether writing replaces a file.
 * Tests the data folder: making it under a base, falling back to the base, resolving paths without
 * touching the disk, and choosing the home folder when the start folder does not serve.
 * Environment variables redirect where the settings and home live, and CurrentFolderGuard puts the
 * current folder back.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "link/port_table.h"
#include "messages/status_messages.h"
#include "storage/data_folder.h"
#include "storage/data_folder_base.h"
#include "storage/layout_settings.h"
#include "storage/removable_folder.h"
#include "storage/user_settings.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Restores the process's current folder, which the GUI's data folder changes.
struct CurrentFolderGuard {
    // The folder is captured when the guard is built. The destructor restores it even when a
    // failed check returns from the test early.
    QString saved = QDir::currentPath();
    ~CurrentFolderGuard() { QDir::setCurrent(saved); }
};

} // namespace

class SettingsAndFolderTest : public QObject {
    Q_OBJECT
private slots:
    // The user's settings file keeps the removable folder and the devices of the ports side by
    // side; a device chosen for a port is what the port name stands for.
    void userSettingsKeepTheRemovableFolderAndThePorts() {
        QTemporaryDir home;
        // Points XDG_CONFIG_HOME at a temporary folder; the settings round trip below relies on
        // the settings file being looked up through it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));

        // Quotes in the folder name and the database path check that such characters survive
        // writing and reading back.
        QVERIFY(setRemovableFolder(home.filePath("stick \"A\"")).ok());
        UserSettings settings = readUserSettings();
        settings.portDevices = {{"COM1", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
                                {"COM3", "/nonexistent/ttyUSB7"}};
        settings.portByteTimeouts = {{"COM3", 800}};
        settings.database = home.filePath("team \"archive\".sqlite3");
        QVERIFY(writeUserSettings(settings).ok());
        const UserSettings back = readUserSettings();
        QCOMPARE(back.removableFolder, home.filePath("stick \"A\""));
        QCOMPARE(back.portDevices, settings.portDevices);
        QCOMPARE(back.database, settings.database);
        QCOMPARE(back.portByteTimeouts, settings.portByteTimeouts);
        // A time-out outside 50-5000 ms in a file edited by hand is no choice.
        QCOMPARE(
            decodeUserSettings("[byteTimeouts]\nCOM1=49\nCOM2=5000\nCOM3=x\n").portByteTimeouts,
            (QMap<QString, int>{{"COM2", 5000}}));
        // A line feed in any value makes the write fail with StorageFailed. The file written
        // before stays as it was, which the next check confirms.
        UserSettings withControl;
        withControl.removableFolder = QStringLiteral("a\nb");
        const Status refused = writeUserSettings(withControl);
        QCOMPARE(refused.code(), StatusCode::StorageFailed);
        QVERIFY(statusMessage(refused).text.contains(QStringLiteral("управляющие символы")));
        QCOMPARE(readUserSettings().portDevices, settings.portDevices);

        PortTable ports;
        ports.setChosenDevices(back.portDevices);
        QCOMPARE(ports.device("COM1"),
                 QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
        // The lookup ignores case ("com3" finds COM3). A port with no chosen device, like COM2,
        // gets its default device.
        QCOMPARE(ports.device("com3"), QStringLiteral("/nonexistent/ttyUSB7"));
        QCOMPARE(ports.device("COM2"), QStringLiteral("/dev/ttyS1"));
    }

    void settingsImage() {
        LayoutSettings s;
        s.bandBreaks[1] = 1;
        s.splitterTop = 300;
        const QByteArray image = encodeLayoutSettings(s);
        // The encoded image always has 16 bytes; decoding it must give back the same band breaks
        // and splitter position.
        QCOMPARE(
            image,
            QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x2C\x01\x00\x00", 16));
        const LayoutSettings back = decodeLayoutSettings(image);
        QCOMPARE(back.bandBreaks, s.bandBreaks);
        QCOMPARE(back.splitterTop, 300);
    }

    // Each row is a file of a different length: empty, 1, 14 and 17 bytes. Bytes the file lacks
    // read as zero, and any byte past the sixteenth is ignored.
    void shortFileCountsMissingBytesAsZero_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("firstBand");
        QTest::addColumn<int>("secondBand");
        QTest::addColumn<int>("splitterTop");
        QTest::newRow("empty") << QByteArray("") << 0 << 0 << 0;
        QTest::newRow("one band") << QByteArray("\x01") << 1 << 0 << 0;
        QTest::newRow("half the splitter")
            << QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x2C\x01", 14) << 0 << 1
            << 300;
        QTest::newRow("longer than 16")
            << QByteArray("\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x07",
                          17)
            << 1 << 1 << -1;
    }
    void shortFileCountsMissingBytesAsZero() {
        QFETCH(QByteArray, file);
        QFETCH(int, firstBand);
        QFETCH(int, secondBand);
        QFETCH(int, splitterTop);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.kvc");
        QVERIFY(writeBytes(path, file));
        LayoutSettings s;
        // Filling every field with other values first shows that reading sets all of them, even
        // those the file has no bytes for, such as band 11.
        s.bandBreaks.fill(9);
        s.splitterTop = 1234;
        QVERIFY(readLayoutSettings(path, s));
        QCOMPARE(int(s.bandBreaks[0]), firstBand);
        QCOMPARE(int(s.bandBreaks[1]), secondBand);
        QCOMPARE(int(s.bandBreaks[11]), 0);
        QCOMPARE(s.splitterTop, splitterTop);
    }

    void missingFileChangesNothing() {
        QTemporaryDir dir;
        LayoutSettings s;
        s.bandBreaks[0] = 1;
        // A missing file and a folder with the settings file's name both make the read return
        // false and leave the settings untouched.
        QVERIFY(!readLayoutSettings(dir.filePath("config.kvc"), s));
        QVERIFY(QDir(dir.path()).mkdir("config.kvc"));
        QVERIFY(!readLayoutSettings(dir.filePath("config.kvc"), s));
        QCOMPARE(int(s.bandBreaks[0]), 1);
    }

    void writeReplacesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(kSettingsFileName);
        // A longer old file must be fully replaced, not overwritten in part: afterwards the file
        // equals the 16-byte encoding exactly.
        QVERIFY(writeBytes(path, QByteArray(40, '\x7F')));
        LayoutSettings s;
        s.splitterTop = 17;
        QVERIFY(writeLayoutSettings(path, s).ok());
        QCOMPARE(readBytes(path), encodeLayoutSettings(s));
        // The missing subfolder is not created, so the write fails with StorageFailed.
        QCOMPARE(writeLayoutSettings(dir.filePath("missing/config.kvc"), s).code(),
                 StatusCode::StorageFailed);
    }

    void dataFolderUnderBaseIsMadeOnceAndNeverEntered() {
        QTemporaryDir base;
        const QString before = QDir::currentPath();
        const DataFolder folder = DataFolder::underBase(base.path());
        const QString keldata = QDir(base.path()).filePath("KELDATA");
        QCOMPARE(folder.path(), keldata);
        QVERIFY(QFileInfo(keldata).isDir());
        QVERIFY(writeBytes(folder.filePath("marker"), "x"));
        // A second call on the same base gives an equal folder and keeps what was written into it.
        QCOMPARE(DataFolder::underBase(base.path()), folder);
        QVERIFY(QFileInfo::exists(QDir(keldata).filePath("marker")));
        QCOMPARE(QDir::currentPath(), before);
    }

    // Where no data folder can be, the windows go on in the folder they started in.
    void dataFolderUnderBaseFallsBackToTheBase() {
        QTemporaryDir base;
        // A plain file named KELDATA blocks the folder, so the base's absolute path is used
        // instead.
        QVERIFY(writeBytes(QDir(base.path()).filePath("KELDATA"), "a file"));
        QCOMPARE(DataFolder::underBase(base.path()).path(), QDir(base.path()).absolutePath());
    }

    void resolveNeverCreatesOrMoves() {
        CurrentFolderGuard guard;
        QTemporaryDir base;
        QVERIFY(QDir::setCurrent(base.path()));
        const QString here = QDir::currentPath();
        // An empty name means KELDATA in the current folder. Relative names are cleaned and made
        // absolute, and absolute names pass through; no folder is created or entered.
        QCOMPARE(resolveDataFolder(""), here + "/KELDATA");
        QCOMPARE(resolveDataFolder("x/../archives"), here + "/archives");
        QCOMPARE(resolveDataFolder("/srv/kelvo"), QStringLiteral("/srv/kelvo"));
        QCOMPARE(QDir::currentPath(), here);
        QVERIFY(!QFileInfo::exists(here + "/KELDATA"));
    }

    // Launched from the desktop (in the root or a folder it may not write), the program keeps
    // its data in the home folder.
    void dataFolderBaseFallsBackToTheHomeFolder_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("home");
        // "TEMP" and "READONLY" are placeholders that the test turns into paths under a fresh
        // temporary folder.
        QTest::newRow("writable start folder") << "TEMP" << false;
        QTest::newRow("root") << "/" << true;
        QTest::newRow("start folder gone") << "TEMP/gone" << true;
        QTest::newRow("read-only start folder") << "READONLY" << true;
    }
    void dataFolderBaseFallsBackToTheHomeFolder() {
        QFETCH(QString, start);
        QFETCH(bool, home);
        QTemporaryDir temp;
        QTemporaryDir homeFolder;
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", homeFolder.path().toLocal8Bit());
        const bool readOnlyRow = start == QLatin1String("READONLY");
        if (readOnlyRow) {
            start = QDir(temp.path()).filePath("read-only");
            QVERIFY(QDir().mkdir(start));
            QVERIFY(QFile::setPermissions(start, QFile::ReadOwner | QFile::ExeOwner));
        }
        start.replace(QLatin1String("TEMP"), temp.path());
        const QString base = dataFolderBase(start);
        // From the root folder, an empty data folder name must also resolve to KELDATA in the home
        // folder set above.
        if (start == QLatin1String("/")) {
            CurrentFolderGuard guard;
            QVERIFY(QDir::setCurrent(start));
            QCOMPARE(resolveDataFolder(""), QDir(homeFolder.path()).filePath("KELDATA"));
        }
        qputenv("HOME", savedHome);
        // When the process can still write to the read-only folder, the check cannot tell the
        // cases apart, so it is skipped.
        if (readOnlyRow && QFileInfo(start).isWritable())
            QSKIP("the superuser writes into any folder");
        QCOMPARE(base, home ? homeFolder.path() : QFileInfo(start).absoluteFilePath());
    }
};

// The moc include is needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_GUILESS_MAIN(SettingsAndFolderTest)
#include "test_settings_and_folder.moc"
