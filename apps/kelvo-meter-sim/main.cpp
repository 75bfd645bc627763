// A simulated KELVO-3 on a pseudo-terminal or a TCP port: point the program's port at the path or
// the URL it prints.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>

#include "common/date_text.h"
#include "common/program_version.h"
#include "common/stop_signals.h"
#include "link/port_address.h"
#include "protocol/variant.h"
#include "sim/card_images.h"
#include "sim/network_meter.h"
#include "sim/pty_meter.h"

using namespace kelvo;

namespace {

// Prints the message under the program's name on stderr and returns 2, the code main gives for any
// option or start-up error.
int fail(const QString& message) {
    std::fprintf(stderr, "kelvo-meter-sim: %s\n", qPrintable(message));
    return 2;
}

// Leaves value untouched and succeeds when the option is absent, so the caller's default stands;
// otherwise value takes the parsed number and the result tells whether it parsed. For example,
// --days abc sets days to 0 and returns false.
bool intOption(const QCommandLineParser& parser, const QString& name, int& value) {
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    value = parser.value(name).toInt(&ok);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // The signal handler only releases the semaphore; the main thread waits on it with
    // stop.acquire() after the meter has started, then stops the server or terminal and returns.
    StopSignals stopSignals;
    QSemaphore stop;
    stopSignals.setHandler([&stop] { stop.release(); });
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-meter-sim"));
    QCoreApplication::setApplicationVersion(programVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Имитатор теплосчетчика KELVO-3 на псевдотерминале или порту TCP."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("variant"), QStringLiteral("R1K, R2K или R3K (R1K)."),
         QStringLiteral("name")},
        {QStringLiteral("today"), QStringLiteral("Сегодняшняя дата прибора, дд.мм.гггг."),
         QStringLiteral("date")},
        {QStringLiteral("days"), QStringLiteral("Число суточных записей (60)."),
         QStringLiteral("n")},
        {QStringLiteral("hours"), QStringLiteral("Число почасовых записей (240)."),
         QStringLiteral("n")},
        {QStringLiteral("number"), QStringLiteral("Номер прибора (1234)."), QStringLiteral("n")},
        {QStringLiteral("daily-image"), QStringLiteral("Образ суточной памяти (32768 байт)."),
         QStringLiteral("file")},
        {QStringLiteral("hourly-image"), QStringLiteral("Образ почасовой памяти (32768 байт)."),
         QStringLiteral("file")},
        {QStringLiteral("bad-echo-every"), QStringLiteral("Каждое N-е эхо неверно."),
         QStringLiteral("n")},
        {QStringLiteral("corrupt-once"),
         QStringLiteral("Первый ответ на каждый блок с неверной контрольной суммой.")},
        {QStringLiteral("corrupt-always"),
         QStringLiteral("Все блоки с неверной контрольной суммой.")},
        {QStringLiteral("silent"), QStringLiteral("Прибор молчит.")},
        {QStringLiteral("silent-after-block"), QStringLiteral("Прибор замолкает после K блоков."),
         QStringLiteral("k")},
        {QStringLiteral("garbled-after-block"),
         QStringLiteral("Все эхо неверны после K блоков (линия испорчена)."), QStringLiteral("k")},
        {QStringLiteral("foreign-id"), QStringLiteral("Чужой байт опознавания.")},
        {QStringLiteral("hang-up-after-block"),
         QStringLiteral("Линия обрывается после K блоков (кабель выдернут)."), QStringLiteral("k")},
        {QStringLiteral("flood"),
         QStringLiteral("Линия шлет без конца нулевые байты (zeros) или Telnet NOP (nop)."),
         QStringLiteral("zeros|nop")},
        {QStringLiteral("flood-after-block"),
         QStringLiteral("Поток --flood начинается после K блоков (0)."), QStringLiteral("k")},
        {QStringLiteral("sensor-flags"), QStringLiteral("Ответ на запрос датчиков (0)."),
         QStringLiteral("n")},
        {QStringLiteral("line-rate"),
         QStringLiteral("Скорость линии 2400 бод (около 4.2 мс на байт).")},
        {QStringLiteral("latency"),
         QStringLiteral("Задержка каждого байта в обе стороны, мс (0), как у GSM или радиоканала."),
         QStringLiteral("ms")},
        {QStringLiteral("listen"),
         QStringLiteral("Слушать socket://IP:PORT или rfc2217://IP:PORT вместо псевдотерминала "
                        "(PORT 0: свободный)."),
         QStringLiteral("url")},
        {QStringLiteral("link"), QStringLiteral("Создать символическую ссылку на псевдотерминал."),
         QStringLiteral("path")},
        {QStringLiteral("make-card"),
         QStringLiteral("Записать в папку демонстрационную карту ZK (ячейки 2-4) и выйти."),
         QStringLiteral("folder")},
    });
    // process() handles --help and --version itself and ends the program on an unknown option, so
    // the code below sees only known options.
    parser.process(app);

    // --make-card is handled on its own: it writes the card folder and exits before any other
    // option is read or checked.
    if (parser.isSet(QStringLiteral("make-card"))) {
        QString error;
        if (!writeDemoCard(parser.value(QStringLiteral("make-card")), error))
            return fail(error);
        return 0;
    }

    ImageOptions options;
    // Each option below overrides a field of ImageOptions only when it is given; unset options
    // keep the struct's own values.
    if (parser.isSet(QStringLiteral("variant"))) {
        const std::optional<Variant> variant =
            variantFromName(parser.value(QStringLiteral("variant")));
        if (!variant)
            return fail(QStringLiteral("неизвестный вариант %1")
                            .arg(parser.value(QStringLiteral("variant"))));
        options.variant = *variant;
    }
    if (parser.isSet(QStringLiteral("today"))) {
        options.today = parseDateText(parser.value(QStringLiteral("today")));
        if (!options.today.isValid())
            return fail(QStringLiteral("дата должна быть дд.мм.гггг"));
        // A given --today also pins the meter's time of day to 12:00.
        options.now = QTime(12, 0);
    }
    FaultPlan faults;
    int sensorFlags = 0;
    LinePace pace;
    pace.lineRate = parser.isSet(QStringLiteral("line-rate"));
    // The first option that fails to parse ends the chain and the run with one shared message. Of
    // the numbers, only --latency is range-checked here.
    if (!intOption(parser, QStringLiteral("days"), options.days) ||
        !intOption(parser, QStringLiteral("hours"), options.hours) ||
        !intOption(parser, QStringLiteral("number"), options.meterNumber) ||
        !intOption(parser, QStringLiteral("bad-echo-every"), faults.badEchoEvery) ||
        !intOption(parser, QStringLiteral("silent-after-block"), faults.silentAfterBlocks) ||
        !intOption(parser, QStringLiteral("hang-up-after-block"), faults.hangUpAfterBlocks) ||
        !intOption(parser, QStringLiteral("garbled-after-block"), faults.garbledAfterBlocks) ||
        !intOption(parser, QStringLiteral("flood-after-block"), faults.floodAfterBlocks) ||
        !intOption(parser, QStringLiteral("sensor-flags"), sensorFlags) ||
        !intOption(parser, QStringLiteral("latency"), pace.latencyMs) || pace.latencyMs < 0)
        return fail(QStringLiteral("числовой параметр задан неверно"));
    // The conversion keeps only the low eight bits of --sensor-flags: 300 becomes 44.
    faults.sensorFlags = std::uint8_t(sensorFlags);
    faults.corruptOnce = parser.isSet(QStringLiteral("corrupt-once"));
    faults.corruptAlways = parser.isSet(QStringLiteral("corrupt-always"));
    faults.silent = parser.isSet(QStringLiteral("silent"));
    faults.foreignIdentity = parser.isSet(QStringLiteral("foreign-id"));
    // --flood takes one of two exact words; anything else, including another case such as ZEROS,
    // is an error.
    if (parser.isSet(QStringLiteral("flood"))) {
        const QString flood = parser.value(QStringLiteral("flood"));
        if (flood == QStringLiteral("zeros"))
            faults.flood = FaultPlan::Flood::Zeros;
        else if (flood == QStringLiteral("nop"))
            faults.flood = FaultPlan::Flood::TelnetNops;
        else
            return fail(QStringLiteral("--flood: zeros или nop"));
    }

    // The images are generated first so that --daily-image or --hourly-image replaces only the
    // memory it names, and the other memory stays generated.
    MeterImages images = generateMeterImages(options);
    QString error;
    if (parser.isSet(QStringLiteral("daily-image")) &&
        !loadMemoryImage(parser.value(QStringLiteral("daily-image")), images.daily, error))
        return fail(error);
    if (parser.isSet(QStringLiteral("hourly-image")) &&
        !loadMemoryImage(parser.value(QStringLiteral("hourly-image")), images.hourly, error))
        return fail(error);

    // The meter is built once and its ownership moves to whichever transport runs it, network or
    // pseudo-terminal.
    auto meter = std::make_unique<SimulatedMeter>(std::move(images), faults);
    if (parser.isSet(QStringLiteral("listen"))) {
        const QString url = parser.value(QStringLiteral("listen"));
        const std::optional<PortAddress> address = parseListenAddress(url);
        if (!address)
            return fail(badPortAddressMessage(url));
        // --link is refused with --listen rather than ignored, since only the pseudo-terminal has
        // a path to link to.
        if (parser.isSet(QStringLiteral("link")))
            return fail(QStringLiteral("--link только для псевдотерминала"));
        NetworkMeter server(std::move(meter), pace);
        // Told on stderr, as a converter's log tells it: how many connections each request took.
        server.setConnectionHandler(
            [](int number) { std::fprintf(stderr, "Подключение %d\n", number); });
        if (!server.start(*address, error))
            return fail(error);
        // The URL goes to stdout and is flushed at once, because a parent process such as the
        // benches reads it as the first line to learn where to connect.
        std::printf("%s\n", qPrintable(server.url()));
        std::fflush(stdout);
        // Blocks until a stop signal releases the semaphore.
        stop.acquire();
        server.stop();
        return 0;
    }
    PtyMeter pty(std::move(meter), pace);
    if (!pty.start(error))
        return fail(error);
    // An unset --link gives an empty value, which skips making a link and removing it.
    const QString link = parser.value(QStringLiteral("link"));
    if (!link.isEmpty()) {
        // Whatever is at that path is somebody else's: it is never replaced.
        if (QFileInfo::exists(link) || QFileInfo(link).isSymLink())
            return fail(QStringLiteral("путь %1 занят").arg(link));
        if (!QFile::link(pty.slavePath(), link))
            return fail(QStringLiteral("не удается создать ссылку %1").arg(link));
    }
    // As with --listen, the terminal path is printed and flushed for a parent process to read as
    // its first line.
    std::printf("%s\n", qPrintable(pty.slavePath()));
    std::fflush(stdout);
    stop.acquire();
    pty.stop();
    // Only the link this run made goes, and only while it still points at this run's terminal.
    if (!link.isEmpty() && QFileInfo(link).isSymLink() &&
        QFileInfo(link).symLinkTarget() == pty.slavePath())
        QFile::remove(link);
    return 0;
}
