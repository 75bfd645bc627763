/*
 * Lists the data folder's archive tree. Each meter's line is followed by its files, indented two
 * spaces, with a tab before each file name. The folder must be a directory that can be read and
 * searched. Entries the scan refused are reported before the listing, and the command still exits
 * 0.
 */
#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cli_output.h"
#include "commands.h"
#include "messages/status_messages.h"
#include "storage/archive_tree.h"
#include "storage/data_folder.h"

namespace kelvo::cli {

int runTree(const Arguments& args, StopSignals& /*stop*/, const Configuration& /*configuration*/) {
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    const QString folder = resolveDataFolder(args.value(QStringLiteral("data-dir")));
    // The path is shown with native separators and escaped, so odd characters cannot break the
    // message line.
    const QString shown = escapedText(QDir::toNativeSeparators(folder));
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "Нет папки данных %s\n", qPrintable(shown));
        return kExitFailure;
    }
    // A folder that cannot be listed would look like an empty one.
    if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0) {
        std::fprintf(stderr, "Нет доступа к папке данных: %s\n", qPrintable(shown));
        return kExitFailure;
    }
    QList<Status> refused;
    // The refused entries are only reported; the scan still returns what it could read.
    const ArchiveTree tree = scanArchiveTree(folder, &refused);
    for (const Status& entry : refused)
        printLine(statusMessage(entry).text);
    for (const TreeMeterNode& meter : tree.meters()) {
        // Meter and file texts are escaped so that each entry stays on its own line.
        std::printf("%s\n", qPrintable(escapedText(meter.text)));
        for (const TreeFileNode& file : meter.files)
            std::printf("  %s\t%s\n", qPrintable(escapedText(file.text)),
                        qPrintable(escapedText(file.fileName)));
    }
    return kExitOk;
}

} // namespace kelvo::cli
