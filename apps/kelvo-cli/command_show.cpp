#include <cstdio>

#include "commands.h"
#include "header_lines.h"
#include "record_lines.h"
#include "storage/data_file_io.h"

namespace kelvo::cli {

int runShow(const QStringList& words) {
    Arguments args;
    QString error;
    if (!parseArguments(words, {{QStringLiteral("header"), false}}, args, error))
        return usageError(error);
    if (args.positional.size() != 1)
        return usageError(args.positional.isEmpty()
                              ? QStringLiteral("не указан файл")
                              : QStringLiteral("лишний аргумент %1").arg(args.positional[1]));
    StoredArchive archive;
    if (!loadArchive(args.positional.first(), archive, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return kExitFailure;
    }
    if (args.has(QStringLiteral("header"))) {
        printHeader(archive.header);
    } else {
        std::printf("%s\n", kRecordColumns);
        printRecords(archive.records);
    }
    return kExitOk;
}

} // namespace kelvo::cli
