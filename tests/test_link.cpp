/*
 * Checks MeterLink and the serial backend: confirmed one-byte exchanges, how a single read ends,
 * cancelling, a lost port, the counters, and the texts shown for ports that will not open. Most
 * cases build a ScriptedLink and drive its port through hooks such as onWrite and beforeRead. They
 * then read back what was written, how many reads were made and how many virtual milliseconds were
 * waited. The later cases open real SerialPortBackend instances on missing paths, temporary files,
 * folders and pseudo-terminals. Each _data table feeds the slot that follows it, and that slot
 * fetches the columns by the names the table declares.
 */
#include <chrono>
#include <thread>

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "link/meter_link.h"
#include "link/port_names.h"
#include "link/serial_port_backend.h"
#include "messages/status_messages.h"
#include "protocol/confirmed_send.h"
#include "protocol/meter_line.h"
#include "sim/pty_meter.h"
#include "support/port_mapping.h"
#include "support/scripted_backend.h"

using namespace kelvo;
using test::ScriptedBackend;

// Registers StatusCode so it can be a QTest data column and be fetched with QFETCH in readEnding.
Q_DECLARE_METATYPE(kelvo::StatusCode)

namespace {

// A link over a scripted port; the test keeps a view of the port.
struct ScriptedLink {
    // Members initialise in declaration order, so port is set before link takes ownership of it on
    // the next line. The test keeps this raw view, which stays valid exactly as long as link
    // lives.
    ScriptedBackend* port = new ScriptedBackend;
    MeterLink link{std::unique_ptr<PortBackend>(port)};
};

} // namespace

class LinkTest : public QObject {
    Q_OBJECT
private slots:
    // badEchoes is how many writes of 0x1E go unanswered before the port echoes one, and wire is
    // every byte the link wrote. Quality falls by 10 per unanswered try in these rows: 100 at
    // once, 90 after one miss, and 100 − 30·10 = −200 when all 30 tries fail.
    void confirmedByte_data() {
        QTest::addColumn<int>("badEchoes");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("first time") << 0 << true << 100 << QByteArray("\x1eR");
        QTest::newRow("one bad echo") << 1 << true << 90 << QByteArray("\x1eP\x1eR");
        // Each of the 30 tries writes the byte and then 'P', and no 'R' ever follows, so the
        // exchange is never confirmed.
        QTest::newRow("silent line") << 30 << false << -200 << QByteArray("\x1eP").repeated(30);
    }
    void confirmedByte() {
        QFETCH(int, badEchoes);
        QFETCH(bool, confirmed);
        QFETCH(int, quality);
        QFETCH(QByteArray, wire);
        ScriptedLink s;
        // The post-increment compares before counting. With badEchoes = 1, the first write sees 0
        // >= 1 and stays silent, and the second sees 1 >= 1 and is echoed. 'P' and 'R' are never
        // echoed.
        s.port->onWrite = [&, echoes = 0](std::uint8_t byte) mutable {
            if (byte == 0x1E && echoes++ >= badEchoes)
                s.port->input.push_back(byte);
        };
        QSignalSpy counters(&s.link, &MeterLink::countersChanged);
        QCOMPARE(sendConfirmed(s.link, 0x1E).ok(), confirmed);
        // written holds raw bytes, so it is wrapped in a QByteArray to compare it with the row's
        // wire.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(s.port->written.data()),
                            qsizetype(s.port->written.size())),
                 wire);
        QCOMPARE(s.link.linkQuality(), quality);
        // Every byte written counts as sent, the 'P' and 'R' bytes included.
        QCOMPARE(s.link.sentCount(), int(wire.size()));
        // The rows expect one received count per try: badEchoes + 1 tries when confirmed, and 30
        // when the line stays silent.
        QCOMPARE(s.link.receivedCount(), badEchoes == 30 ? 30 : badEchoes + 1);
        // The whole exchange raises countersChanged once, not once per byte, and its third
        // argument carries the final quality.
        QCOMPARE(counters.size(), 1);
        QCOMPARE(counters.last().at(2).toInt(), quality);
    }

    // With no echo ever, the virtual clock is 30 × (150 + 20) = 5100 ms, which pins both the try
    // count and the per-try timing.
    void silentLineTakesThirtyTimeLimits() {
        ScriptedLink s;
        sendConfirmed(s.link, 'X');
        // 30 tries of a 150 ms time limit and the 20 ms settling wait.
        QCOMPARE(s.port->virtualMs, 30LL * 170);
    }

    // The first echo goes to late and the second into input. The second send must not take the
    // stale 0xA2 as its own echo, and an empty input at the end shows that nothing was left
    // unread.
    void staleEchoIsDiscardedBeforeEachTry() {
        ScriptedLink s;
        // The first echo is late: it arrives after the read gave up.
        s.port->onWrite = [&, first = true](std::uint8_t byte) mutable {
            // Acknowledge and repeat bytes get no echo; only data bytes are answered.
            if (byte == kAcknowledge || byte == kRepeat)
                return;
            (first ? s.port->late : s.port->input).push_back(byte);
            first = false;
        };
        QVERIFY(sendConfirmed(s.link, 0xA2).ok());
        QVERIFY(sendConfirmed(s.link, 0x00).ok());
        QCOMPARE(s.link.linkQuality(), 100);
        QVERIFY(s.port->input.empty());
    }

    // A cancel raised inside the exchange stops it after one read. It then stays in force for
    // readByte and waitMs until clearCancel is called.
    void cancelStopsConfirmedExchange() {
        ScriptedLink s;
        // The hook runs just before each read; its int argument is not used here.
        s.port->beforeRead = [&](int) { s.link.requestCancel(); };
        QCOMPARE(sendConfirmed(s.link, 0x1E).code(), StatusCode::Cancelled);
        QCOMPARE(s.port->reads, 1);
        QCOMPARE(s.link.readByte().status.code(), StatusCode::Cancelled);
        // waitMs reports a cancelled wait as false and a completed wait as true.
        QVERIFY(!s.link.waitMs(20));
        s.link.clearCancel();
        QVERIFY(s.link.waitMs(20));
    }

    // How one read ends is told by its status, and a lost port names the port as the user
    // named it; a lost port ends the read at once, without waiting out the time limit.
    void readEnding_data() {
        // waitedMs is the virtual time the read spent, and message is the user text, which is
        // empty for Ok and Cancelled. Cancel and a lost port both win over bytes that are waiting,
        // so those rows read nothing and wait 0 ms.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<StatusCode>("code");
        QTest::addColumn<int>("byte");
        QTest::addColumn<long long>("waitedMs");
        QTest::addColumn<QString>("message");
        // A null QString, which is what statusMessage is expected to give when there is nothing to
        // tell the user.
        const QString none;
        QTest::newRow("byte") << QByteArray("R") << false << false << StatusCode::Ok << int('R')
                              << 0LL << none;
        QTest::newRow("time limit")
            << QByteArray() << false << false << StatusCode::NoAnswer << 0 << 150LL
            << QStringLiteral("Проверьте надежность соединения\nкабеля RS-232 с прибором и "
                              "корректность\nустановки номера COM порта в пункте\nменю 'Порт'");
        QTest::newRow("cancelled")
            << QByteArray("R") << true << false << StatusCode::Cancelled << 0 << 0LL << none;
        QTest::newRow("port gone")
            << QByteArray("R") << false << true << StatusCode::PortLost << 0 << 0LL
            << QStringLiteral("Связь с портом COM3 потеряна: устройство отключено.");
    }
    void readEnding() {
        QFETCH(QByteArray, input);
        QFETCH(bool, cancel);
        QFETCH(bool, gone);
        QFETCH(StatusCode, code);
        QFETCH(int, byte);
        QFETCH(long long, waitedMs);
        QFETCH(QString, message);
        ScriptedLink s;
        // Opening under the user name COM3 is what lets the lost-port message name COM3.
        QVERIFY(s.link.openPort(test::testPort(QStringLiteral("COM3")), kMeterLine).ok());
        s.port->input.assign(input.begin(), input.end());
        s.port->gone = gone;
        if (cancel)
            s.link.requestCancel();
        const Result<std::uint8_t> read = s.link.readByte();
        QCOMPARE(read.status.code(), code);
        // The value is only meaningful on success, so the failing rows skip this check.
        if (read.ok())
            QCOMPARE(int(read.value), byte);
        QCOMPARE(s.port->virtualMs, waitedMs);
        QCOMPARE(statusMessage(read.status).text, message);
        // interruption() keeps Cancelled and PortLost but not a plain time-out, which leaves it
        // Ok.
        QCOMPARE(s.link.interruption().code(),
                 code == StatusCode::NoAnswer ? StatusCode::Ok : code);
    }

    // Once the port is lost nothing more goes to it: every later step ends at once as lost,
    // until the port is opened again.
    void lostPortStaysLostUntilReopened() {
        // After the loss, the port is made usable again with a byte waiting. The link must still
        // refuse it: reads stays at 1 and nothing is written, until openPort clears the
        // interruption and the waiting 'X' is read.
        ScriptedLink s;
        QVERIFY(s.link.openPort(test::testPort(QStringLiteral("COM2")), kMeterLine).ok());
        s.port->gone = true;
        QCOMPARE(s.link.readByte().status.code(), StatusCode::PortLost);
        s.port->gone = false;
        s.port->input.push_back('X');
        const Result<std::uint8_t> after = s.link.readByte();
        QCOMPARE(after.status.code(), StatusCode::PortLost);
        // The lost status keeps the user's port name as its subject.
        QCOMPARE(after.status.subject(), QStringLiteral("COM2"));
        QCOMPARE(sendConfirmed(s.link, 'X').code(), StatusCode::PortLost);
        QCOMPARE(s.port->reads, 1);
        QVERIFY(s.port->written.empty());
        QVERIFY(s.link.openPort(test::testPort(QStringLiteral("COM2")), kMeterLine).ok());
        QVERIFY(s.link.interruption().ok());
        QCOMPARE(s.link.readByte().value, std::uint8_t('X'));
    }

    // Sends and reads one byte first, so that the counters are non-zero before the reset.
    void resetCountersReports() {
        ScriptedLink s;
        s.link.writeByte(1);
        s.link.readByte();
        QSignalSpy counters(&s.link, &MeterLink::countersChanged);
        s.link.resetCounters();
        QCOMPARE(s.link.sentCount(), 0);
        QCOMPARE(s.link.receivedCount(), 0);
        QCOMPARE(counters.size(), 1);
        // The reset announces itself with a single signal whose first argument is zero.
        QCOMPARE(counters.first().at(0).toInt(), 0);
    }

    // This uses the real backend with no port open, so it checks real sleeping. waitMs(0) returns
    // true at once, and waitMs(20) must last at least 20 ms by the steady clock.
    void realWaitSleepsAndWakesOnCancel() {
        MeterLink link(std::make_unique<SerialPortBackend>());
        using namespace std::chrono;
        auto start = steady_clock::now();
        QVERIFY(link.waitMs(0));
        QVERIFY(link.waitMs(20));
        QVERIFY(steady_clock::now() - start >= milliseconds(20));

        // A cancel from another thread, before or during the wait, ends it (false) long before
        // its minute; a wait that missed it would show as the test's own time-out.
        std::thread canceller([&] { link.requestCancel(); });
        // The thread may run before the wait starts or during it, and both orders must end the
        // wait.
        QVERIFY(!link.waitMs(60000));
        canceller.join();
    }

    // A label is the device path, then " — description" and " (serial number)", each added only
    // when that part is not empty.
    void portChoiceLabels_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<QString>("label");
        QTest::newRow("a UART: the path alone") << "/dev/ttyS0"
                                                << ""
                                                << ""
                                                << "/dev/ttyS0";
        QTest::newRow("an adapter")
            << "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"
            << "FT232R USB UART"
            << "A10K3XYZ"
            << "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0 — FT232R USB UART (A10K3XYZ)";
        QTest::newRow("no serial number") << "/dev/ttyACM0"
                                          << "USB Modem"
                                          << ""
                                          << "/dev/ttyACM0 — USB Modem";
    }
    void portChoiceLabels() {
        QFETCH(QString, device);
        QFETCH(QString, description);
        QFETCH(QString, serialNumber);
        QFETCH(QString, label);
        QCOMPARE(portChoiceLabel(device, description, serialNumber), label);
    }

    // The backend reports DeviceMissing, and the link turns that into PortUnavailable with a
    // hardware-error text under the "!!!" caption.
    void missingPortShowsHardwareMessage() {
        MeterLink link(std::make_unique<SerialPortBackend>());
        const QString missing = QStringLiteral("/nonexistent/kelvo-test-port");
        QCOMPARE(SerialPortBackend()
                     .open(test::testPort(missing), kMeterLine, CancelFlag())
                     .status.problem(),
                 Problem::DeviceMissing);
        const Status port = link.openPort(test::testPort(missing), kMeterLine);
        QCOMPARE(port.code(), StatusCode::PortUnavailable);
        const StatusMessage message = statusMessage(port);
        QCOMPARE(message.text,
                 QStringLiteral("Аппаратная ошибка!\n/nonexistent/kelvo-test-port: устройство не "
                                "найдено"));
        QCOMPARE(message.caption, QStringLiteral("!!!"));
        // Nothing is open, so a read just runs out its time limit.
        QCOMPARE(link.readByte().status.code(), StatusCode::NoAnswer);
    }

    // What Qt and the file system say of a port that did not open, and the cause the user reads.
    void openFailureCause_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<bool>("characterDevice");
        QTest::addColumn<QString>("cause");
        const QString missing = QStringLiteral("устройство не найдено");
        const QString denied =
            QStringLiteral("нет доступа: добавьте пользователя в группу dialout и войдите снова");
        const QString busy = QStringLiteral("порт занят другой программой");
        const QString settings = QStringLiteral("порт не принимает настройку 2400 бод");
        const int notFound = int(QSerialPort::DeviceNotFoundError);
        const int permission = int(QSerialPort::PermissionError);
        const int resource = int(QSerialPort::ResourceError);
        const int unsupported = int(QSerialPort::UnsupportedOperationError);
        const int unknown = int(QSerialPort::UnknownError);
        QTest::newRow("no such file") << notFound << false << false << false << false << missing;
        QTest::newRow("a by-id link whose adapter is unplugged")
            << permission << false << false << false << false << missing;
        // An existing, accessible character device with ResourceError still counts as missing.
        QTest::newRow("a ttyS node without a UART (EIO)")
            << resource << false << true << true << true << missing;
        QTest::newRow("not in dialout") << permission << false << true << false << true << denied;
        QTest::newRow("another program holds it")
            << permission << false << true << true << true << busy;
        QTest::newRow("a file") << unsupported << false << true << true << false << settings;
        QTest::newRow("a folder (EISDIR)") << unknown << false << true << true << false << settings;
        QTest::newRow("opened, 2400 baud refused")
            << unsupported << true << true << true << true << settings;
    }
    void openFailureCause() {
        QFETCH(int, error);
        QFETCH(bool, opened);
        QFETCH(bool, exists);
        QFETCH(bool, accessible);
        QFETCH(bool, characterDevice);
        QFETCH(QString, cause);
        // The status carries both the user name and the device path, so the line begins "COM3
        // (/dev/ttyS2): ".
        const Status port(StatusCode::PortUnavailable,
                          openFailure(QSerialPort::SerialPortError(error), opened,
                                      {exists, accessible, characterDevice}),
                          QStringLiteral("COM3"), QStringLiteral("/dev/ttyS2"));
        QCOMPARE(portFailureLine(port), QStringLiteral("COM3 (/dev/ttyS2): ") + cause);
    }

    // What the backend itself says of a folder given as the port: no port.
    void aFolderIsNoPort() {
        QTemporaryDir folder;
        QCOMPARE(SerialPortBackend()
                     .open(test::testPort(folder.path()), kMeterLine, CancelFlag())
                     .status.problem(),
                 Problem::RefusesSettings);
    }

    // The ports a search could not open make one message, one line per port in the order
    // tried; a device path given as the port is not named twice.
    void unavailablePortsMakeOneMessage() {
        // The second status has the same name as its device, so its line shows the path only once.
        // An empty list gives an empty message, and a default Status gives an empty line.
        const Status com3(StatusCode::PortUnavailable, Problem::DeviceMissing,
                          QStringLiteral("COM3"), QStringLiteral("/dev/ttyS2"));
        const QString usbDevice = QStringLiteral("/dev/ttyUSB0");
        const Status usb(StatusCode::PortUnavailable, Problem::PortBusy, usbDevice, usbDevice);
        const StatusMessage message = unavailablePortsMessage({com3, usb});
        QCOMPARE(message.text, QStringLiteral("Аппаратная ошибка!\n"
                                              "COM3 (/dev/ttyS2): устройство не найдено\n"
                                              "/dev/ttyUSB0: порт занят другой программой"));
        QCOMPARE(message.caption, QStringLiteral("!!!"));
        QVERIFY(unavailablePortsMessage({}).isEmpty());
        QVERIFY(portFailureLine(Status()).isEmpty());
    }

    // A link to a port and the port itself are one port: while one program has it open by the
    // one name, the other name does not open it a second time.
    void aPortIsLockedWhateverItsName() {
        // The pty serves a simulated meter. A symlink to its slave end is opened first, and then
        // the slave path itself is opened, which must report PortBusy.
        PtyMeter pty(std::make_unique<SimulatedMeter>(MeterImages{}, FaultPlan{}), false);
        QString error;
        QVERIFY2(pty.start(error), qPrintable(error));
        QTemporaryDir dir;
        const QString link = dir.filePath("meter");
        QVERIFY(QFile::link(pty.slavePath(), link));
        SerialPortBackend first;
        QVERIFY(first.open(test::testPort(link), kMeterLine, CancelFlag()).opened());
        SerialPortBackend second;
        const PortOpenResult again =
            second.open(test::testPort(pty.slavePath()), kMeterLine, CancelFlag());
        QVERIFY(!again.opened());
        QCOMPARE(again.status.problem(), Problem::PortBusy);
    }

    // A serial port is set up to the line it is given. The pseudo-terminal's master end tells
    // what its other end holds: the rate and the stop bits (its size and parity are always 8N).
    void serialPortTakesTheLineItIsGiven() {
        // The master end of a fresh pseudo-terminal is used so the settings the backend applied to
        // the slave can be read back.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        // The guard closes the master on every exit, including an early return from a failed
        // QVERIFY.
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        // ptsname gives the slave path only once grantpt and unlockpt have succeeded, which the
        // line above checks.
        const QString slave = QString::fromLocal8Bit(::ptsname(master));
        SerialPortBackend serial;
        const LineSettings line{9600, 8, LineSettings::Parity::None, LineSettings::StopBits::Two};
        QVERIFY(serial.open(test::testPort(slave), line, CancelFlag()).opened());
        termios held{};
        QVERIFY(::tcgetattr(master, &held) == 0);
        // 9600 baud and CSTOPB, meaning two stop bits, both come from the LineSettings passed to
        // open.
        QCOMPARE(::cfgetospeed(&held), speed_t(B9600));
        QCOMPARE(held.c_cflag & CSTOPB, tcflag_t(CSTOPB));
    }

    void forbiddenPortNamesDialout() {
        // Root bypasses file permissions, so the access check cannot fail for root.
        if (::geteuid() == 0)
            QSKIP("root may open any device");
        QTemporaryFile file;
        QVERIFY(file.open());
        // The owner-read-only mode applies to later opens, so the backend's read-write open is
        // refused with AccessDenied.
        file.setPermissions(QFileDevice::ReadOwner);
        MeterLink link(std::make_unique<SerialPortBackend>());
        QCOMPARE(SerialPortBackend()
                     .open(test::testPort(file.fileName()), kMeterLine, CancelFlag())
                     .status.problem(),
                 Problem::AccessDenied);
        const Status port = link.openPort(test::testPort(file.fileName()), kMeterLine);
        QCOMPARE(port.code(), StatusCode::PortUnavailable);
        // The message names the file path and suggests joining the dialout group.
        QCOMPARE(statusMessage(port).text,
                 QStringLiteral("Аппаратная ошибка!\n%1: нет доступа: добавьте пользователя в "
                                "группу dialout и войдите снова")
                     .arg(file.fileName()));
    }
};

QTEST_GUILESS_MAIN(LinkTest)
#include "test_link.moc"
