#pragma once

#include <QString>

namespace kelvo {

// The message shown when the meter does not answer, and its caption.
inline const QString kConnectionMessage =
    QStringLiteral("Проверьте надежность соединения\nкабеля RS-232 с прибором и корректность\n"
                   "установки ноиера COM порта в пункте\nменю 'Порт'");
inline const QString kConnectionCaption = QStringLiteral("Ошибка соединения");

} // namespace kelvo
