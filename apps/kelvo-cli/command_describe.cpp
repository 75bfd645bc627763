#include <cstdio>

#include <QDir>
#include <QRegularExpression>

#include "commands.h"
#include "storage/data_folder.h"
#include "storage/device_description.h"

namespace kelvo::cli {
namespace {

// A meter number as the tree writes it: decimal digits without a leading zero.
bool isMeterNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^(0|[1-9][0-9]*)$"));
    bool fits = false;
    text.toInt(&fits);
    return fits && digits.match(text).hasMatch();
}

} // namespace

int runDescribe(const QStringList& words) {
    Arguments args;
    QString error;
    const QList<OptionSpec> options{
        {QStringLiteral("address")}, {QStringLiteral("owner")}, {QStringLiteral("data-dir")}};
    if (!parseArguments(words, options, args, error))
        return usageError(error);
    if (args.positional.size() != 1)
        return usageError(args.positional.isEmpty()
                              ? QStringLiteral("не указан номер прибора")
                              : QStringLiteral("лишний аргумент %1").arg(args.positional[1]));
    const QString number = args.positional.first();
    if (!isMeterNumber(number))
        return usageError(QStringLiteral("номер прибора %1 задан неверно").arg(number));

    const QString folder = resolveDataFolder(args.value(QStringLiteral("data-dir")));
    const QString path = QDir(folder).filePath(descriptionFileName(number));
    DeviceDescription description;
    readDescription(path, description);
    const bool newAddress = args.has(QStringLiteral("address"));
    const bool newOwner = args.has(QStringLiteral("owner"));
    if (newAddress || newOwner) {
        const DescriptionFit fit = setDescriptionTexts(
            description,
            newAddress ? args.value(QStringLiteral("address")) : descriptionAddress(description),
            newOwner ? args.value(QStringLiteral("owner")) : descriptionOwner(description));
        if (const QString warning = descriptionFitWarning(fit); !warning.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(warning));
        if (!makeDataFolder(folder) || !writeDescription(path, description, error)) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(error.isEmpty() ? QStringLiteral("Не удалось создать папку "
                                                                     "данных %1")
                                                          .arg(QDir::toNativeSeparators(folder))
                                                    : error));
            return kExitFailure;
        }
    }
    std::printf("address\t%s\n", qPrintable(descriptionAddress(description)));
    std::printf("owner\t%s\n", qPrintable(descriptionOwner(description)));
    return kExitOk;
}

} // namespace kelvo::cli
