// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_table.h"

#include <algorithm>
#include <set>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace kelvo {
namespace {

// lines() maps position 1 to AllDaily, 2 to AllHourly and anything else, including a text not in
// the list, to SinceLast.
const QStringList kKindTexts{QStringLiteral("since-last"), QStringLiteral("0"),
                             QStringLiteral("5")};

// The kind is picked from the list's kinds and the meter number takes digits only, so that
// what the table holds always makes a list the engine reads.
class CollectCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Kind cells get a combo box of the three kind texts. Meter cells get the default line editor
    // limited to at most eight digits, so an empty entry is allowed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == CollectTable::Kind) {
            auto* box = new QComboBox(parent);
            box->addItems(kKindTexts);
            return box;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (index.column() == CollectTable::Meter) {
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("\\d{0,8}")), line));
        }
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A cell text not in the list gives -1 from indexOf, which max turns into the first
            // kind, since-last.
            box->setCurrentIndex(std::max(0, int(kKindTexts.indexOf(index.data().toString()))));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The chosen text itself is stored, and lines() later looks it up in kKindTexts.
            model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// Port, Kind, Meter and Note come before State in the enum, so they are the list's columns; the
// rest are filled by a run.
bool isListColumn(int column) {
    return column < CollectTable::State;
}

} // namespace

CollectTable::CollectTable(QWidget* parent) : QTableWidget(0, ColumnCount, parent) {
    setObjectName(QStringLiteral("collectTable"));
    setHorizontalHeaderLabels({QStringLiteral("Порт"), QStringLiteral("Вид"),
                               QStringLiteral("Прибор"), QStringLiteral("Примечание"),
                               QStringLiteral("Состояние"), QStringLiteral("Блоков"),
                               QStringLiteral("Сообщение")});
    setItemDelegate(new CollectCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(Port, 200);
    setColumnWidth(Note, 160);
    setEditable(true);
    // Only edits to the list columns mark the list changed. setLines, showOutcome and
    // clearOutcomes block signals, so their writes never reach here.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (isListColumn(item->column()))
            emit listEdited();
    });
}

void CollectTable::setLines(const std::vector<CollectLine>& lines) {
    const QSignalBlocker quiet(this);
    // Clearing to zero rows first drops every old item before the new count is set.
    setRowCount(0);
    setRowCount(int(lines.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const CollectLine& line = lines[std::size_t(row)];
        const QStringList texts{
            line.port, collectKindText(line.kind),
            line.meterNumber ? QString::number(*line.meterNumber) : QString(), line.note};
        for (int column = 0; column < ColumnCount; ++column) {
            // texts has four entries, and value() gives an empty string for the run columns, so
            // every cell gets an item that showOutcome can later write to.
            auto* item = new QTableWidgetItem(texts.value(column));
            if (!isListColumn(column))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            setItem(row, column, item);
        }
    }
}

std::vector<CollectLine> CollectTable::lines() const {
    std::vector<CollectLine> lines;
    for (int row = 0; row < rowCount(); ++row) {
        const auto text = [this, row](int column) {
            const QTableWidgetItem* cell = item(row, column);
            return cell ? cell->text().trimmed() : QString();
        };
        CollectLine line;
        // Lines are numbered from 1 by row, so after a removal the numbers close up.
        line.lineNumber = row + 1;
        line.port = text(Port);
        const qsizetype kind = kKindTexts.indexOf(text(Kind));
        line.kind = kind == 1   ? CollectKind::AllDaily
                    : kind == 2 ? CollectKind::AllHourly
                                : CollectKind::SinceLast;
        bool isNumber = false;
        // A meter cell that is empty or not a number leaves meterNumber unset; for example,
        // "00123" gives 123.
        const int meter = text(Meter).toInt(&isNumber);
        if (isNumber)
            line.meterNumber = meter;
        // The note is taken untrimmed, unlike the other cells.
        line.note = item(row, Note) ? item(row, Note)->text() : QString();
        lines.push_back(line);
    }
    return lines;
}

void CollectTable::addLine(const QString& port) {
    // The row is added by rebuilding the table from lines(), so existing cells are rewritten from
    // parsed values: the port is trimmed and a meter "007" shows as 7.
    std::vector<CollectLine> all = lines();
    CollectLine line;
    line.port = port;
    all.push_back(line);
    setLines(all);
    const int row = rowCount() - 1;
    // With a port given, editing starts in the meter cell; with none, it starts in the port cell
    // so a port can be typed.
    setCurrentCell(row, port.isEmpty() ? Port : Meter);
    editItem(item(row, port.isEmpty() ? Port : Meter));
    // Emitted here because setLines blocks the itemChanged path.
    emit listEdited();
}

void CollectTable::removeSelectedLines() {
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.empty())
        return;
    // Rows are removed from highest to lowest so that earlier removals do not shift rows still to
    // go.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        removeRow(*it);
    emit listEdited();
}

void CollectTable::setEditable(bool editable) {
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void CollectTable::showOutcome(int row, const CollectOutcome& outcome, bool runGoing) {
    const QSignalBlocker quiet(this);
    // Blocks stay blank until at least one attempt was made, so a count of 0 shows only for a line
    // that was tried.
    const bool begun = outcome.attempts > 0;
    QString state = collectStateText(outcome.state);
    // While the run goes, a Waiting line reads as queued, and a Running one shows its attempt, for
    // example "читается (попытка 2)"; other states use collectStateText.
    if (runGoing && outcome.state == CollectState::Waiting)
        state = QStringLiteral("в очереди");
    else if (outcome.state == CollectState::Running)
        state = QStringLiteral("читается (попытка %1)").arg(outcome.attempts);
    item(row, State)->setText(state);
    const QString blocks = begun ? QString::number(outcome.blocks) : QString();
    item(row, Blocks)->setText(blocks);
    item(row, Message)->setText(outcome.message);
    item(row, Message)->setToolTip(outcome.message);
}

void CollectTable::clearOutcomes() {
    const QSignalBlocker quiet(this);
    for (int row = 0; row < rowCount(); ++row) {
        // Only State to Message are blanked; the list columns stay.
        for (int column = State; column < ColumnCount; ++column)
            item(row, column)->setText(QString());
    }
}

} // namespace kelvo
