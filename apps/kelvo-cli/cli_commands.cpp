// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of kelvo-cli: each with its usage, its options and the function that runs it.
#include "cli_commands.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "commands.h"

namespace kelvo::cli {
namespace {

// The options of a form: those that take a value, then the flags.
QList<OptionSpec> options(std::initializer_list<const char*> withValue,
                          std::initializer_list<const char*> flags = {}) {
    // Value-taking options come first with takesValue true, then flags with false; parseArguments
    // relies on takesValue to decide whether the next word is consumed. An empty first list gives
    // flags alone, as with options({}, {"header"}) for show.
    QList<OptionSpec> list;
    for (const char* name : withValue)
        list << OptionSpec{QString::fromLatin1(name), true};
    for (const char* name : flags)
        list << OptionSpec{QString::fromLatin1(name), false};
    return list;
}

// chooseForm takes the first form with no action word and no whenGiven option whenever the command
// has no actionsOf. A plain form listed ahead of a whenGiven form would therefore hide it, which
// is why report lists its --meter form first.
CommandForm plain(QList<OptionSpec> taken, CommandRun run) {
    return {QString(), QString(), std::move(taken), run};
}

// chooseForm compares the action word exactly against the first word after the command name; such
// forms are used only by commands whose actionsOf is set (card, db).
CommandForm action(const char* name, QList<OptionSpec> taken, CommandRun run) {
    return {QString::fromLatin1(name), QString(), std::move(taken), run};
}

// Such a form is chosen when its option appears anywhere among the words. In the table that option
// is also one of the form's own options, so the words that chose the form still pass
// parseArguments.
CommandForm whenGiven(const char* option, QList<OptionSpec> taken, CommandRun run) {
    return {QString(), QString::fromLatin1(option), std::move(taken), run};
}

// The manual page and the completion follow these usage lines.
QList<CliCommand> commandTable() {
    // Each entry is name, usage lines, forms, then optionally actionsOf and drawing; entries with
    // three fields keep actionsOf empty and drawing Never. card and db set actionsOf, so their
    // first word picks the form. All forms of card share runCard and all forms of db share
    // runDatabase, which tell the forms apart by args.action.
    return {
        {QStringLiteral("dump"),
         "  kelvo-cli dump --port ПОРТ [--byte-timeout МС]\n",
         {plain(options({"port", "byte-timeout"}), runDump)}},
        {QStringLiteral("read"),
         "  kelvo-cli read --kind N [--from дд.мм.гггг] [--to дд.мм.гггг]\n"
         "                 [--today дд.мм.гггг]\n"
         "                 [--save [--data-dir ПАПКА] [--database БАЗА|none]]\n"
         "                 --port ПОРТ [--byte-timeout МС]\n"
         "  kelvo-cli read --since-last [--today дд.мм.гггг] [--data-dir ПАПКА]\n"
         "                 [--save [--database БАЗА|none]]\n"
         "                 --port ПОРТ [--byte-timeout МС]\n",
         {plain(options(
                    {"kind", "from", "to", "today", "data-dir", "port", "byte-timeout", "database"},
                    {"since-last", "save"}),
                runRead)}},
        {QStringLiteral("current"),
         "  kelvo-cli current --port ПОРТ [--byte-timeout МС] [--pdf ФАЙЛ]\n",
         {plain(options({"port", "pdf", "byte-timeout"}), runCurrent)},
         {},
         Drawing::WithPdf},
        {QStringLiteral("show"),
         "  kelvo-cli show [--header] ФАЙЛ\n",
         {plain(options({}, {"header"}), runShow)}},
        {QStringLiteral("check"), "  kelvo-cli check ФАЙЛ\n", {plain({}, runCheck)}},
        {QStringLiteral("decode"), "  kelvo-cli decode ФАЙЛ.blocks\n", {plain({}, runDecode)}},
        {QStringLiteral("tree"),
         "  kelvo-cli tree [--data-dir ПАПКА]\n",
         {plain(options({"data-dir"}), runTree)}},
        {QStringLiteral("describe"),
         "  kelvo-cli describe НОМЕР [--address ТЕКСТ] [--owner ТЕКСТ]\n"
         "                 [--data-dir ПАПКА]\n",
         {plain(options({"address", "owner", "data-dir"}), runDescribe)}},
        {QStringLiteral("search"),
         "  kelvo-cli search [--byte-timeout МС]\n",
         {plain(options({"byte-timeout"}), runSearch)}},
        {QStringLiteral("chart"),
         "  kelvo-cli chart ФАЙЛ --quantity N [--date дд.мм.гггг] [--rows A-B]\n"
         "                 [--png|--svg|--pdf ФАЙЛ]\n",
         {plain(options({"quantity", "date", "rows", "png", "svg", "pdf"}), runChart)},
         {},
         Drawing::Always},
        {QStringLiteral("report"),
         "  kelvo-cli report ФАЙЛ [--from дд.мм.гггг] [--to дд.мм.гггг]\n"
         "                 [--dates дд.мм.гггг,...] [--current] [--data-dir ПАПКА]\n"
         "                 --pdf ФАЙЛ\n"
         "  kelvo-cli report --meter НОМЕР --from дд.мм.гггг --to дд.мм.гггг [--hourly]\n"
         "                 [--database БАЗА] [--data-dir ПАПКА] --pdf ФАЙЛ\n",
         {whenGiven("meter",
                    options({"meter", "from", "to", "database", "data-dir", "pdf"}, {"hourly"}),
                    runDatabaseReport),
          plain(options({"from", "to", "dates", "data-dir", "pdf"}, {"current"}), runReport)},
         {},
         Drawing::Always},
        {QStringLiteral("card"),
         "  kelvo-cli card scan [--reader УСТРОЙСТВО|ПАПКА]\n"
         "  kelvo-cli card read ЯЧЕЙКА [--daily]\n"
         "                 [--save [--data-dir ПАПКА] [--database БАЗА|none]]\n"
         "                 [--reader УСТРОЙСТВО|ПАПКА]\n"
         "  kelvo-cli card clear ЯЧЕЙКА [--reader УСТРОЙСТВО|ПАПКА]\n"
         "  kelvo-cli card clear-all --yes [--reader УСТРОЙСТВО|ПАПКА]\n",
         {action("scan", options({"reader"}), runCard),
          action("read", options({"reader", "data-dir", "database"}, {"daily", "save"}), runCard),
          action("clear", options({"reader"}), runCard),
          action("clear-all", options({"reader"}, {"yes"}), runCard)},
         QStringLiteral("с картой")},
        {QStringLiteral("db"),
         "  kelvo-cli db import [ФАЙЛ|ПАПКА...] [--data-dir ПАПКА] [--database БАЗА]\n"
         "  kelvo-cli db query --meter НОМЕР [--daily|--hourly] [--from дд.мм.гггг]\n"
         "                 [--to дд.мм.гггг] [--data-dir ПАПКА] [--database БАЗА]\n"
         "  kelvo-cli db meters [--data-dir ПАПКА] [--database БАЗА]\n"
         "  kelvo-cli db changes --meter НОМЕР [--data-dir ПАПКА] [--database БАЗА]\n",
         {action("import", options({"data-dir", "database"}), runDatabase),
          action("query",
                 options({"data-dir", "database", "meter", "from", "to"}, {"daily", "hourly"}),
                 runDatabase),
          action("meters", options({"data-dir", "database"}), runDatabase),
          action("changes", options({"data-dir", "database", "meter"}), runDatabase)},
         QStringLiteral("с базой данных")},
        {QStringLiteral("collect"),
         "  kelvo-cli collect СПИСОК [--jobs N] [--retries N] [--retry-wait С]\n"
         "                 [--report ФАЙЛ.tsv] [--html ФАЙЛ.html] [--data-dir ПАПКА]\n"
         "                 [--database БАЗА|none] [--resume ОТЧЕТ]\n",
         {plain(options({"jobs", "retries", "retry-wait", "report", "html", "data-dir", "resume",
                         "database"}),
                runCollect)}},
    };
}

// "report --meter N", "report --meter=N": the option named by a word of its own.
bool namesOption(const QStringList& words, const QString& option) {
    // A word counts only when it is exactly "--meter" or starts with "--meter=", so "--meter=5"
    // chooses the form while "--meters" does not.
    const QString word = QStringLiteral("--") + option;
    return std::any_of(words.begin(), words.end(), [&](const QString& given) {
        return given == word || given.startsWith(word + QLatin1Char('='));
    });
}

// The form the words ask for, with the action word taken off them; null with the usage
// message for a missing or unknown action.
const CommandForm* chooseForm(const CliCommand& command, QStringList& words, QString& error) {
    // For a command with actionsOf, the first word must be the action. Example: "card read 3
    // --daily" takes "read" off, leaving ["3", "--daily"] for parseArguments. With no words left,
    // the message names the command by its actionsOf text, "не указано действие с картой".
    if (!command.actionsOf.isEmpty()) {
        if (words.isEmpty()) {
            error = QStringLiteral("не указано действие %1").arg(command.actionsOf);
            return nullptr;
        }
        // takeFirst changes runCommand's own copy of the words, so the action word never reaches
        // parseArguments as a positional word.
        const QString action = words.takeFirst();
        for (const CommandForm& form : command.forms) {
            if (form.action == action)
                return &form;
        }
        error = QStringLiteral("неизвестное действие %1 %2").arg(command.actionsOf, action);
        return nullptr;
    }
    // Forms are tried in table order. "report --meter 5 ..." matches the whenGiven form first,
    // while "report x.kvd --pdf y.pdf" names no --meter and falls through to the plain form.
    for (const CommandForm& form : command.forms) {
        if (form.whenGiven.isEmpty() || namesOption(words, form.whenGiven))
            return &form;
    }
    return nullptr;
}

} // namespace

// The function-local static is built once, on the first call, and later calls return the same
// list. The pointers that findCommand and chooseForm hand out into it therefore stay valid for the
// rest of the program.
const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands = commandTable();
    return commands;
}

// This is a linear scan with an exact, case-sensitive comparison; the first command with that name
// wins.
const CliCommand* findCommand(const QString& name) {
    for (const CliCommand& command : cliCommands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

// The words are taken by value so chooseForm can drop the action word without touching the
// caller's list. A null form or a failed parse both end in usageError, which prints the message
// and the full usage and returns kExitUsage (2). args.action is set only after parsing, and plain
// and whenGiven forms leave it empty.
int runCommand(const CliCommand& command, QStringList words, StopSignals& stop,
               const Configuration& configuration) {
    QString error;
    const CommandForm* form = chooseForm(command, words, error);
    Arguments args;
    if (!form || !parseArguments(words, form->options, args, error))
        return usageError(error);
    args.action = form->action;
    return form->run(args, stop, configuration);
}

} // namespace kelvo::cli
