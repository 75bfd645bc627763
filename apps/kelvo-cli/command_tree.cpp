#include <cstdio>

#include <QDir>
#include <QFileInfo>

#include "commands.h"
#include "storage/archive_tree.h"
#include "storage/data_folder.h"

namespace kelvo::cli {

int runTree(const QStringList& words) {
    Arguments args;
    QString error;
    if (!parseArguments(words, {{QStringLiteral("data-dir")}}, args, error))
        return usageError(error);
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    const QString folder = resolveDataFolder(args.value(QStringLiteral("data-dir")));
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "Нет папки данных %s\n", qPrintable(QDir::toNativeSeparators(folder)));
        return kExitFailure;
    }
    const ArchiveTree tree = scanArchiveTree(folder);
    for (const TreeMeterNode& meter : tree.meters()) {
        std::printf("%s\n", qPrintable(meter.text));
        for (const TreeFileNode& file : meter.files)
            std::printf("  %s\t%s\n", qPrintable(file.text), qPrintable(file.fileName));
    }
    return kExitOk;
}

} // namespace kelvo::cli
