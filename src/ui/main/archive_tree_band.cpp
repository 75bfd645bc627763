// The archive tree of the left tool bar: the data files of the session's data folder by meter,
// loading by a double-click, and the context menu with the description, the copy and the
// delete.
#include "archive_tree_band.h"

#include <QMenu>
#include <QSet>
#include <QTreeWidget>

#include "dialog_seam.h"
#include "dialogs/meter_description_dialog.h"
#include "keeping/pending_database_files.h"
#include "messages/status_messages.h"
#include "session/archive_session.h"
#include "storage/archive_tree.h"
#include "storage/data_file_io.h"
#include "storage/removable_folder.h"
#include "storage/tree_operations.h"

namespace kelvo {
namespace {

// A file node carries its file's name in the data folder; a meter node carries nothing.
constexpr int kFileNameRole = Qt::UserRole;
// The tooltip of each file node whose file still waits to be written to the database.
const QString kNotInDatabaseTip = QStringLiteral("Файл еще не записан в базу данных");

// Empty for a meter node, which is how selectedFileNode tells meter nodes from file nodes.
QString fileNameOf(const QTreeWidgetItem* node) {
    return node->data(0, kFileNameRole).toString();
}

// A file saved while the database was out of reach: the next save that reaches it brings the
// file in, and until then the user sees which ones wait.
void markNotInDatabase(QTreeWidgetItem& node) {
    // The node's own font is copied and made italic, so its other font settings are kept.
    QFont font = node.font(0);
    font.setItalic(true);
    node.setFont(0, font);
    node.setToolTip(0, kNotInDatabaseTip);
}

} // namespace

// The tree and the menu are children of `owner`, not of this band, so they live as long as the
// owner widget.
ArchiveTreeBand::ArchiveTreeBand(ArchiveSession& session, QWidget* owner)
    : QObject(owner), session_(session), owner_(owner), tree_(new QTreeWidget(owner)) {
    tree_->setObjectName(QStringLiteral("dtTree"));
    tree_->setHeaderHidden(true);
    tree_->setToolTip(
        QStringLiteral("Номера приборов и даты съема показаний (ЖМИ ПРАВУЮ КНОПКУ МЫШИ)"));
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setIndentation(19);
    // A right-click emits customContextMenuRequested, which showTreeMenu handles, instead of
    // showing a default menu.
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);

    menu_ = new QMenu(owner);
    menu_->setObjectName(QStringLiteral("qaPopup"));
    describeAction_ = menu_->addAction(QStringLiteral("Описание прибора"));
    describeAction_->setObjectName(QStringLiteral("showDescript"));
    menu_->addSeparator();
    copyAction_ = menu_->addAction(QStringLiteral("Сохранить в A:\\"));
    copyAction_->setObjectName(QStringLiteral("A1"));
    menu_->addSeparator();
    deleteAction_ = menu_->addAction(QStringLiteral("Удалить запись"));
    deleteAction_->setObjectName(QStringLiteral("N12"));

    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &ArchiveTreeBand::openTreeFile);
    connect(tree_, &QWidget::customContextMenuRequested, this, &ArchiveTreeBand::showTreeMenu);
    // enableTreeMenu runs as the menu is about to appear, after showTreeMenu has moved the
    // selection, so the enabled actions match the node that was pointed at.
    connect(menu_, &QMenu::aboutToShow, this, &ArchiveTreeBand::enableTreeMenu);
    connect(describeAction_, &QAction::triggered, this, &ArchiveTreeBand::editMeterDescription);
    connect(copyAction_, &QAction::triggered, this, &ArchiveTreeBand::copyToRemovable);
    connect(deleteAction_, &QAction::triggered, this, &ArchiveTreeBand::deleteTreeFile);
}

void ArchiveTreeBand::rebuild() {
    // Meters show their files; only a meter the user folded stays folded across a rebuild.
    QSet<QString> folded;
    // Folded meters are remembered by their text before clear() discards the nodes.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        if (!tree_->topLevelItem(i)->isExpanded())
            folded.insert(tree_->topLevelItem(i)->text(0));
    }
    tree_->clear();
    // The list of files waiting for the database is read once per rebuild and matched by file name
    // against every file node.
    const QString folder = session_.dataFolder().path();
    const QStringList notInDatabase = pendingDatabaseFiles(folder);
    for (const TreeMeterNode& meter : scanArchiveTree(folder).meters()) {
        auto* meterNode = new QTreeWidgetItem(tree_, {meter.text});
        for (const TreeFileNode& file : meter.files) {
            auto* fileNode = new QTreeWidgetItem(meterNode, {file.text});
            fileNode->setData(0, kFileNameRole, file.fileName);
            if (notInDatabase.contains(file.fileName))
                markNotInDatabase(*fileNode);
        }
        // A meter that is new to the tree is not in `folded`, so it appears unfolded.
        meterNode->setExpanded(!folded.contains(meter.text));
    }
}

// Only the first selected item is looked at; the single selection mode keeps at most one.
QTreeWidgetItem* ArchiveTreeBand::selectedFileNode() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty() || fileNameOf(selected.first()).isEmpty())
        return nullptr;
    return selected.first();
}

// The selection is used, not the clicked item, so a double-click on a meter node emits nothing.
void ArchiveTreeBand::openTreeFile() {
    if (const QTreeWidgetItem* node = selectedFileNode())
        emit fileChosen(fileNameOf(node));
}

void ArchiveTreeBand::showTreeMenu(const QPoint& pos) {
    // The menu acts on the node the user pointed at, never on one selected earlier.
    QTreeWidgetItem* pointed = tree_->itemAt(pos);
    if (pointed) {
        tree_->setCurrentItem(pointed);
    } else {
        tree_->clearSelection();
        tree_->setCurrentItem(nullptr);
    }
    menu_->popup(tree_->viewport()->mapToGlobal(pos));
}

void ArchiveTreeBand::enableTreeMenu() {
    const bool fileNode = selectedFileNode() != nullptr;
    describeAction_->setEnabled(fileNode);
    copyAction_->setEnabled(fileNode);
    deleteAction_->setEnabled(fileNode);
}

// A file node's parent is its meter node; that node's text names the meter for the dialog and also
// selects its description path.
void ArchiveTreeBand::editMeterDescription() {
    if (const QTreeWidgetItem* node = selectedFileNode())
        descriptionDialog_->editDescription(
            node->parent()->text(0),
            session_.dataFolder().descriptionPath(node->parent()->text(0)));
}

void ArchiveTreeBand::copyToRemovable() {
    const QTreeWidgetItem* node = selectedFileNode();
    if (!node)
        return;
    const QString fileName = fileNameOf(node);
    // An empty result means no removable folder is set yet, so the user is asked for one;
    // cancelling the picker ends the copy with nothing written.
    QString target = removableFolder();
    if (target.isEmpty()) {
        FileRequest request;
        request.owner = owner_;
        request.caption = kRemovableFolderQuestion;
        request.directory = removableFolderStart();
        target = dialogs().folder(request);
        if (target.isEmpty())
            return;
        // A failure to remember the chosen folder only warns; the copy still goes to the folder
        // the user picked.
        if (const Status kept = setRemovableFolder(target); !kept.ok())
            showMessage(owner_, statusMessage(kept).text, kStorageErrorCaption,
                        QMessageBox::Warning);
    }
    // The copy goes from the data folder to the target under the file's name; the outcome is
    // reported either way.
    if (copyDataFile(session_.dataFolder().path(), fileName, target))
        showMessage(owner_, kCopyDoneMessage, kCopyDoneCaption, QMessageBox::Warning);
    else
        showMessage(owner_, kCopyFailedMessage, kRecordErrorCaption, QMessageBox::Warning);
}

void ArchiveTreeBand::deleteTreeFile() {
    const QTreeWidgetItem* node = selectedFileNode();
    if (!node)
        return;
    const QString fileName = fileNameOf(node);
    // Any answer but Ok, including closing the message box, leaves the file in place.
    if (showMessage(owner_, kDeleteQuestion, kDeleteQuestionCaption, QMessageBox::Warning,
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Only a successful delete rebuilds the tree; after a failed one the tree is left as it was
    // and the error is shown.
    if (deleteDataFile(session_.dataFolder().path(), fileName))
        rebuild();
    else
        showMessage(owner_, kDeleteFailedMessage, kRecordErrorCaption, QMessageBox::Warning);
}

} // namespace kelvo
