#include <cstdio>

#include <QObject>

#include "cli_arguments.h"
#include "commands.h"
#include "link/meter_link.h"
#include "link/serial_port_backend.h"
#include "protocol/messages.h"
#include "service/dump_text.h"

namespace kelvo::cli {

int runDump(const QStringList& words, StopSignals& stop) {
    Arguments args;
    QString error;
    if (!parseArguments(words, {{QStringLiteral("port")}}, args, error))
        return usageError(error);
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    if (!args.has(QStringLiteral("port")) || args.value(QStringLiteral("port")).isEmpty())
        return usageError(QStringLiteral("нужен параметр --port"));
    const QString port = args.value(QStringLiteral("port"));

    MeterLink link(std::make_unique<SerialPortBackend>());
    QObject::connect(
        &link, &MeterLink::hardwareMessage, [](const QString& text, const QString& caption) {
            std::fprintf(stderr, "%s %s\n", qPrintable(caption),
                         qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        });
    stop.setHandler([&link] { link.requestCancel(); });

    std::fprintf(stderr, "Чтение блоков 0 памяти прибора через %s...\n", qPrintable(port));
    const HeaderBlocks blocks = readHeaderBlocks(link, port);
    stop.setHandler({});
    std::fprintf(stderr, "Отправлено: %d байт. Принято: %d байт. Качество соединения: %d\n",
                 link.sentCount(), link.receivedCount(), std::max(link.linkQuality(), 0));
    if (blocks.result == LinkResult::Cancelled || stop.stopped()) {
        std::fprintf(stderr, "Прервано.\n");
        return kExitInterrupted;
    }
    if (!blocks.portOpened)
        return kExitFailure;
    if (blocks.result != LinkResult::Ok) {
        std::fprintf(
            stderr, "%s: %s\n", qPrintable(kConnectionCaption),
            qPrintable(QString(kConnectionMessage).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return kExitFailure;
    }
    for (const QString& line : dumpTextLines(blocks.dumpBytes))
        std::printf("%s\n", qPrintable(line));
    return kExitOk;
}

} // namespace kelvo::cli
