// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_and_version.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QStringList>

#include "common/program_version.h"

namespace kelvo {
namespace {

const char* const kHelpText =
    "Использование: kelvo-archive [dump | ФАЙЛ]\n"
    "Архив показаний KELVO-3: чтение, хранение, просмотр и печать архивов\n"
    "теплосчетчиков KELVO-3.\n"
    "\n"
    "  dump           показать рядом с главным окном дамп памяти архивов прибора\n"
    "  ФАЙЛ           открыть файл данных (*.kvd)\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  --version      показать версию программы и выйти\n"
    "\n"
    "Команды без окон: kelvo-cli --help. Подробно: man kelvo-archive.\n";

} // namespace

std::optional<int> answerHelpOrVersion(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Qt's own options (-platform NAME, -style NAME) are single-dash words: read as long
    // options they are merely unknown here, and never taken for -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("dump"), QString());
    parser.addPositionalArgument(QStringLiteral("ФАЙЛ"), QString());
    // Anything the parser does not know stays the windows' to take, as it always was.
    parser.parse(arguments);
    QString text;
    if (parser.isSet(help))
        text = QString::fromUtf8(kHelpText);
    else if (parser.isSet(version))
        text = QStringLiteral("kelvo-archive %1\n").arg(programVersion());
    else
        return std::nullopt;
    std::fputs(qPrintable(text), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace kelvo
