// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_list.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include "common/control_characters.h"
#include "common/regular_file.h"

namespace kelvo {
namespace {

// Four columns, in order port, kind, meter and note; a fifth tab-separated field makes the line an
// error rather than being dropped.
constexpr int kColumns = 4;
// Meter numbers are kept in a 32-bit field; the ones in use are far below this.
constexpr int kHighestMeterNumber = 99999999;
// A list of thousands of meters is a few hundred kilobytes; anything far larger is no list.
constexpr qint64 kLargestListBytes = 16 * 1024 * 1024;

// Matching is exact on the trimmed text, so "05" or "+5" is refused. An empty kind column means
// since-last, and so does a row with no tab at all, because the caller then gets an empty string
// from fields.value(1).
std::optional<CollectKind> kindFromText(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("since-last"))
        return CollectKind::SinceLast;
    if (text == QLatin1String("0"))
        return CollectKind::AllDaily;
    if (text == QLatin1String("5"))
        return CollectKind::AllHourly;
    return std::nullopt;
}

// The problem of one line's fields, or empty when it is a meter line.
QString parseFields(const QStringList& fields, CollectLine& line) {
    // Fewer than four fields is allowed: QStringList::value gives an empty string past the end, so
    // a row holding only "COM3" becomes since-last with no meter and no note.
    if (fields.size() > kColumns)
        return QStringLiteral("больше %1 столбцов").arg(kColumns);
    line.port = fields.value(0).trimmed();
    if (line.port.isEmpty())
        return QStringLiteral("не указан порт");
    const std::optional<CollectKind> kind = kindFromText(fields.value(1).trimmed());
    if (!kind)
        return QStringLiteral("вид должен быть since-last, 0 или 5, а не «%1»")
            .arg(fields.value(1).trimmed());
    line.kind = *kind;
    // The meter column is optional, and an empty one leaves meterNumber unset. The range check
    // refuses a negative number such as "-1", which toInt accepts. It also refuses 100000000,
    // which fits in an int but is above kHighestMeterNumber.
    const QString meter = fields.value(2).trimmed();
    if (!meter.isEmpty()) {
        bool ok = false;
        const int number = meter.toInt(&ok);
        if (!ok || number < 0 || number > kHighestMeterNumber)
            return QStringLiteral("номер прибора «%1» не число").arg(meter);
        line.meterNumber = number;
    }
    // The note is kept exactly as written, untrimmed, unlike the port, kind and meter.
    line.note = fields.value(3);
    return {};
}

} // namespace

// The inverse of kindFromText. Since-last is written in full rather than left empty. Any value
// outside the three enumerators also falls past the switch to since-last.
QString collectKindText(CollectKind kind) {
    switch (kind) {
    case CollectKind::AllDaily:
        return QStringLiteral("0");
    case CollectKind::AllHourly:
        return QStringLiteral("5");
    case CollectKind::SinceLast:
        break;
    }
    return QStringLiteral("since-last");
}

CollectList parseCollectList(const QByteArray& text) {
    CollectList list;
    // hasError reports an invalid byte anywhere in the input, so the whole list is refused instead
    // of replacement characters reaching a port name.
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString decoded = decode(text);
    if (decode.hasError()) {
        list.error = QStringLiteral("список не в кодировке UTF-8");
        return list;
    }
    // Splitting on LF and then chopping one CR handles both LF and CRLF files. The empty piece
    // after a final newline is skipped as a blank row.
    const QStringList rows = decoded.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        // Blank and comment rows are tested after trimming, so "  # x" is a comment. They are
        // still counted by i, so lineNumber matches an editor's numbering.
        if (row.trimmed().isEmpty() || row.trimmed().startsWith(QLatin1Char('#')))
            continue;
        CollectLine line;
        line.lineNumber = int(i + 1);
        // Tabs are the separators, so they are removed by the split and join before the
        // control-character test. Any other control character fails the line, including a CR left
        // inside a row such as "a\r\rb".
        QString problem = hasControlCharacters(row.split(QLatin1Char('\t')).join(QString()))
                              ? QStringLiteral("управляющие символы")
                              : parseFields(row.split(QLatin1Char('\t')), line);
        // All or nothing: at the first bad line, the lines already gathered are cleared, so a list
        // that fails never yields part of its meters. For example, an error on row 7 gives "строка
        // 7 списка: …".
        if (!problem.isEmpty()) {
            list.lines.clear();
            list.error = QStringLiteral("строка %1 списка: %2").arg(line.lineNumber).arg(problem);
            return list;
        }
        list.lines.push_back(line);
    }
    return list;
}

// The size check uses the size that openRegularFile reports, before anything is read. The read
// must then return exactly that many bytes, so a file that shrank or grew after it was opened is
// refused.
bool readCollectFile(const QString& path, QByteArray& bytes, QString& error) {
    QFile file;
    QString cause;
    qint64 size = 0;
    switch (openRegularFile(path, file, &cause, &size)) {
    case RegularFileOpen::Opened:
        break;
    case RegularFileOpen::Missing:
        error = QStringLiteral("нет файла %1").arg(path);
        return false;
    case RegularFileOpen::NotRegular:
        error = notRegularFileMessage(path);
        return false;
    case RegularFileOpen::Failed:
        error = QStringLiteral("не удалось открыть %1: %2").arg(path, cause);
        return false;
    }
    if (size > kLargestListBytes) {
        error = QStringLiteral("файл %1 слишком велик").arg(path);
        return false;
    }
    // Asking for one byte over the limit means a file that grew past the limit returns more than
    // `size` bytes and fails the comparison below.
    bytes = file.read(kLargestListBytes + 1);
    if (bytes.size() != size) {
        error = QStringLiteral("не удалось прочитать %1").arg(path);
        return false;
    }
    return true;
}

QByteArray collectListText(const std::vector<CollectLine>& lines) {
    // Every control character in a field becomes a space, one QChar at a time, tabs and line
    // breaks included. A note holding a tab therefore cannot add a fifth column that
    // parseCollectList would reject. The kind and meter need no such step: they are fixed words or
    // digits.
    const auto field = [](QString text) {
        for (QChar& c : text) {
            if (hasControlCharacters(QString(c)))
                c = QLatin1Char(' ');
        }
        return text;
    };
    QString text;
    for (const CollectLine& line : lines) {
        // The meter column is left empty when no meter is set, which kindFromText's caller reads
        // back as no meter.
        const QString meter = line.meterNumber ? QString::number(*line.meterNumber) : QString();
        text +=
            QStringList{field(line.port), collectKindText(line.kind), meter, field(line.note)}.join(
                QLatin1Char('\t')) +
            QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace kelvo
