/*
 * Holds the selector texts for the archive kinds. The asterisked entries are the kinds that read
 * only the header.
 */
#include "archive_kind.h"

namespace kelvo {

// A kind's value is its index in this list, so the order must follow the enum.
QStringList archiveKindTexts() {
    return {
        QStringLiteral("Все суточные показания"),
        QStringLiteral("Суточные за текущий месяц"),
        QStringLiteral("Суточные за указанный промежуток"),
        QStringLiteral("* Почасовые за прошедший месяц"),
        QStringLiteral("* Почасовые за текущий месяц"),
        QStringLiteral("Все почасовые показания"),
        QStringLiteral("* Почасовые за указанную дату"),
        QStringLiteral("Данные из карты ZK"),
        QStringLiteral("Суточные с последнего чтения"),
    };
}

} // namespace kelvo
