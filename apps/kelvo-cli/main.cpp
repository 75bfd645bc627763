// kelvo-cli: the program without windows. Data on stdout, messages on stderr; exit 0 success,
// 1 failure, 2 wrong usage, 130 interrupted.
#include <csignal>
#include <cstdio>

#include <memory>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QCoreApplication>

#include "cli_arguments.h"
#include "cli_commands.h"
#include "cli_output.h"
#include "cli_usage.h"
#include "configuration.h"

using namespace kelvo::cli;

namespace {

// Charts and reports are drawn; so is the current readings report that "current" may write.
bool commandDraws(int argc, char** argv) {
    const CliCommand* command = argc < 2 ? nullptr : findCommand(QString::fromLocal8Bit(argv[1]));
    if (!command || command->drawing == Drawing::Never)
        return false;
    if (command->drawing == Drawing::Always)
        return true;
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--pdf"))
            return true;
    }
    return false;
}

QtMessageHandler qtDefaultMessages = nullptr;

// Without a login session (a service, a root shell) Qt's drawing notes on stderr that it
// made a runtime folder of its own. The command's stderr carries its messages and the path it
// wrote: that note is not one of them.
void dropRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qtDefaultMessages(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    // A reader that went away (a pipe into "head") must not kill a read before it saves:
    // the failed output is reported when the command ends.
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit makes a write fail, which is reported, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Help and the version need no application object, no settings and no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> answered = answerHelpOrVersion(arguments))
        return *answered;
    kelvo::StopSignals stopSignals;
    // A command that draws needs the GUI's application object, on a platform that needs no
    // display; the others stay on the plain one.
    const bool draws = commandDraws(argc, argv);
    if (draws) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtDefaultMessages = qInstallMessageHandler(dropRuntimeFolderNote);
    }
    const std::unique_ptr<QCoreApplication> app =
        draws ? std::make_unique<QApplication>(argc, argv)
              : std::make_unique<QCoreApplication>(argc, argv);
    // The ports and the database the user chose in the windows' settings count here too.
    const kelvo::Configuration configuration = kelvo::readConfiguration();
    // The defaults serve instead; the user is told once, before the command's own output.
    if (!configuration.settingsProblem.isEmpty())
        printLine(configuration.settingsProblem);
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty())
        return usageError(QStringLiteral("не указана команда"));
    const QString name = words.takeFirst();
    const CliCommand* command = findCommand(name);
    if (!command)
        return usageError(QStringLiteral("неизвестная команда %1").arg(name));
    return finishOutput(runCommand(*command, words, stopSignals, configuration));
}
