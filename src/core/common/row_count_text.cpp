#include "row_count_text.h"

namespace kelvo {

QString rowCountText(RowsCame how, qsizetype count) {
    const qsizetype lastTwo = count % 100;
    const qsizetype last = count % 10;
    // 1, 21, 101 take the singular; 2-4, 22-24 the few-form; 11-14 and the rest the many-form.
    const bool one = last == 1 && lastTwo != 11;
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    const QString verb =
        how == RowsCame::Read ? QStringLiteral("Считан") : QStringLiteral("Загружен");
    const QString noun = one   ? QStringLiteral("строка")
                         : few ? QStringLiteral("строки")
                               : QStringLiteral("строк");
    return QStringLiteral("%1%2 %3 %4")
        .arg(verb, one ? QStringLiteral("а") : QStringLiteral("о"))
        .arg(count)
        .arg(noun);
}

} // namespace kelvo
