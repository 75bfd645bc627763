#pragma once

#include <QFile>
#include <QString>

namespace kelvo {

// "Не обычный файл: PATH": what a folder, a pipe or a device under the name of a file the
// program reads is told as.
QString notRegularFileMessage(const QString& path);

enum class RegularFileOpen {
    Opened,
    Missing,    // nothing under the name
    NotRegular, // a folder, a FIFO, a device or a socket: never opened or read
    Failed,     // there, but it would not open (permissions)
};

// Opens `path` for reading only when it is a regular file (a link to one included). A FIFO
// with no writer would block the open and a device would never end a read, so the type is
// looked at before the open, the open never waits, and the file opened is looked at again in
// case the name changed in between. Unbuffered: callers read whole pieces. `file` is open only
// for Opened, and `size` (when given) then gets its size; `cause` gets the system's words for
// Failed.
RegularFileOpen openRegularFile(const QString& path, QFile& file, QString* cause = nullptr,
                                qint64* size = nullptr);

} // namespace kelvo
