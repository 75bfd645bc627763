#include "cli_arguments.h"

#include <cstdio>

#include "cli_usage.h"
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

bool parseFileCommand(const QStringList& words, const QList<OptionSpec>& allowed, Arguments& args,
                      int& exitCode) {
    QString error;
    if (!parseArguments(words, allowed, args, error)) {
        exitCode = usageError(error);
        return false;
    }
    if (args.positional.size() != 1) {
        exitCode = fileArgumentError(args);
        return false;
    }
    return true;
}

int usageError(const QString& message) {
    std::fprintf(stderr, "kelvo-cli: %s\n", qPrintable(message));
    std::fputs(qPrintable(fullUsage()), stderr);
    return kExitUsage;
}

} // namespace kelvo::cli
