/*
 * Shows the address and owner text kept for one meter number in the data folder, and sets them
 * first when --address or --owner is given. The number and both texts are checked before any file
 * is touched. On an update the folder is made and updateDescription gets a null pointer for each
 * text not given. Otherwise the description is only read. Either way the two texts end up as
 * escaped, tab-separated lines on stdout.
 */
#include <cstdio>

#include <QDir>
#include <QRegularExpression>

#include "cli_output.h"
#include "commands.h"
#include "common/control_characters.h"
#include "messages/status_messages.h"
#include "storage/data_folder.h"
#include "storage/device_description.h"

namespace kelvo::cli {
namespace {

// A meter number as the tree writes it: decimal digits without a leading zero.
bool isMeterNumber(const QString& text) {
    // The pattern turns away a sign, spaces and leading zeros, and toInt turns away what does not
    // fit an int. For example "007" fails the pattern, while "3000000000" matches it but fails
    // toInt.
    static const QRegularExpression digits(QStringLiteral("^(0|[1-9][0-9]*)$"));
    bool fits = false;
    text.toInt(&fits);
    return fits && digits.match(text).hasMatch();
}

} // namespace

int runDescribe(const Arguments& args, StopSignals& /*stop*/,
                const Configuration& /*configuration*/) {
    if (args.positional.size() != 1)
        return usageError(args.positional.isEmpty()
                              ? QStringLiteral("не указан номер прибора")
                              : QStringLiteral("лишний аргумент %1").arg(args.positional[1]));
    const QString number = args.positional.first();
    if (!isMeterNumber(number))
        return usageError(QStringLiteral("номер прибора %1 задан неверно").arg(number));

    // Whether an option is present, not what it holds, decides an update, so an empty --address
    // still counts as a new address.
    const bool newAddress = args.has(QStringLiteral("address"));
    const bool newOwner = args.has(QStringLiteral("owner"));
    const QString address = args.value(QStringLiteral("address"));
    const QString owner = args.value(QStringLiteral("owner"));
    // A description is one line per text: a tab or a line break would not come back as typed.
    if (hasControlCharacters(address) || hasControlCharacters(owner))
        return usageError(QStringLiteral("Текст содержит управляющие символы"));

    const QString folder = resolveDataFolder(args.value(QStringLiteral("data-dir")));
    const QString path = QDir(folder).filePath(descriptionFileName(number));
    DeviceDescription description;
    if (newAddress || newOwner) {
        if (const Status made = makeDataFolder(folder); !made.ok()) {
            printLine(statusMessage(made).text);
            return kExitFailure;
        }
        DescriptionFit fit;
        const Status updated = updateDescription(path, newAddress ? &address : nullptr,
                                                 newOwner ? &owner : nullptr, description, fit);
        if (!updated.ok()) {
            printMessage(statusMessage(updated).text);
            return kExitFailure;
        }
        // The fit warning goes to stderr and does not change the exit code; the texts are still
        // printed.
        if (const QString warning = descriptionFitWarning(fit); !warning.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(warning));
    } else if (QString refusal;
               !readDescription(path, description, &refusal) && !refusal.isEmpty()) {
        printLine(refusal);
        return kExitFailure;
    }
    // Texts are escaped so that whatever the file holds cannot split or break the two output
    // lines.
    std::printf("address\t%s\n", qPrintable(escapedText(descriptionAddress(description))));
    std::printf("owner\t%s\n", qPrintable(escapedText(descriptionOwner(description))));
    return kExitOk;
}

} // namespace kelvo::cli
