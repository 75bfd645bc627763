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
        return fileArgumentError(args);
    if (args.has(QStringLiteral("header"))) {
        MeterHeader header;
        if (!loadArchiveHeader(args.positional.first(), header, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return kExitFailure;
        }
        printHeader(header);
        return kExitOk;
    }
    StoredArchive archive;
    if (!loadArchive(args.positional.first(), archive, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return kExitFailure;
    }
    std::printf("%s\n", kRecordColumns);
    printRecords(archive.records);
    return kExitOk;
}

} // namespace kelvo::cli
