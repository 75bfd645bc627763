// kelvo-cli: the program without windows. Data on stdout, messages on stderr; exit 0 success,
// 1 failure, 2 wrong usage, 130 interrupted.
#include <QCoreApplication>

#include "cli_arguments.h"
#include "commands.h"

using namespace kelvo::cli;

int main(int argc, char** argv) {
    kelvo::StopSignals stopSignals;
    QCoreApplication app(argc, argv);
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty())
        return usageError(QStringLiteral("не указана команда"));
    const QString command = words.takeFirst();
    if (command == QLatin1String("dump"))
        return runDump(words, stopSignals);
    if (command == QLatin1String("read"))
        return runRead(words, stopSignals);
    if (command == QLatin1String("current"))
        return runCurrent(words, stopSignals);
    if (command == QLatin1String("search"))
        return runSearch(words, stopSignals);
    if (command == QLatin1String("show"))
        return runShow(words);
    if (command == QLatin1String("tree"))
        return runTree(words);
    if (command == QLatin1String("describe"))
        return runDescribe(words);
    return usageError(QStringLiteral("неизвестная команда %1").arg(command));
}
