// SPDX-License-Identifier: GPL-3.0-or-later
// The tab "База": the archive database by meter, year and month, opening records from it and
// importing data files into it.
#include "database_band.h"

#include <memory>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/archive_database.h"
#include "database/archive_import.h"
#include "database/database_writer.h"
#include "database/stored_archive.h"
#include "dialog_seam.h"
#include "keeping/import_into_database.h"
#include "messages/status_messages.h"
#include "session/archive_session.h"

namespace kelvo {
namespace {

// What a node stands for, its meter and its year or month.
enum class NodeKind { Meter, Year, Month, Daily, Hourly };
// Each node keeps its kind, its meter number and its date in column 0 under these roles; meter
// nodes carry no date.
constexpr int kKindRole = Qt::UserRole;
constexpr int kMeterRole = Qt::UserRole + 1;
constexpr int kDateRole = Qt::UserRole + 2;

// Indexed by month() - 1; value() yields an empty text for an index outside 0..11.
const QStringList kMonthNames{"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                              "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// Turns the stored int back into a kind; a node without kind data reads as 0, which is Meter.
NodeKind kindOf(const QTreeWidgetItem* node) {
    return NodeKind(node->data(0, kKindRole).toInt());
}

// Every node made here carries all three roles, so queryOf can read any of them.
QTreeWidgetItem* newNode(QTreeWidgetItem* parent, const QString& text, NodeKind kind, int meter,
                         const QDate& date) {
    auto* node = new QTreeWidgetItem(parent, {text});
    node->setData(0, kKindRole, int(kind));
    node->setData(0, kMeterRole, meter);
    node->setData(0, kDateRole, date);
    return node;
}

// The records a node opens; none for a month node, which only holds its kinds.
std::optional<StoredRecordsQuery> queryOf(const QTreeWidgetItem* node) {
    // Year nodes use only their date's year; Daily and Hourly nodes pass their month's date with
    // the hourly flag false or true.
    const int meter = node->data(0, kMeterRole).toInt();
    const QDate date = node->data(0, kDateRole).toDate();
    switch (kindOf(node)) {
    case NodeKind::Meter:
        return dailyHistory(meter);
    case NodeKind::Year:
        return yearRecords(meter, date.year());
    case NodeKind::Daily:
        return monthRecords(meter, date, false);
    case NodeKind::Hourly:
        return monthRecords(meter, date, true);
    case NodeKind::Month:
        break;
    }
    return std::nullopt;
}

// A node's place in the tree as text, so that what was unfolded stays so across a rebuild.
QString pathOf(const QTreeWidgetItem* node) {
    // Example: a month node "Март" under year node Y under meter node M gives "M/Y/Март". The path
    // is built from display texts, so a meter whose address text changes gets a new path and is
    // shown folded.
    QString path = node->text(0);
    for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        path.prepend(up->text(0) + QLatin1Char('/'));
    return path;
}

// Walks the whole subtree, so unfolded years and months are kept as well as meters.
void collectUnfolded(const QTreeWidgetItem* node, QSet<QString>& unfolded) {
    if (node->isExpanded())
        unfolded.insert(pathOf(node));
    for (int i = 0; i < node->childCount(); ++i)
        collectUnfolded(node->child(i), unfolded);
}

void restoreUnfolded(QTreeWidgetItem* node, const QSet<QString>& unfolded) {
    if (unfolded.contains(pathOf(node)))
        node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        restoreUnfolded(node->child(i), unfolded);
}

// A new year node starts whenever a month's year differs from the year of the previous month.
// Months of one year must therefore come together: for example, months of year Y, then year Y+1,
// then Y again would give two nodes for Y.
void addMeter(QTreeWidget* tree, const StoredMeterMonths& stored) {
    const int number = stored.meter.number;
    QString text = QString::number(number);
    // The meter's text is its number, followed by " — " and its address when it has one.
    if (!stored.meter.address.isEmpty())
        text += QStringLiteral(" — ") + stored.meter.address;
    auto* meter = new QTreeWidgetItem(tree, {text});
    meter->setData(0, kKindRole, int(NodeKind::Meter));
    meter->setData(0, kMeterRole, number);
    QTreeWidgetItem* year = nullptr;
    for (const StoredMonth& month : stored.months) {
        if (!year || year->data(0, kDateRole).toDate().year() != month.month.year())
            year = newNode(meter, QString::number(month.month.year()), NodeKind::Year, number,
                           QDate(month.month.year(), 1, 1));
        // Under each month, a "Суточные" or "Почасовые" child is added only for a kind that the
        // month actually holds.
        QTreeWidgetItem* monthNode = newNode(year, kMonthNames.value(month.month.month() - 1),
                                             NodeKind::Month, number, month.month);
        if (month.daily)
            newNode(monthNode, QStringLiteral("Суточные"), NodeKind::Daily, number, month.month);
        if (month.hourly)
            newNode(monthNode, QStringLiteral("Почасовые"), NodeKind::Hourly, number, month.month);
    }
}

// Example: added 3, skipped 1 and missing 2 give "Новых архивов: 3, пропущено файлов: 3"; a failed
// status appends its message.
QString importSummaryText(const ImportSummary& summary, qsizetype missing) {
    QString text = QStringLiteral("Новых архивов: %1").arg(summary.added);
    if (summary.skipped + missing > 0)
        text += QStringLiteral(", пропущено файлов: %1").arg(summary.skipped + missing);
    if (!summary.status.ok())
        text += QStringLiteral(". ") + statusMessage(summary.status).text;
    return text;
}

} // namespace

// The tab widget holds the tree, the message label and the progress bar. The tree and the label
// share the stretch, but only one of them is shown at a time: showMessage hides the tree and
// fillTree hides the label.
DatabaseBand::DatabaseBand(ArchiveSession& session, QWidget* owner)
    : QObject(owner), session_(session), owner_(owner), widget_(new QWidget(owner)),
      tree_(new QTreeWidget(widget_)), message_(new QLabel(widget_)),
      progress_(new QProgressBar(widget_)), menu_(new QMenu(owner)) {
    widget_->setObjectName(QStringLiteral("databaseTab"));
    tree_->setObjectName(QStringLiteral("databaseTree"));
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    message_->setObjectName(QStringLiteral("databaseMessage"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    message_->hide();
    progress_->setObjectName(QStringLiteral("databaseImportProgress"));
    progress_->hide();
    auto* layout = new QVBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_, 1);
    layout->addWidget(message_, 1);
    layout->addWidget(progress_);

    menu_->setObjectName(QStringLiteral("databaseMenu"));
    openAction_ = menu_->addAction(QStringLiteral("Открыть"));
    openAction_->setObjectName(QStringLiteral("databaseOpen"));
    importAction_ = menu_->addAction(QStringLiteral("Импортировать файлы данных..."));
    importAction_->setObjectName(QStringLiteral("databaseImport"));

    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &DatabaseBand::openNode);
    connect(tree_, &QWidget::customContextMenuRequested, this, &DatabaseBand::showMenu);
    connect(openAction_, &QAction::triggered, this, &DatabaseBand::openChosen);
    connect(importAction_, &QAction::triggered, this, &DatabaseBand::importFolder);
}

DatabaseBand::~DatabaseBand() {
    // The import reports its steps to the progress bar: it ends before the bar goes.
    importRun_.waitForFinished();
}

// Marks the tab widget with the boolean property "reading" while a read of the tree is pending or
// awaited.
void DatabaseBand::setReading(bool reading) {
    widget_->setProperty("reading", reading);
}

// The next rebuild clears the mark on every path that finishes.
void DatabaseBand::awaitDatabaseWrite() {
    setReading(true);
}

// Clearing the tree here means that a later fillTree has no unfolded state to keep.
void DatabaseBand::showMessage(const QString& text) {
    tree_->clear();
    tree_->hide();
    message_->setText(text);
    message_->show();
}

// At most one read runs at a time. A rebuild asked for meanwhile only sets rebuildAgain_, and any
// number of such requests during one read collapse into one extra read.
void DatabaseBand::rebuild() {
    if (treeReading_) {
        rebuildAgain_ = true;
        return;
    }
    const DatabaseTarget target = session_.databaseTarget();
    // A switched-off database shows a message instead of a tree; no writer is asked for anything.
    if (target.off) {
        showMessage(QStringLiteral("База данных отключена"));
        setReading(false);
        return;
    }
    // No file yet holds nothing yet: drawing the tab must not make one.
    if (QDir::isAbsolutePath(target.path) && !QFileInfo::exists(target.path)) {
        // An empty tree is shown for a database file that does not exist yet.
        fillTree({});
        setReading(false);
        return;
    }
    // Both flags are set before the submit, so a rebuild called before the reply arrives is
    // deferred.
    setReading(true);
    treeReading_ = true;
    using Tree = Result<QList<StoredMeterMonths>>;
    // The target's writer runs the read. If opening the database failed, the result carries that
    // status and no tree; `this` is the receiver of the reply.
    session_.databaseWriters().of(target)->submit<Tree>(
        [](ArchiveDatabase* database, const Status& opening) {
            return opening.ok() ? storedArchiveTree(*database) : Tree{opening, {}};
        },
        this,
        [this](const Tree& tree) {
            // The flag is cleared first so that the nested rebuild() can start a new read. The
            // reply that triggers that read is then discarded, since the database may have changed
            // after it was read.
            treeReading_ = false;
            if (rebuildAgain_) {
                rebuildAgain_ = false;
                rebuild();
                return;
            }
            if (tree.ok())
                fillTree(tree.value);
            else
                showMessage(statusMessage(tree.status).text);
            setReading(false);
        });
}

// Unfolded paths are gathered from the old tree before clear() and applied to the matching nodes
// of the new one.
void DatabaseBand::fillTree(const QList<StoredMeterMonths>& meters) {
    QSet<QString> unfolded;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        collectUnfolded(tree_->topLevelItem(i), unfolded);
    tree_->clear();
    for (const StoredMeterMonths& meter : meters)
        addMeter(tree_, meter);
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        restoreUnfolded(tree_->topLevelItem(i), unfolded);
    message_->hide();
    tree_->show();
}

void DatabaseBand::openNode(QTreeWidgetItem* node) {
    // A double-click on a meter, a year or a month unfolds it; only the kinds open.
    if (node && (kindOf(node) == NodeKind::Daily || kindOf(node) == NodeKind::Hourly))
        emit recordsChosen(*queryOf(node));
}

// A right-click on empty space shows no menu. The pointed node becomes current even when it is a
// month node, for which the menu is never shown.
void DatabaseBand::showMenu(const QPoint& pos) {
    QTreeWidgetItem* pointed = tree_->itemAt(pos);
    if (!pointed)
        return;
    tree_->setCurrentItem(pointed);
    const NodeKind kind = kindOf(pointed);
    // Meter nodes open all their daily records and year nodes open that year's daily records; each
    // kind node opens its month.
    openAction_->setVisible(kind != NodeKind::Month);
    openAction_->setText(kind == NodeKind::Meter ? QStringLiteral("Открыть все суточные записи")
                         : kind == NodeKind::Year ? QStringLiteral("Открыть суточные записи за год")
                                                  : QStringLiteral("Открыть"));
    importAction_->setVisible(kind == NodeKind::Meter);
    // The import stays visible on meter nodes but is disabled while an import runs.
    importAction_->setEnabled(!importRunning());
    if (kind == NodeKind::Month)
        return;
    menu_->popup(tree_->viewport()->mapToGlobal(pos));
}

// Acts on the current item that showMenu set when the menu appeared.
void DatabaseBand::openChosen() {
    if (const QTreeWidgetItem* node = tree_->currentItem()) {
        if (const std::optional<StoredRecordsQuery> query = queryOf(node))
            emit recordsChosen(*query);
    }
}

// A second import is refused while one runs; cancelling the folder dialog ends the import before
// anything is submitted.
void DatabaseBand::importFolder() {
    if (importRunning())
        return;
    FileRequest request;
    request.owner = owner_;
    request.caption = QStringLiteral("Импортировать файлы данных");
    request.directory = session_.dataFolder().path();
    const QString folder = dialogs().folder(request);
    if (folder.isEmpty())
        return;
    const DatabaseTarget target = session_.databaseTarget();
    QStringList missing;
    // `missing` is filled by dataFilesAmong; only its size is kept, for the summary.
    const QStringList files = dataFilesAmong({folder}, missing);
    const DataFolder descriptions = session_.dataFolder();
    // The bar's range is the number of files found; each step sets the count done so far.
    progress_->setRange(0, int(files.size()));
    progress_->setValue(0);
    progress_->show();
    // The worker gets the bar pointer rather than `this`.
    QProgressBar* bar = progress_;
    // The database's writer runs the import; only its steps come back here.
    importRun_ = session_.databaseWriters().of(target)->submit<ImportSummary>(
        [target, files, descriptions, bar](ArchiveDatabase*, const Status&) {
            // Each step posts its count to the bar through a queued call, so the bar is touched
            // only in its own thread. The destructor waits for the run, so the bar outlives these
            // calls.
            return importIntoDatabase(target, files, descriptions, [bar](const ImportStep& step) {
                QMetaObject::invokeMethod(
                    bar, [bar, done = int(step.done)] { bar->setValue(done); },
                    Qt::QueuedConnection);
            });
        },
        this,
        [this, missing = missing.size()](const ImportSummary& summary) {
            // On completion the bar is hidden, the tree is read again to show the new records, and
            // the summary text is emitted.
            progress_->hide();
            rebuild();
            emit importFinished(importSummaryText(summary, missing));
        });
}

} // namespace kelvo
