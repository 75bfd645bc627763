/*
 * Builds a Russian status line whose verb and noun agree with the row count.
 */
#include "row_count_text.h"

#include "count_text.h"

namespace kelvo {

QString rowCountText(RowsCame how, qsizetype count) {
    const QString verb =
        how == RowsCame::Read ? QStringLiteral("Считан") : QStringLiteral("Загружен");
    // The verb's ending follows the count: "Считан" becomes "Считана" or "Считано".
    const QString ending =
        countNoun(count, QStringLiteral("а"), QStringLiteral("о"), QStringLiteral("о"));
    return QStringLiteral("%1%2 %3").arg(verb, ending,
                                         countText(count, QStringLiteral("строка"),
                                                   QStringLiteral("строки"),
                                                   QStringLiteral("строк")));
}

} // namespace kelvo
