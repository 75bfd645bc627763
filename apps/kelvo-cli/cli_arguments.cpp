#include "cli_arguments.h"

#include <algorithm>
#include <cstdio>

#include <QCommandLineParser>

#include "cli_usage.h"
#include "common/date_text.h"

namespace kelvo::cli {
namespace {

const QLatin1String kOptionPrefix("--");

// QCommandLineParser reads "--" as the end of the options and takes whatever follows an option
// for its value; here "--" is an option no command takes, and an option is never a value
// ("--port --save" lacks the port). Its own messages are English and come after it has read
// every word. So the first wrong option word is found first, in the words of the messages
// kelvo-cli has always given.
QString wrongOptionMessage(const QStringList& words, const QList<OptionSpec>& allowed) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!words[i].startsWith(kOptionPrefix))
            continue;
        const QString name = words[i].mid(2).section(QLatin1Char('='), 0, 0);
        const bool inlineValue = words[i].contains(QLatin1Char('='));
        const auto option = std::find_if(allowed.begin(), allowed.end(),
                                         [&](const OptionSpec& s) { return s.name == name; });
        if (option == allowed.end())
            return QStringLiteral("параметр --%1 не подходит для этой команды").arg(name);
        if (option->takesValue && !inlineValue) {
            if (i + 1 >= words.size() || words[i + 1].startsWith(kOptionPrefix))
                return QStringLiteral("для параметра --%1 нужно значение").arg(name);
            ++i;
        } else if (!option->takesValue && inlineValue) {
            return QStringLiteral("параметр --%1 не принимает значения").arg(name);
        }
    }
    return {};
}

// A word with one dash ("-1", "-h", "-x.kvd") is a number, a file or a value to this program,
// never an option, while QCommandLineParser would read it as one. It reaches the parser behind
// a NUL, which no word of a command line can hold, and comes back from it without.
const QChar kHidden(u'\0');

QString hiddenFromParser(const QString& word) {
    const bool singleDash =
        word.size() > 1 && word.startsWith(QLatin1Char('-')) && !word.startsWith(kOptionPrefix);
    return singleDash ? kHidden + word : word;
}

QString shownAgain(const QString& word) {
    return word.startsWith(kHidden) ? word.mid(1) : word;
}

} // namespace

bool parseArguments(const QStringList& words, const QList<OptionSpec>& allowed, Arguments& out,
                    QString& error) {
    error = wrongOptionMessage(words, allowed);
    if (!error.isEmpty())
        return false;
    QCommandLineParser parser;
    // Options after a file name count as they always have.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OptionSpec& option : allowed)
        parser.addOption(QCommandLineOption(
            option.name, QString(), option.takesValue ? QStringLiteral("ЗНАЧЕНИЕ") : QString()));
    QStringList hidden{QStringLiteral("kelvo-cli")};
    for (const QString& word : words)
        hidden << hiddenFromParser(word);
    // The words passed the check above, so the parser finds nothing wrong with them; were it to,
    // its own message still beats taking the words for right.
    if (!parser.parse(hidden)) {
        error = parser.errorText();
        return false;
    }
    for (const OptionSpec& option : allowed) {
        // Given twice, an option keeps its last value.
        if (parser.isSet(option.name))
            out.options.insert(option.name, shownAgain(parser.value(option.name)));
    }
    for (const QString& word : parser.positionalArguments())
        out.positional << shownAgain(word);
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
    std::fputs(qPrintable(fullUsage()), stderr);
    return kExitUsage;
}

} // namespace kelvo::cli
