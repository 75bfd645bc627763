/*
 * Turns a Status into the Russian text and caption the user sees. statusMessage picks a branch by
 * the status code and hands the detail to helpers that switch on the problem: portFailureLine for
 * ports, cardText for the card, and storageText with databaseCause and blocksFileReason for files
 * and databases. A status's subject, place and cause strings mean different things from one
 * problem to the next, such as a path, a driver name or a number. Any problem a helper does not
 * list falls back to the status's own cause text. statusLine and statusText flatten the result to
 * one line.
 */
#include "status_messages.h"

#include <QDir>

#include "card/card_chips.h"
#include "common/regular_file.h"

namespace kelvo {

namespace {

// The words for a port that would not open; empty for a converter that could not be reached.
QString devicePortCause(Problem problem) {
    // An empty result is how portFailureLine tells a device port from a network one.
    switch (problem) {
    case Problem::DeviceMissing:
        return QStringLiteral("устройство не найдено");
    case Problem::AccessDenied:
        return QStringLiteral(
            "нет доступа: добавьте пользователя в группу dialout и войдите снова");
    case Problem::PortBusy:
        return QStringLiteral("порт занят другой программой");
    case Problem::RefusesSettings:
        return QStringLiteral("порт не принимает настройку 2400 бод");
    default:
        return {};
    }
}

// The default keeps this text from ever being empty, so a network failure always has a cause.
QString networkCause(Problem problem) {
    switch (problem) {
    case Problem::ConnectionRefused:
        return QStringLiteral("соединение отвергнуто");
    case Problem::HostNotFound:
        return QStringLiteral("адрес не найден");
    case Problem::ConnectTimedOut:
        return QStringLiteral("нет ответа за 5 с");
    case Problem::NetworkUnreachable:
        return QStringLiteral("сеть недоступна");
    case Problem::ConnectionClosed:
        return QStringLiteral("соединение разорвано");
    case Problem::NoRfc2217:
        return QStringLiteral("сервер не поддерживает RFC 2217");
    default:
        return QStringLiteral("ошибка сети");
    }
}

// A path as the status names it: absolute where the step that failed made it so.
QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// Switches on reason() rather than problem(), the finding beneath the failed step.
QString statusCause(const Status& status) {
    switch (status.reason()) {
    case Problem::NotRegularFile:
        return notRegularFileMessage(shownPath(status.subject()));
    case Problem::FolderInTheWay:
        return QStringLiteral("на месте копии папка");
    case Problem::ControlCharactersInPath:
        return QStringLiteral("в пути управляющие символы");
    case Problem::FolderNotMade:
        return QStringLiteral("не удалось создать папку");
    case Problem::FileBusy:
        return QStringLiteral("файл занят другой программой");
    default:
        return status.cause();
    }
}

namespace {

// cause() holds the number each text quotes. The default serves BlocksTooLarge, the only other
// problem storageText sends here.
QString blocksFileReason(const Status& status) {
    const QString& number = status.cause();
    switch (status.problem()) {
    case Problem::BlocksTooShort:
        return QStringLiteral("файл короче заголовка (%1 байт)").arg(number);
    case Problem::BlocksUnsigned:
        return QStringLiteral("нет подписи KELVOBLK");
    case Problem::BlocksVersionUnknown:
        return QStringLiteral("версия формата %1 не поддерживается").arg(number);
    case Problem::BlocksLengthWrong:
        return QStringLiteral("длина %1 байт не равна 13 + 67·n").arg(number);
    default:
        return QStringLiteral("файл больше %1 байт").arg(number);
    }
}

// Why a database could not be used, where its driver said nothing.
QString databaseCause(const Status& status) {
    // For a missing driver, place() holds the driver's name.
    switch (status.reason()) {
    case Problem::NotRegularFile:
        return QStringLiteral("это не обычный файл");
    case Problem::NoDatabaseDriver:
        return QStringLiteral("нет драйвера %1").arg(status.place());
    case Problem::NoPostgresConnection:
        return QStringLiteral("нет соединения с сервером PostgreSQL");
    case Problem::NoSqliteConnection:
        return QStringLiteral("нет соединения с базой SQLite");
    case Problem::BadTableName:
        return QStringLiteral("неверное имя таблицы");
    case Problem::DatabaseBusy:
        return QStringLiteral("база занята другой программой");
    case Problem::DatabaseReadOnly:
        return QStringLiteral("нет права записи в базу");
    case Problem::DatabaseDiskFull:
        return QStringLiteral("Нет места на диске");
    case Problem::DatabaseDiskFailed:
        return QStringLiteral("ошибка чтения или записи диска");
    default:
        return status.cause();
    }
}

// subject() holds the path for most problems. For the archive and record problems it is quoted
// without separator conversion.
QString storageText(const Status& status) {
    const QString path = shownPath(status.subject());
    switch (status.problem()) {
    case Problem::None:
        break;
    case Problem::NothingToSave:
        return kNothingToSaveMessage;
    case Problem::FileNotWritten:
    case Problem::NameTaken:
        return QStringLiteral("Не удалось записать файл\n%1\n%2").arg(path, statusCause(status));
    case Problem::AllNamesTaken:
        return QStringLiteral("Не удалось записать файл\n%1\nвсе имена заняты").arg(path);
    case Problem::OldFileNotKept:
        return QStringLiteral(
                   "Не удалось сохранить прежний файл\n%1\nкак %2.\nДанные не записаны.\n%3")
            .arg(path, shownPath(status.place()), statusCause(status));
    // The path is named only when the file was found not to be a regular file.
    case Problem::FileNotOpened:
        if (status.reason() == Problem::NotRegularFile)
            return QStringLiteral("%1 %2: это не обычный файл").arg(kOpenFailedMessage, path);
        return kOpenFailedMessage;
    case Problem::NotAnArchive:
        return QStringLiteral("%1 %2: это не файл архива").arg(kOpenFailedMessage, path);
    case Problem::DataFolderNotMade:
        return QStringLiteral("Не удалось создать папку данных %1").arg(path);
    case Problem::SettingsNotWritten:
        return QStringLiteral("Не удалось записать файл настроек\n%1\n%2")
            .arg(path, statusCause(status));
    case Problem::DescriptionNotWritten:
        return QStringLiteral("Не удалось записать описание прибора\n%1\n%2")
            .arg(path, statusCause(status));
    case Problem::DescriptionBusy:
        return QStringLiteral("Описание прибора изменяет другая программа\n%1").arg(path);
    case Problem::NotStoredInDatabase:
        return QStringLiteral("Архив сохранен в файл, но не записан в базу: %1")
            .arg(databaseCause(status));
    case Problem::DatabaseNotOpened:
        return QStringLiteral("Не удалось открыть базу данных %1: %2")
            .arg(path, databaseCause(status));
    case Problem::DatabaseNewer:
        return QStringLiteral("База данных создана более новой версией программы (схема %1)")
            .arg(status.cause());
    case Problem::DatabaseFailed:
        // The database is named wherever the failing step knew it.
        if (status.subject().isEmpty())
            return databaseCause(status);
        return QStringLiteral("Ошибка базы данных %1: %2").arg(path, databaseCause(status));
    case Problem::BadDatabaseAddress:
        return QStringLiteral("Неверный адрес базы данных: %1").arg(status.subject());
    case Problem::PasswordInAddress:
        return kPasswordInUri;
    case Problem::NoStoredRecords:
        return QStringLiteral("В базе нет записей прибора %1 за эти дни").arg(status.subject());
    case Problem::StoredHeaderDamaged:
        return QStringLiteral("В базе поврежден заголовок архива прибора %1").arg(status.subject());
    case Problem::BlocksTooShort:
    case Problem::BlocksUnsigned:
    case Problem::BlocksVersionUnknown:
    case Problem::BlocksLengthWrong:
    case Problem::BlocksTooLarge:
        return QStringLiteral("Неверный файл блоков: %1").arg(blocksFileReason(status));
    default:
        break;
    }
    // An area that still words its failures itself.
    return status.cause();
}

// subject() names the port, folder or file. cause() holds the system's words or a number.
QString cardText(const Status& status) {
    const QString& subject = status.subject();
    switch (status.problem()) {
    case Problem::CardPortMissing:
        return QStringLiteral("Порт %1 не найден").arg(subject);
    case Problem::CardPortDenied:
        return QStringLiteral("Нет доступа к порту %1: доступ дает группа lp").arg(subject);
    case Problem::CardPortFailed:
        return QStringLiteral("Порт %1: %2 (%3)").arg(subject, status.cause(), status.place());
    case Problem::CardFolderMissing:
        return QStringLiteral("Папка карты %1 не найдена").arg(subject);
    case Problem::NotRegularFile:
        return notRegularFileMessage(subject);
    case Problem::CardFileNotOpened:
        return QStringLiteral("Не удается открыть %1: %2").arg(subject, status.cause());
    // The first arg fills %1 and %2, and the second fills %3. A file X of 100 bytes reads "Файл X:
    // 100 байт, а нужно " followed by kCellSize.
    case Problem::CardFileWrongSize:
        return QStringLiteral("Файл %1: %2 байт, а нужно %3")
            .arg(subject, status.cause())
            .arg(kCellSize);
    case Problem::CardFileNotWritten:
        return QStringLiteral("Не удается записать %1: %2").arg(subject, status.cause());
    default:
        return status.cause();
    }
}

} // namespace

// subject() is the name the user gave the port and place() is its device. With name COM3, device
// /dev/ttyS2 and DeviceMissing, the result is "COM3 (/dev/ttyS2): устройство не найдено". With no
// name, or a name equal to the device, only the device is shown. A network problem names the port
// by its name, or by the device when there is no name, and then gives the network cause.
QString portFailureLine(const Status& status) {
    if (status.code() != StatusCode::PortUnavailable)
        return {};
    const QString& name = status.subject();
    const QString& device = status.place();
    const QString cause = devicePortCause(status.problem());
    if (cause.isEmpty())
        return QStringLiteral("Не удалось подключиться к %1: %2")
            .arg(name.isEmpty() ? device : name, networkCause(status.problem()));
    // A port named by its device path needs no second mention of it.
    const QString port =
        name.isEmpty() || name == device ? device : QStringLiteral("%1 (%2)").arg(name, device);
    return QStringLiteral("%1: %2").arg(port, cause);
}

QString keptFileOutputMessage(const QString& path) {
    return QStringLiteral("Файл %1 — файл архива программы, он не будет заменен")
        .arg(shownPath(path));
}

QString sameOutputsMessage(const QString& path) {
    return QStringLiteral("Файлы вывода совпадают: %1").arg(shownPath(path));
}

// The fixed first line comes before the port lines so that scripts can find it. Each port adds one
// line below it.
StatusMessage unavailablePortsMessage(const QList<Status>& ports) {
    if (ports.isEmpty())
        return {};
    QStringList lines{kHardwareError};
    for (const Status& port : ports)
        lines << portFailureLine(port);
    return {lines.join(QLatin1Char('\n')), kHardwareCaption};
}

// Ok and Cancelled give an empty message, which callers treat as nothing to show.
StatusMessage statusMessage(const Status& status) {
    switch (status.code()) {
    case StatusCode::Ok:
    case StatusCode::Cancelled:
        return {};
    case StatusCode::PortUnavailable:
        return unavailablePortsMessage({status});
    // LineFlooded and ConnectionClosed have their own words. Any other problem of a lost port is
    // reported as a device that was unplugged.
    case StatusCode::PortLost:
        if (status.problem() == Problem::LineFlooded)
            return {QStringLiteral("Линия переполнена данными: %1").arg(status.subject()),
                    kConnectionCaption};
        return {(status.problem() == Problem::ConnectionClosed
                     ? QStringLiteral("Связь с портом %1 потеряна: соединение разорвано.")
                     : QStringLiteral("Связь с портом %1 потеряна: устройство отключено."))
                    .arg(status.subject()),
                kConnectionCaption};
    // No answer from the meter has one fixed message, whatever its problem.
    case StatusCode::NoAnswer:
        return {kConnectionMessage, kConnectionCaption};
    case StatusCode::CardUnavailable:
    case StatusCode::CardFailed:
        return {cardText(status), QString()};
    // This branch is chosen by step(), not problem(). When the database step failed, storageText's
    // words are wrapped in a text saying the file was still saved.
    case StatusCode::StorageFailed:
        if (status.step() == Problem::NotStoredInDatabase)
            return {QStringLiteral("Архив сохранен в файл, но не записан в базу: %1")
                        .arg(storageText(status)),
                    kStorageErrorCaption};
        return {storageText(status), kStorageErrorCaption};
    }
    // Reached only for a code the switch does not list.
    return {};
}

namespace {

// Each line break becomes a single space, so the number of characters stays the same.
QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

// The caption is dropped when it is empty or is the hardware caption, which adds nothing. A meter
// that does not answer reads "Ошибка соединения: Проверьте надежность соединения кабеля RS-232 …".
QString statusLine(const Status& status) {
    const StatusMessage message = statusMessage(status);
    return oneLine(message.caption.isEmpty() || message.caption == kHardwareCaption
                       ? message.text
                       : message.caption + QStringLiteral(": ") + message.text);
}

// Never includes the caption.
QString statusText(const Status& status) {
    return oneLine(statusMessage(status).text);
}

} // namespace kelvo
