#pragma once

#include <QList>
#include <QString>

#include "common/status.h"

namespace kelvo {

// Caption of the hardware message boxes.
inline const QString kHardwareCaption = QStringLiteral("!!!");
// The first line of every hardware message; scripts look for it.
inline const QString kHardwareError = QStringLiteral("Аппаратная ошибка!");

// The message shown when the meter does not answer, and its caption.
inline const QString kConnectionMessage =
    QStringLiteral("Проверьте надежность соединения\nкабеля RS-232 с прибором и корректность\n"
                   "установки номера COM порта в пункте\nменю 'Порт'");
inline const QString kConnectionCaption = QStringLiteral("Ошибка соединения");

inline const QString kNothingToSaveMessage = QStringLiteral("Нет данных для сохранения");
inline const QString kOpenFailedMessage = QStringLiteral("Ошибка при открытии файла");
inline const QString kStorageErrorCaption = QStringLiteral("Ошибка.");
inline const QString kPasswordInUri =
    QStringLiteral("Пароль в адресе базы не допускается: используйте ~/.pgpass");

// What the user is told about a status: the text and its caption. Empty for Ok and Cancelled.
struct StatusMessage {
    QString text;
    QString caption;
    bool isEmpty() const { return text.isEmpty(); }
};

// The one place a status becomes text: the windows show it as a message box.
StatusMessage statusMessage(const Status& status);

// The same message on one line, as a log or a report's column holds it: the caption first
// where it says something the text does not, the text's lines joined by spaces.
QString statusLine(const Status& status);
// The message's text alone on one line.
QString statusText(const Status& status);

// Why a file could not be written or kept, without saying which: the program's own finding
// ("Не обычный файл: PATH") or the system's words. For a caller that names the file itself.
QString statusCause(const Status& status);

// Why a port would not open (a PortUnavailable status): "COM3 (/dev/ttyS2): устройство не
// найдено", the port as the user named it and the device it stands for. Empty for any other
// status.
QString portFailureLine(const Status& status);

// An output named over a file the program keeps (storage/kept_files.h), refused before
// anything is written.
QString keptFileOutputMessage(const QString& path);
// Two outputs of one command that lead to one file; `path` is the second as it was named.
QString sameOutputsMessage(const QString& path);

// One hardware message for the ports that would not open (PortUnavailable statuses): its first
// line, then one line per port. Empty for no port.
StatusMessage unavailablePortsMessage(const QList<Status>& ports);

} // namespace kelvo
