// The archive tree of the left tool bar: the data files of the data folder by meter, loading by
// a double-click, and the context menu with the description, the copy and the delete.
#include "tform1.h"

#include <QDir>
#include <QMenu>
#include <QSet>
#include <QTreeWidget>

#include "dialogs.h"
#include "storage/archive_tree.h"
#include "storage/device_description.h"
#include "storage/removable_folder.h"
#include "dialogs/tdevdescr.h"
#include "storage/tree_operations.h"

namespace kelvo {
namespace {

// A file node carries its file's name in the data folder; a meter node carries nothing.
constexpr int kFileNameRole = Qt::UserRole;

// Meter nodes carry no file name, so an empty result marks a node that is not a file.
QString fileNameOf(const QTreeWidgetItem* node) {
    return node->data(0, kFileNameRole).toString();
}

} // namespace

// Must run after createBands, which makes dtTree. The custom policy lets dtTreeContextPopup place
// qaPopup itself.
void TForm1::createTreeMenu() {
    dtTree->setToolTip(
        QStringLiteral("Номера приборов и даты съема показаний (ЖМИ ПРАВУЮ КНОПКУ МЫШИ)"));
    // With no edit triggers, a double-click only loads the file.
    dtTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dtTree->setSelectionMode(QAbstractItemView::SingleSelection);
    dtTree->setIndentation(19);
    dtTree->setContextMenuPolicy(Qt::CustomContextMenu);

    qaPopup = new QMenu(this);
    qaPopup->setObjectName(QStringLiteral("qaPopup"));
    showDescript = qaPopup->addAction(QStringLiteral("Описание прибора"));
    showDescript->setObjectName(QStringLiteral("showDescript"));
    qaPopup->addSeparator();
    A1 = qaPopup->addAction(QStringLiteral("Сохранить в A:\\"));
    A1->setObjectName(QStringLiteral("A1"));
    qaPopup->addSeparator();
    N12 = qaPopup->addAction(QStringLiteral("Удалить запись"));
    N12->setObjectName(QStringLiteral("N12"));

    connect(dtTree, &QTreeWidget::itemDoubleClicked, this, &TForm1::dtTreeDblClick);
    connect(dtTree, &QWidget::customContextMenuRequested, this, &TForm1::dtTreeContextPopup);
    connect(qaPopup, &QMenu::aboutToShow, this, &TForm1::qaPopupPopup);
    connect(showDescript, &QAction::triggered, this, &TForm1::showDescriptClick);
    connect(A1, &QAction::triggered, this, &TForm1::A1Click);
    connect(N12, &QAction::triggered, this, &TForm1::N12Click);
}

// Fold state is kept by each meter's text, so a new meter opens expanded. The tree is rebuilt from
// a fresh scan of the current working directory.
void TForm1::rebuildTree() {
    // Meters show their files; only a meter the user folded stays folded across a rebuild.
    QSet<QString> folded;
    for (int i = 0; i < dtTree->topLevelItemCount(); ++i) {
        if (!dtTree->topLevelItem(i)->isExpanded())
            folded.insert(dtTree->topLevelItem(i)->text(0));
    }
    dtTree->clear();
    for (const TreeMeterNode& meter : scanArchiveTree(QDir::currentPath()).meters()) {
        auto* meterNode = new QTreeWidgetItem(dtTree, {meter.text});
        for (const TreeFileNode& file : meter.files) {
            auto* fileNode = new QTreeWidgetItem(meterNode, {file.text});
            fileNode->setData(0, kFileNameRole, file.fileName);
        }
        meterNode->setExpanded(!folded.contains(meter.text));
    }
}

// Returns the selected node only when it is a file node; with no selection or a meter selected it
// returns null. Single selection makes the first selected item the only one.
QTreeWidgetItem* TForm1::selectedFileNode() const {
    const QList<QTreeWidgetItem*> selected = dtTree->selectedItems();
    if (selected.isEmpty() || fileNameOf(selected.first()).isEmpty())
        return nullptr;
    return selected.first();
}

// The node's parent is its meter node, because rebuildTree builds every file node under one. A
// failed load leaves the table and the description as they were.
void TForm1::dtTreeDblClick() {
    const QTreeWidgetItem* node = selectedFileNode();
    if (!node || !loadDataFile(fileNameOf(node)))
        return;
    fillDataTable();
    // A meter without a description keeps the one shown before.
    readDescription(descriptionFileName(node->parent()->text(0)), currentDeviceDescription());
}

void TForm1::dtTreeContextPopup(const QPoint& pos) {
    // The menu acts on the node the user pointed at, never on one selected earlier.
    QTreeWidgetItem* pointed = dtTree->itemAt(pos);
    if (pointed) {
        dtTree->setCurrentItem(pointed);
    } else {
        // Pointing at empty space clears the selection, so qaPopupPopup disables every item.
        dtTree->clearSelection();
        dtTree->setCurrentItem(nullptr);
    }
    // The position arrives in viewport coordinates, so the viewport maps it to the screen.
    qaPopup->popup(dtTree->viewport()->mapToGlobal(pos));
}

// Runs as qaPopup opens, after dtTreeContextPopup has set the selection. All three items need a
// file node.
void TForm1::qaPopupPopup() {
    const bool fileNode = selectedFileNode() != nullptr;
    showDescript->setEnabled(fileNode);
    A1->setEnabled(fileNode);
    N12->setEnabled(fileNode);
}

void TForm1::showDescriptClick() {
    if (const QTreeWidgetItem* node = selectedFileNode())
        devDescr->editDescription(node->parent()->text(0));
}

// Copies the file to the removable folder. When none is stored yet the user picks one, starting at
// removableFolderStart. A cancelled dialog copies nothing, and a chosen folder is stored so later
// copies don't ask again.
void TForm1::A1Click() {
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
        setRemovableFolder(target);
    }
    if (copyDataFile(QDir::currentPath(), fileName, target))
        showMessage(this, kCopyDoneMessage, kCopyDoneCaption, QMessageBox::Warning);
    else
        showMessage(this, kCopyFailedMessage, kRecordErrorCaption, QMessageBox::Warning);
}

void TForm1::N12Click() {
    const QTreeWidgetItem* node = selectedFileNode();
    if (!node)
        return;
    const QString fileName = fileNameOf(node);
    // Deletes only after Ok. A deletion rebuilds the tree, which keeps the meters' folds.
    if (showMessage(this, kDeleteQuestion, kDeleteQuestionCaption, QMessageBox::Warning,
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    if (deleteDataFile(QDir::currentPath(), fileName))
        rebuildTree();
    else
        showMessage(this, kDeleteFailedMessage, kRecordErrorCaption, QMessageBox::Warning);
}

} // namespace kelvo
