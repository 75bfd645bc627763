#include "cli_arguments.h"

#include <cstdio>

#include "common/date_text.h"

namespace kelvo::cli {

bool parseArguments(const QStringList& words, const QList<OptionSpec>& allowed, Arguments& out,
                    QString& error) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (!word.startsWith(QLatin1String("--"))) {
            out.positional << word;
            continue;
        }
        QString name = word.mid(2);
        QString value;
        bool inlineValue = false;
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        const auto option = std::find_if(allowed.begin(), allowed.end(),
                                         [&](const OptionSpec& s) { return s.name == name; });
        if (option == allowed.end()) {
            error = QStringLiteral("параметр --%1 не подходит для этой команды").arg(name);
            return false;
        }
        if (option->takesValue && !inlineValue) {
            // "--port --save" lacks the port: an option is never taken for a value.
            if (i + 1 >= words.size() || words[i + 1].startsWith(QLatin1String("--"))) {
                error = QStringLiteral("для параметра --%1 нужно значение").arg(name);
                return false;
            }
            value = words[++i];
        } else if (!option->takesValue && inlineValue) {
            error = QStringLiteral("параметр --%1 не принимает значения").arg(name);
            return false;
        }
        out.options.insert(name, value);
    }
    return true;
}

bool dateOption(const Arguments& args, const QString& name, QDate& date, QString& error) {
    if (!args.has(name))
        return true;
    date = parseDateText(args.value(name));
    if (date.isValid())
        return true;
    error = QStringLiteral("--%1: дата должна быть дд.мм.гггг").arg(name);
    return false;
}

int fileArgumentError(const Arguments& args) {
    return usageError(args.positional.isEmpty()
                          ? QStringLiteral("не указан файл")
                          : QStringLiteral("лишний аргумент %1").arg(args.positional.value(1)));
}

int usageError(const QString& message) {
    std::fprintf(stderr, "kelvo-cli: %s\n", qPrintable(message));
    std::fprintf(stderr,
                 "Использование:\n"
                 "  kelvo-cli dump --port COMn|УСТРОЙСТВО\n"
                 "  kelvo-cli read --kind N [--from дд.мм.гггг] [--to дд.мм.гггг]\n"
                 "                 [--today дд.мм.гггг]\n"
                 "                 [--save [--data-dir ПАПКА] [--database БАЗА|none]]\n"
                 "                 --port COMn|УСТРОЙСТВО\n"
                 "  kelvo-cli current --port COMn|УСТРОЙСТВО [--pdf ФАЙЛ]\n"
                 "  kelvo-cli show [--header] ФАЙЛ\n"
                 "  kelvo-cli tree [--data-dir ПАПКА]\n"
                 "  kelvo-cli describe НОМЕР [--address ТЕКСТ] [--owner ТЕКСТ]\n"
                 "                 [--data-dir ПАПКА]\n"
                 "  kelvo-cli search\n"
                 "  kelvo-cli chart ФАЙЛ --quantity N [--date дд.мм.гггг] [--rows A-B]\n"
                 "                 [--png|--svg|--pdf ФАЙЛ]\n"
                 "  kelvo-cli report ФАЙЛ [--from дд.мм.гггг] [--to дд.мм.гггг]\n"
                 "                 [--dates дд.мм.гггг,...] [--current] [--data-dir ПАПКА]\n"
                 "                 --pdf ФАЙЛ\n"
                 "  kelvo-cli card scan [--reader УСТРОЙСТВО|ПАПКА]\n"
                 "  kelvo-cli card read ЯЧЕЙКА [--daily]\n"
                 "                 [--save [--data-dir ПАПКА] [--database БАЗА|none]]\n"
                 "                 [--reader УСТРОЙСТВО|ПАПКА]\n"
                 "  kelvo-cli card clear ЯЧЕЙКА [--reader УСТРОЙСТВО|ПАПКА]\n"
                 "  kelvo-cli card clear-all --yes [--reader УСТРОЙСТВО|ПАПКА]\n"
                 "  kelvo-cli db import [ФАЙЛ|ПАПКА...] [--data-dir ПАПКА] [--database БАЗА]\n"
                 "  kelvo-cli db query --meter НОМЕР [--daily|--hourly] [--from дд.мм.гггг]\n"
                 "                 [--to дд.мм.гггг] [--data-dir ПАПКА] [--database БАЗА]\n"
                 "  kelvo-cli db meters [--data-dir ПАПКА] [--database БАЗА]\n"
                 "  kelvo-cli db changes --meter НОМЕР [--data-dir ПАПКА] [--database БАЗА]\n");
    return kExitUsage;
}

} // namespace kelvo::cli
