// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_report.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStringList>

namespace kelvo {
namespace {

// The first report line is prefix, path, mark, hex. The reader finds the mark with lastIndexOf, so
// a path that itself contains " sha256: " still splits at the last occurrence.
const QString kListPrefix = QStringLiteral("# список: ");
const QString kShaMark = QStringLiteral(" sha256: ");
// There are twelve headings. On reading back, the header row must equal these joined by tabs, and
// every data row must have exactly this many fields.
const QStringList kColumns{
    QStringLiteral("строка"), QStringLiteral("порт"),      QStringLiteral("прибор"),
    QStringLiteral("вид"),    QStringLiteral("состояние"), QStringLiteral("записей"),
    QStringLiteral("блоков"), QStringLiteral("попыток"),   QStringLiteral("секунд"),
    QStringLiteral("файл"),   QStringLiteral("сообщение"), QStringLiteral("примечание")};
// Where rowFields puts each field, for reading a report back.
enum ReportColumn {
    // These are positions in rowFields' order: 0 is the line number, 1 the port, 2 the meter, 3
    // the kind, then state, records, blocks, attempts, seconds, file and message from 4 on.
    // Reordering rowFields or kColumns means changing these values too.
    MeterColumn = 2,
    StateColumn = 4,
    RecordsColumn,
    BlocksColumn,
    AttemptsColumn,
    SecondsColumn,
    FileColumn,
    MessageColumn,
};

// A field never breaks its row nor adds a column.
QString field(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// The meter comes from the outcome, not from the list line. Seconds are printed with one decimal,
// so 12.345 becomes "12.3". The numbers and the fixed kind and state words need no field()
// cleaning.
QStringList rowFields(const CollectRow& row) {
    const CollectOutcome& o = row.outcome;
    return {QString::number(row.line.lineNumber),
            field(row.line.port),
            o.meterNumber ? QString::number(*o.meterNumber) : QString(),
            collectKindText(row.line.kind),
            collectStateText(o.state),
            QString::number(o.records),
            QString::number(o.blocks),
            QString::number(o.attempts),
            QString::number(o.seconds, 'f', 1),
            field(o.file),
            field(o.message),
            field(row.line.note)};
}

// How a line that a report names as read went, from its row.
CollectOutcome readOutcome(const QStringList& fields) {
    // The state is set to Read without checking, because parseCollectReport calls this only for
    // rows whose state word is "прочитано". An empty meter fails toInt and leaves meterNumber
    // unset. The counts are parsed without a check, so a non-number becomes 0.
    CollectOutcome o;
    o.state = CollectState::Read;
    bool isNumber = false;
    const int meter = fields[MeterColumn].toInt(&isNumber);
    if (isNumber)
        o.meterNumber = meter;
    o.records = fields[RecordsColumn].toInt();
    o.blocks = fields[BlocksColumn].toInt();
    o.attempts = fields[AttemptsColumn].toInt();
    o.seconds = fields[SecondsColumn].toDouble();
    o.file = fields[FileColumn];
    o.message = fields[MessageColumn];
    return o;
}

QString html(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

// Waiting and Running are the only states not yet ended.
bool collectStateEnded(CollectState state) {
    return state != CollectState::Waiting && state != CollectState::Running;
}

// Running shares the interrupted word, so a row still running when a report is written reads as
// interrupted. Waiting, and any value outside the enum, fall through to "пропущено".
QString collectStateText(CollectState state) {
    switch (state) {
    case CollectState::Read:
        return QStringLiteral("прочитано");
    case CollectState::Failed:
        return QStringLiteral("ошибка");
    case CollectState::Interrupted:
    case CollectState::Running:
        return QStringLiteral("прервано");
    case CollectState::Waiting:
        break;
    }
    return QStringLiteral("пропущено");
}

QByteArray collectReportTsv(const QString& listPath, const QString& listSha256,
                            const std::vector<CollectRow>& rows) {
    // The path goes through field() so it cannot break the first line. The hash is hexadecimal and
    // needs no cleaning.
    QString text = kListPrefix + field(listPath) + kShaMark + listSha256 + QLatin1Char('\n');
    text += kColumns.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const CollectRow& row : rows)
        text += rowFields(row).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text.toUtf8();
}

QString collectRunFilePath(const QString& folder, const QDateTime& started, const QString& ending) {
    // The single quotes make "collect-" literal, followed by date digits, a hyphen and time
    // digits. The ending is appended directly, so ".tsv" gives "collect-…-HHmmss.tsv" inside
    // `folder`.
    return QDir(folder).filePath(started.toString(QStringLiteral("'collect-'yyyyMMdd-HHmmss")) +
                                 ending);
}

QString collectSummary(const std::vector<CollectRow>& rows) {
    // The array is indexed by the enum's integer value, which needs CollectState's five
    // enumerators to stay numbered 0 to 4. Running counts as interrupted, as in collectStateText.
    // Three Read rows and one Failed row give "Прочитано 3 из 4, ошибок 1, прервано 0, пропущено
    // 0".
    int counts[5] = {};
    for (const CollectRow& row : rows)
        ++counts[int(row.outcome.state)];
    return QStringLiteral("Прочитано %1 из %2, ошибок %3, прервано %4, пропущено %5")
        .arg(counts[int(CollectState::Read)])
        .arg(rows.size())
        .arg(counts[int(CollectState::Failed)])
        .arg(counts[int(CollectState::Interrupted)] + counts[int(CollectState::Running)])
        .arg(counts[int(CollectState::Waiting)]);
}

// The summary, the path, every heading and every cell go through toHtmlEscaped, so a port or note
// containing "<" or "&" shows as text. The style is inline, so the page stands alone.
QByteArray collectReportHtml(const QString& listPath, const std::vector<CollectRow>& rows) {
    QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Опрос приборов</title>\n<style>\n"
                       "body { font-family: sans-serif; }\n"
                       "table { border-collapse: collapse; }\n"
                       "th, td { border: 1px solid #999; padding: 2px 6px; text-align: left; }\n"
                       "tr.failed td { background: #fdd; }\n"
                       "tr.stopped td { background: #ffd; }\n"
                       "</style>\n</head>\n<body>\n");
    page += QStringLiteral("<p>%1</p>\n<p>Список: %2</p>\n<table>\n<tr>")
                .arg(html(collectSummary(rows)), html(listPath));
    for (const QString& column : kColumns)
        page += QStringLiteral("<th>%1</th>").arg(html(column));
    page += QStringLiteral("</tr>\n");
    for (const CollectRow& row : rows) {
        const CollectState state = row.outcome.state;
        // Read rows get no class and Failed rows get "failed". Every other state, Waiting
        // included, gets "stopped".
        const char* rowClass = state == CollectState::Read     ? ""
                               : state == CollectState::Failed ? " class=\"failed\""
                                                               : " class=\"stopped\"";
        page += QStringLiteral("<tr%1>").arg(QLatin1String(rowClass));
        for (const QString& value : rowFields(row))
            page += QStringLiteral("<td>%1</td>").arg(html(value));
        page += QStringLiteral("</tr>\n");
    }
    page += QStringLiteral("</table>\n</body>\n</html>\n");
    return page.toUtf8();
}

CollectResume parseCollectReport(const QByteArray& text) {
    CollectResume resume;
    // SkipEmptyParts drops the empty piece after the last newline and any blank lines. The "строка
    // N отчета" number below therefore counts non-empty rows, not the file's own lines.
    const QStringList rows = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString first = rows.value(0);
    const qsizetype mark = first.lastIndexOf(kShaMark);
    // Three checks must all pass: the prefix, the presence of the hash mark, and a header row
    // equal to the twelve headings.
    if (!first.startsWith(kListPrefix) || mark < 0 ||
        rows.value(1) != kColumns.join(QLatin1Char('\t'))) {
        resume.error = QStringLiteral("это не отчет об опросе");
        return resume;
    }
    resume.listPath = first.mid(kListPrefix.size(), mark - kListPrefix.size());
    // Trimming removes trailing spaces and a CR that a CRLF file leaves after the hash.
    resume.listSha256 = first.mid(mark + kShaMark.size()).trimmed();
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QStringList fields = rows[i].split(QLatin1Char('\t'));
        bool ok = false;
        const int lineNumber = fields.value(0).toInt(&ok);
        // Every data row must start with an integer line number and have exactly twelve fields.
        // The first row that fails sets `error` and stops, leaving the entries gathered so far in
        // linesToRun and read.
        if (!ok || fields.size() != kColumns.size()) {
            resume.error = QStringLiteral("строка %1 отчета не по форме").arg(i + 1);
            return resume;
        }
        // Any state other than "прочитано" (error, interrupted or skipped) puts the line back to
        // be run. A line number given twice as read keeps its last row.
        if (fields[StateColumn] != collectStateText(CollectState::Read))
            resume.linesToRun.insert(lineNumber);
        else
            resume.read[lineNumber] = readOutcome(fields);
    }
    return resume;
}

CollectResume readCollectReport(const QString& path) {
    QByteArray bytes;
    CollectResume resume;
    // This reuses readCollectFile, so a missing, oversized or non-regular report gives the same
    // messages and the same 16 MiB limit as a list.
    if (!readCollectFile(path, bytes, resume.error))
        return resume;
    return parseCollectReport(bytes);
}

QString listSha256(const QByteArray& bytes) {
    // toHex gives lower-case ASCII hex, which fromLatin1 turns into text unchanged.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace kelvo
