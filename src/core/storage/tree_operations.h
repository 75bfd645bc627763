#pragma once

#include <QString>

namespace kelvo {

// The record operations of the tree's context menu. The window asks and reports; these texts
// are shared with it.
inline const QString kDeleteQuestion =
    QStringLiteral("Действительно желаете удалить\nвыбранную запись");
inline const QString kDeleteQuestionCaption = QStringLiteral("Удалить?");
inline const QString kDeleteFailedMessage = QStringLiteral("Невозможно удалить запись!");
inline const QString kRecordErrorCaption = QStringLiteral("Ошибка!");
inline const QString kCopyDoneMessage = QStringLiteral("Запись скопирована на диск A:");
inline const QString kCopyDoneCaption = QStringLiteral("Удачно!");
inline const QString kCopyFailedMessage = QStringLiteral("Невозможно скопировать запись!");

// Deletes the data file and the raw blocks beside it: the meter's description and any backup
// stay. False when the data file is still there.
bool deleteDataFile(const QString& dataFolder, const QString& fileName);

// Copies the data file, and the raw blocks beside it, to `targetFolder` under their own names,
// replacing files of those names there (a data file without blocks removes blocks of its name
// there); a failed copy leaves such a file as it was.
bool copyDataFile(const QString& dataFolder, const QString& fileName, const QString& targetFolder);

} // namespace kelvo
