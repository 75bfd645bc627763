// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_usage.h"

#include <cstdio>

#include "cli_arguments.h"
#include "cli_output.h"
#include "common/program_version.h"

namespace kelvo::cli {
namespace {

struct CommandUsage {
    const char* command;
    const char* lines;
};

// In the order the usage lists them; the manual page and the completion follow these lines.
constexpr CommandUsage kCommandUsages[] = {
    {"dump", "  kelvo-cli dump --port ПОРТ [--byte-timeout МС]\n"},
    {"read", "  kelvo-cli read --kind N [--from дд.мм.гггг] [--to дд.мм.гггг]\n"
             "                 [--today дд.мм.гггг]\n"
             "                 [--save [--data-dir ПАПКА] [--database БАЗА|none]]\n"
             "                 --port ПОРТ [--byte-timeout МС]\n"
             "  kelvo-cli read --since-last [--today дд.мм.гггг] [--data-dir ПАПКА]\n"
             "                 [--save [--database БАЗА|none]]\n"
             "                 --port ПОРТ [--byte-timeout МС]\n"},
    {"current", "  kelvo-cli current --port ПОРТ [--byte-timeout МС] [--pdf ФАЙЛ]\n"},
    {"show", "  kelvo-cli show [--header] ФАЙЛ\n"},
    {"check", "  kelvo-cli check ФАЙЛ\n"},
    {"decode", "  kelvo-cli decode ФАЙЛ.blocks\n"},
    {"tree", "  kelvo-cli tree [--data-dir ПАПКА]\n"},
    {"describe", "  kelvo-cli describe НОМЕР [--address ТЕКСТ] [--owner ТЕКСТ]\n"
                 "                 [--data-dir ПАПКА]\n"},
    {"search", "  kelvo-cli search [--byte-timeout МС]\n"},
    {"chart", "  kelvo-cli chart ФАЙЛ --quantity N [--date дд.мм.гггг] [--rows A-B]\n"
              "                 [--png|--svg|--pdf ФАЙЛ]\n"},
    {"report", "  kelvo-cli report ФАЙЛ [--from дд.мм.гггг] [--to дд.мм.гггг]\n"
               "                 [--dates дд.мм.гггг,...] [--current] [--data-dir ПАПКА]\n"
               "                 --pdf ФАЙЛ\n"
               "  kelvo-cli report --meter НОМЕР --from дд.мм.гггг --to дд.мм.гггг [--hourly]\n"
               "                 [--database БАЗА] [--data-dir ПАПКА] --pdf ФАЙЛ\n"},
    {"card", "  kelvo-cli card scan [--reader УСТРОЙСТВО|ПАПКА]\n"
             "  kelvo-cli card read ЯЧЕЙКА [--daily]\n"
             "                 [--save [--data-dir ПАПКА] [--database БАЗА|none]]\n"
             "                 [--reader УСТРОЙСТВО|ПАПКА]\n"
             "  kelvo-cli card clear ЯЧЕЙКА [--reader УСТРОЙСТВО|ПАПКА]\n"
             "  kelvo-cli card clear-all --yes [--reader УСТРОЙСТВО|ПАПКА]\n"},
    {"db", "  kelvo-cli db import [ФАЙЛ|ПАПКА...] [--data-dir ПАПКА] [--database БАЗА]\n"
           "  kelvo-cli db query --meter НОМЕР [--daily|--hourly] [--from дд.мм.гггг]\n"
           "                 [--to дд.мм.гггг] [--data-dir ПАПКА] [--database БАЗА]\n"
           "  kelvo-cli db meters [--data-dir ПАПКА] [--database БАЗА]\n"
           "  kelvo-cli db changes --meter НОМЕР [--data-dir ПАПКА] [--database БАЗА]\n"},
    {"collect", "  kelvo-cli collect СПИСОК [--jobs N] [--retries N] [--retry-wait С]\n"
                "                 [--report ФАЙЛ.tsv] [--html ФАЙЛ.html] [--data-dir ПАПКА]\n"
                "                 [--database БАЗА|none] [--resume ОТЧЕТ]\n"},
};

const QString kUsageHeading = QStringLiteral("Использование:\n");

} // namespace

QString fullUsage() {
    QString text = kUsageHeading;
    for (const CommandUsage& usage : kCommandUsages)
        text += QString::fromUtf8(usage.lines);
    return text + QStringLiteral("  kelvo-cli КОМАНДА --help\n"
                                 "  kelvo-cli --help | --version\n"
                                 "ПОРТ: COMn, путь устройства, socket://УЗЕЛ:ПОРТ или "
                                 "rfc2217://УЗЕЛ:ПОРТ\n");
}

QString commandUsage(const QString& command) {
    for (const CommandUsage& usage : kCommandUsages) {
        if (command == QLatin1String(usage.command))
            return kUsageHeading + QString::fromUtf8(usage.lines);
    }
    return {};
}

QString versionLine() {
    return QStringLiteral("kelvo-cli ") + programVersion();
}

std::optional<int> answerHelpOrVersion(const QStringList& arguments) {
    const QString first = arguments.value(0);
    QString text;
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        text = fullUsage();
    else if (first == QLatin1String("--version"))
        text = versionLine() + QLatin1Char('\n');
    else if (!commandUsage(first).isEmpty() &&
             (arguments.contains(QLatin1String("--help")) ||
              arguments.indexOf(QLatin1String("-h")) == 1 ||
              ((first == QLatin1String("card") || first == QLatin1String("db")) &&
               arguments.indexOf(QLatin1String("-h")) == 2)))
        text = commandUsage(first);
    if (text.isEmpty())
        return std::nullopt;
    std::fputs(qPrintable(text), stdout);
    return finishOutput(kExitOk);
}

} // namespace kelvo::cli
