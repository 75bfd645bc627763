// The archive tree of the left tool bar: the data files of the data folder by meter, loading by
// a double-click, and the context menu with the description, the copy and the delete.
#include "main_window.h"

#include <QDir>
#include <QMenu>
#include <QSet>
#include <QTreeWidget>

#include "dialog_seam.h"
#include "dialogs/meter_description_dialog.h"
#include "session/archive_session.h"
#include "storage/archive_tree.h"
#include "storage/data_file_io.h"
#include "storage/removable_folder.h"
#include "storage/tree_operations.h"

namespace kelvo {
namespace {

// A file node carries its file's name in the data folder; a meter node carries nothing.
constexpr int kFileNameRole = Qt::UserRole;

// Reads the file name kept under kFileNameRole in column 0. A meter node never gets that role set,
// so the result is an empty string, and callers treat that emptiness as the mark of a meter node.
QString fileNameOf(const QTreeWidgetItem* node) {
    return node->data(0, kFileNameRole).toString();
}

} // namespace

void MainWindow::createTreeMenu() {
    archiveTree->setToolTip(
        QStringLiteral("Номера приборов и даты съема показаний (ЖМИ ПРАВУЮ КНОПКУ МЫШИ)"));
    archiveTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    archiveTree->setSelectionMode(QAbstractItemView::SingleSelection);
    archiveTree->setIndentation(19);
    // With CustomContextMenu the tree sends customContextMenuRequested with the click position in
    // viewport coordinates instead of showing a default menu; showTreeMenu maps that position to
    // the screen.
    archiveTree->setContextMenuPolicy(Qt::CustomContextMenu);

    treeMenu = new QMenu(this);
    treeMenu->setObjectName(QStringLiteral("qaPopup"));
    describeMeterAction = treeMenu->addAction(QStringLiteral("Описание прибора"));
    describeMeterAction->setObjectName(QStringLiteral("showDescript"));
    treeMenu->addSeparator();
    copyToRemovableAction = treeMenu->addAction(QStringLiteral("Сохранить в A:\\"));
    copyToRemovableAction->setObjectName(QStringLiteral("A1"));
    treeMenu->addSeparator();
    deleteFileAction = treeMenu->addAction(QStringLiteral("Удалить запись"));
    deleteFileAction->setObjectName(QStringLiteral("N12"));

    connect(archiveTree, &QTreeWidget::itemDoubleClicked, this, &MainWindow::openTreeFile);
    connect(archiveTree, &QWidget::customContextMenuRequested, this, &MainWindow::showTreeMenu);
    // aboutToShow fires inside popup(), after showTreeMenu has already moved the current item
    // (setCurrentItem also selects it), so enableTreeMenu judges the node under the pointer.
    connect(treeMenu, &QMenu::aboutToShow, this, &MainWindow::enableTreeMenu);
    connect(describeMeterAction, &QAction::triggered, this, &MainWindow::editMeterDescription);
    connect(copyToRemovableAction, &QAction::triggered, this, &MainWindow::copyToRemovable);
    connect(deleteFileAction, &QAction::triggered, this, &MainWindow::deleteTreeFile);
}

// Each fold state is matched by meter text, so two meters with the same text share one state. For
// example, with A open and B folded, a rebuild that finds A, B and C leaves B folded and opens A
// and the new C.
void MainWindow::rebuildTree() {
    // Meters show their files; only a meter the user folded stays folded across a rebuild.
    QSet<QString> folded;
    for (int i = 0; i < archiveTree->topLevelItemCount(); ++i) {
        if (!archiveTree->topLevelItem(i)->isExpanded())
            folded.insert(archiveTree->topLevelItem(i)->text(0));
    }
    // clear() deletes every node, so a QTreeWidgetItem pointer taken before this call must not be
    // used afterwards.
    archiveTree->clear();
    for (const TreeMeterNode& meter : scanArchiveTree(session_.dataFolder().path()).meters()) {
        auto* meterNode = new QTreeWidgetItem(archiveTree, {meter.text});
        for (const TreeFileNode& file : meter.files) {
            auto* fileNode = new QTreeWidgetItem(meterNode, {file.text});
            fileNode->setData(0, kFileNameRole, file.fileName);
        }
        meterNode->setExpanded(!folded.contains(meter.text));
    }
}

// Null when nothing is selected or when the selection is a meter node. SingleSelection means
// first() is the only selected node.
QTreeWidgetItem* MainWindow::selectedFileNode() const {
    const QList<QTreeWidgetItem*> selected = archiveTree->selectedItems();
    if (selected.isEmpty() || fileNameOf(selected.first()).isEmpty())
        return nullptr;
    return selected.first();
}

// Uses the selection rather than the double-clicked item. A double-click on a meter node therefore
// loads nothing.
void MainWindow::openTreeFile() {
    if (const QTreeWidgetItem* node = selectedFileNode())
        loadDataFile(fileNameOf(node));
}

// A right-click on empty space clears both the selection and the current item, so enableTreeMenu
// disables all three actions.
void MainWindow::showTreeMenu(const QPoint& pos) {
    // The menu acts on the node the user pointed at, never on one selected earlier.
    QTreeWidgetItem* pointed = archiveTree->itemAt(pos);
    if (pointed) {
        archiveTree->setCurrentItem(pointed);
    } else {
        archiveTree->clearSelection();
        archiveTree->setCurrentItem(nullptr);
    }
    treeMenu->popup(archiveTree->viewport()->mapToGlobal(pos));
}

// All three actions need a file node, even the description, which works on the file node's meter.
void MainWindow::enableTreeMenu() {
    const bool fileNode = selectedFileNode() != nullptr;
    describeMeterAction->setEnabled(fileNode);
    copyToRemovableAction->setEnabled(fileNode);
    deleteFileAction->setEnabled(fileNode);
}

// A file node always has a meter node as its parent, because rebuildTree creates file nodes only
// under meters. The meter's text names both the dialog's meter and its description file.
void MainWindow::editMeterDescription() {
    if (const QTreeWidgetItem* node = selectedFileNode())
        windows_.meterDescription->editDescription(
            node->parent()->text(0),
            session_.dataFolder().descriptionPath(node->parent()->text(0)));
}

// The copy goes to the remembered removable folder. When none is set, the user picks one and that
// choice is remembered; cancelling the folder dialog ends the command without copying.
void MainWindow::copyToRemovable() {
    const QTreeWidgetItem* node = selectedFileNode();
    if (!node)
        return;
    const QString fileName = fileNameOf(node);
    QString target = removableFolder();
    if (target.isEmpty()) {
        FileRequest request;
        request.owner = this;
        request.caption = kRemovableFolderQuestion;
        request.directory = removableFolderStart();
        target = dialogs().folder(request);
        if (target.isEmpty())
            return;
        // If the folder cannot be remembered, a warning is shown, but the copy still goes to the
        // chosen folder.
        if (const Status kept = setRemovableFolder(target); !kept.ok())
            showMessage(this, kept.cause(), kStorageErrorCaption, QMessageBox::Warning);
    }
    if (copyDataFile(session_.dataFolder().path(), fileName, target))
        showMessage(this, kCopyDoneMessage, kCopyDoneCaption, QMessageBox::Warning);
    else
        showMessage(this, kCopyFailedMessage, kRecordErrorCaption, QMessageBox::Warning);
}

void MainWindow::deleteTreeFile() {
    const QTreeWidgetItem* node = selectedFileNode();
    if (!node)
        return;
    // The name is copied before the delete because rebuildTree destroys the node. Any answer but
    // Ok, including closing the box, keeps the file.
    const QString fileName = fileNameOf(node);
    if (showMessage(this, kDeleteQuestion, kDeleteQuestionCaption, QMessageBox::Warning,
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The tree is rebuilt from disk only after a successful delete, so it lists what is actually
    // in the data folder.
    if (deleteDataFile(session_.dataFolder().path(), fileName))
        rebuildTree();
    else
        showMessage(this, kDeleteFailedMessage, kRecordErrorCaption, QMessageBox::Warning);
}

} // namespace kelvo
