/*
 * Decides whether an existing regular file belongs to the program and must not be overwritten by
 * an output, and whether two names lead to one output file. isKeptFile tries the cheap checks
 * first: the name pattern, then whether the path is the settings file or its backup. Only after
 * those does it open the file to look at its first bytes or ask the data-file test.
 */
#include "kept_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/regular_file.h"
#include "data_file_io.h"
#include "user_settings.h"

namespace kelvo {
namespace {

constexpr qsizetype kLeadSize = 16;

// False when either name cannot be stat'ed, so a missing file never counts as the same as
// anything.
bool sameInode(const QString& first, const QString& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Descriptions and config.kvc carry no mark of their own; their backups take the base name.
bool hasKeptName(const QString& name) {
    // Anchored at both ends, so names such as "12a.info" or "config.kvc.old" do not match.
    static const QRegularExpression keptName(QStringLiteral(
        "^(?:[0-9]+\\.info|config\\.kvc|(?:[0-9]+|[0-9]+\\.info|config|config\\.kvc)\\.BAK)$"));
    return keptName.match(name).hasMatch();
}

// The settings file itself is matched by inode. Its backup is matched by name, but only in the
// settings file's own folder, also compared by inode. For "user.conf", both "user.conf.BAK" and
// "user.BAK" match.
bool isSettingsFile(const QString& path) {
    const QFileInfo settings(userSettingsFile());
    if (sameInode(path, settings.filePath()))
        return true;
    const QFileInfo candidate(path);
    if (!sameInode(candidate.absolutePath(), settings.absolutePath()))
        return false;
    const QString name = candidate.fileName();
    return name == settings.fileName() + QStringLiteral(".BAK") ||
           name == settings.completeBaseName() + QStringLiteral(".BAK");
}

bool hasKeptMark(const QString& path) {
    QFile file;
    if (openRegularFile(path, file) != RegularFileOpen::Opened)
        return false;
    const QByteArray lead = file.read(kLeadSize);
    file.close();
    // A file shorter than 16 bytes cannot equal the SQLite lead, whose literal keeps its closing
    // zero byte.
    if (lead.startsWith("KELVOBLK") || lead == QByteArrayLiteral("SQLite format 3\0"))
        return true;
    // Files with neither mark are left to isDataFile.
    return isDataFile(path);
}

// The place a name leads to when nothing is there yet: its folder as the system resolves it.
QString placeOf(const QString& path) {
    // A folder that does not exist has an empty canonical path, so the cleaned absolute folder
    // stands in. Then "a/../b/x" and "b/x" still compare equal.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + QLatin1Char('/') +
           info.fileName();
}

} // namespace

// stat, not lstat: a symbolic link to a kept file is judged as its target, and a link that leads
// nowhere is none.
bool isKeptFile(const QString& path) {
    struct stat target {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &target) != 0 ||
        !S_ISREG(target.st_mode))
        return false;
    return hasKeptName(QFileInfo(path).fileName()) || isSettingsFile(path) || hasKeptMark(path);
}

bool sameOutputFile(const QString& first, const QString& second) {
    // The inode covers names that already exist. The name comparison covers a target not made yet,
    // with each folder resolved through links where it exists.
    return sameInode(first, second) || placeOf(first) == placeOf(second);
}

} // namespace kelvo
