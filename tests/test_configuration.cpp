// SPDX-License-Identifier: GPL-3.0-or-later
// What a program makes of its environment and its settings file at start.
#include <QTemporaryDir>
#include <QTest>

#include "configuration.h"

using namespace kelvo;

namespace {

// Starts from an empty QProcessEnvironment rather than the process's own, so a KELVO_PORTS or
// KELVO_DATABASE set where the tests run cannot reach any case.
QProcessEnvironment environmentWith(const QString& name, const QString& value) {
    QProcessEnvironment environment;
    environment.insert(name, value);
    return environment;
}

// Every port case reads KELVO_PORTS and nothing else from the environment, and uses
// QDir::tempPath() as the start folder; the settings default to empty.
Configuration configurationWithPorts(const QString& kelvoPorts, const UserSettings& settings = {}) {
    return configurationFrom(environmentWith(QStringLiteral("KELVO_PORTS"), kelvoPorts), settings,
                             QDir::tempPath());
}

} // namespace

class ConfigurationTest : public QObject {
    Q_OBJECT
private slots:
    // KELVO_PORTS over the ports chosen in the settings over /dev/ttyS*; any other name is a
    // device of its own. The variable's text is read as forgivingly as ever.
    void portNames_data() {
        QTest::addColumn<QString>("kelvoPorts");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        // With nothing mapped, COMn falls back to /dev/ttyS(n-1): COM1 gives /dev/ttyS0 and COM4
        // gives /dev/ttyS3.
        QTest::newRow("COM1") << ""
                              << ""
                              << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("COM4") << ""
                              << ""
                              << "COM4"
                              << "/dev/ttyS3";
        QTest::newRow("lower case") << ""
                                    << ""
                                    << "com2"
                                    << "/dev/ttyS1";
        // The name is trimmed and matched without case for the lookup, but portNames checks that
        // port.name stays exactly as given, blanks included.
        QTest::newRow("blanks around the name") << ""
                                                << ""
                                                << " COM2 "
                                                << "/dev/ttyS1";
        // A name that is no COM name, whether a device path or a URL, is passed on unchanged as
        // its own device.
        QTest::newRow("device path") << ""
                                     << ""
                                     << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0";
        QTest::newRow("a URL") << ""
                               << ""
                               << "socket://h:1"
                               << "socket://h:1";
        // KELVO_PORTS is a comma-separated list of NAME=device pairs; only the pair for the asked
        // name matters.
        QTest::newRow("mapped") << "COM1=/dev/pts/3,COM2=/dev/ttyUSB0"
                                << ""
                                << "COM2"
                                << "/dev/ttyUSB0";
        QTest::newRow("mapped, lower case") << "com2=/dev/pts/3"
                                            << ""
                                            << "COM2"
                                            << "/dev/pts/3";
        // Blanks around names and devices are dropped, and empty items between commas are skipped.
        QTest::newRow("blanks and empty parts") << ",, COM2 = /dev/pts/3 ,,"
                                                << ""
                                                << "COM2"
                                                << "/dev/pts/3";
        QTest::newRow("the first mapping counts") << "COM2=/dev/a,COM2=/dev/b"
                                                  << ""
                                                  << "COM2"
                                                  << "/dev/a";
        // The empty first mapping still counts as COM2's mapping, so the later /dev/b is not used
        // and COM2 falls back to /dev/ttyS1.
        QTest::newRow("mapped to nothing") << "COM2=,COM2=/dev/b"
                                           << ""
                                           << "COM2"
                                           << "/dev/ttyS1";
        // An item with no name and an item with no '=' map nothing, so COM2 keeps its default.
        QTest::newRow("no name, no mapping") << "=/dev/a,COM2"
                                             << ""
                                             << "COM2"
                                             << "/dev/ttyS1";
        QTest::newRow("others stay") << "COM1=/dev/pts/3"
                                     << ""
                                     << "COM3"
                                     << "/dev/ttyS2";
        // The chosen device is stored under "COM3" while the name asked for is "com3", so the
        // settings' lookup ignores case as well.
        QTest::newRow("chosen") << ""
                                << "/dev/ttyUSB7"
                                << "com3"
                                << "/dev/ttyUSB7";
        QTest::newRow("the environment over the choice") << "COM3=/dev/pts/9"
                                                         << "/dev/ttyUSB7"
                                                         << "COM3"
                                                         << "/dev/pts/9";
    }
    void portNames() {
        QFETCH(QString, kelvoPorts);
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(QString, device);
        UserSettings settings;
        // The choice is only ever stored for COM3, so every row with a chosen device asks for
        // COM3.
        if (!chosen.isEmpty())
            settings.portDevices.insert(QStringLiteral("COM3"), chosen);
        const PortSpec port = configurationWithPorts(kelvoPorts, settings).ports.resolve(name);
        QCOMPARE(port.device, device);
        QCOMPARE(port.name, name);
    }

    void environmentMapsPorts_data() {
        QTest::addColumn<QString>("kelvoPorts");
        QTest::addColumn<bool>("maps");
        // Only a mapping that resolves a COM name to a non-empty device counts: COM9 does not
        // count here, and neither does COM1 with nothing after '='.
        QTest::newRow("unset") << "" << false;
        QTest::newRow("one port") << "COM3=/dev/pts/4" << true;
        QTest::newRow("lower case") << "com1=/dev/pts/4" << true;
        QTest::newRow("no COM port") << "COM9=/dev/pts/4" << false;
        QTest::newRow("no device") << "COM1=" << false;
    }
    void environmentMapsPorts() {
        QFETCH(QString, kelvoPorts);
        QFETCH(bool, maps);
        QCOMPARE(configurationWithPorts(kelvoPorts).ports.environmentMapsPorts(), maps);
    }

    // A resolved port carries what it is and the byte time-out chosen for it; a wrong URL, as
    // the name or as the device it stands for, is named for the usage error.
    void portSpecs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onNetwork");
        QTest::addColumn<int>("byteTimeoutMs");
        QTest::addColumn<QString>("badAddress");
        // Only COM2 has a time-out in the settings (800 ms); every other port reads 0.
        QTest::newRow("a device with a time-out") << "COM2" << false << 800 << "";
        QTest::newRow("a converter") << "COM1" << true << 0 << "";
        QTest::newRow("a wrong URL behind the name") << "COM4" << false << 0 << "socket://h";
        // When the URL is the name itself, badAddress holds the name.
        QTest::newRow("a wrong URL as the name")
            << "telnet://h:23" << false << 0 << "telnet://h:23";
        QTest::newRow("a URL as the name") << "rfc2217://h:2217" << true << 0 << "";
    }
    void portSpecs() {
        QFETCH(QString, name);
        QFETCH(bool, onNetwork);
        QFETCH(int, byteTimeoutMs);
        QFETCH(QString, badAddress);
        UserSettings settings;
        settings.portByteTimeouts.insert(QStringLiteral("COM2"), 800);
        // COM1 maps to a socket URL, which makes it a network port; COM4 maps to an incomplete
        // one.
        const PortSpec port =
            configurationWithPorts(QStringLiteral("COM1=socket://10.0.0.7:4001,COM4=socket://h"),
                                   settings)
                .ports.resolve(name);
        QCOMPARE(port.onNetwork(), onNetwork);
        QCOMPARE(port.byteTimeoutMs, byteTimeoutMs);
        QCOMPARE(port.badAddress, badAddress);
    }

    // KELVO_DATABASE comes before the settings page's choice; set but empty it chooses nothing
    // and is still shown as set.
    void database_data() {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("off");
        QTest::addColumn<QString>("fileName");
        // With neither source, the target is archive.sqlite3 inside the data folder.
        QTest::newRow("neither") << false << ""
                                 << "" << false << "archive.sqlite3";
        QTest::newRow("the setting") << false << ""
                                     << "off" << true << "";
        QTest::newRow("the environment over the setting") << true << "/tmp/team.sqlite3"
                                                          << "off" << false << "team.sqlite3";
        // The word "none" in the variable turns the database off, just as "off" does in the
        // setting.
        QTest::newRow("the environment turns it off") << true << "none"
                                                      << "" << true << "";
        // The empty variable still sets environmentSet; with the setting at "off", the target
        // comes out off.
        QTest::newRow("set but empty") << true << ""
                                       << "off" << true << "";
    }
    void database() {
        QFETCH(bool, set);
        QFETCH(QString, environment);
        QFETCH(QString, setting);
        QFETCH(bool, off);
        QFETCH(QString, fileName);
        // A fresh temporary folder is the start folder, so the data folder and the default
        // database path are derived from it.
        QTemporaryDir start;
        UserSettings settings;
        settings.database = setting;
        const Configuration configuration =
            configurationFrom(set ? environmentWith(QStringLiteral("KELVO_DATABASE"), environment)
                                  : QProcessEnvironment(),
                              settings, start.path());
        QCOMPARE(configuration.database.environmentSet, set);
        const DatabaseTarget target = configuration.database.target(configuration.dataFolder);
        QCOMPARE(target.off, off);
        // Only the file name is compared, because the full path depends on the temporary folder;
        // an off target's empty path gives an empty name.
        QCOMPARE(QFileInfo(target.path).fileName(), fileName);
        // A command's option comes first of all.
        QVERIFY(configuration.database.target(configuration.dataFolder, QStringLiteral("off")).off);
    }

    // KELVO_CARD becomes cardReader as it stands, and the data folder is KELDATA under the start
    // folder whatever the environment holds.
    void cardReaderAndDataFolder() {
        QTemporaryDir start;
        const Configuration configuration = configurationFrom(
            environmentWith(QStringLiteral("KELVO_CARD"), QStringLiteral("/tmp/card")), {},
            start.path());
        QCOMPARE(configuration.cardReader, QStringLiteral("/tmp/card"));
        QCOMPARE(configuration.dataFolder, QDir(start.path()).filePath(QStringLiteral("KELDATA")));
        // Without KELVO_CARD there is no card reader, not a default one.
        QVERIFY(configurationFrom({}, {}, start.path()).cardReader.isEmpty());
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(ConfigurationTest)
#include "test_configuration.moc"
