/*
 * Builds the settings dialog with two tabs: a folder tree that sets the program's data folder, and
 * a page that picks the removable-drive folder. The data folder is the process's current
 * directory. Opening a tree entry calls QDir::setCurrent, records the new path in directory_,
 * shows it in the read-only path field and emits dataFolderChanged. On every show the dialog
 * re-reads the current directory and the stored removable folder, then centres itself. The
 * removable folder is chosen through the shared folder dialog and stored with setRemovableFolder.
 */
#include "tconfig.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "shell/dialogs.h"
#include "shell/window_placement.h"
#include "storage/removable_folder.h"

namespace kelvo {

// Starts null; nothing in this file assigns it.
Tconfig* config = nullptr;

namespace {

// Lays out the data tab from the dialog's own widgets, so those must exist before it is called;
// the tree takes the spare height.
QWidget* newDataPage(Tconfig* dialog) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(dialog->Label1);
    layout->addWidget(dialog->DirectoryListBox1, 1);
    layout->addWidget(dialog->dpe);
    return page;
}

// The label spans both columns, and row 2 takes the spare height so the edit and button stay at
// the top.
QWidget* newRemovablePage(Tconfig* dialog) {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Папка съемного диска для команды "
                                                "\"Сохранить в A:\\\"")),
                      0, 0, 1, 2);
    layout->addWidget(dialog->removableEdit, 1, 0);
    layout->addWidget(dialog->removableButton, 1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

} // namespace

Tconfig::Tconfig(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("Настройки программы"));

    Label1 = new QLabel(QStringLiteral("Путь к папке с данными"));
    folders_ = new QFileSystemModel(this);
    // Only folders and drives are listed, without the . and .. entries; read-only so the tree
    // cannot rename or delete anything.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    folders_->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView;
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(folders_);
    DirectoryListBox1->setRootIndex(folders_->index(QDir::rootPath()));
    // Column 0 is the name; the size, type and date columns are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->setHeaderHidden(true);
    // A double-click opens the folder; it must not fold it away at the same time.
    DirectoryListBox1->setExpandsOnDoubleClick(false);
    dpe = new QLineEdit;
    dpe->setObjectName(QStringLiteral("dpe"));
    dpe->setReadOnly(true);

    removableEdit = new QLineEdit;
    removableEdit->setObjectName(QStringLiteral("removableEdit"));
    removableEdit->setReadOnly(true);
    removableButton = new QPushButton(QStringLiteral("Выбрать..."));
    removableButton->setObjectName(QStringLiteral("removableButton"));

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(newDataPage(this), QStringLiteral("Данные"));
    PageControl1->addTab(newRemovablePage(this), QStringLiteral("Съемный диск"));
    Button1 = new QPushButton(QStringLiteral("Закрыть"));
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(Button1, 0, Qt::AlignRight);

    // activated opens the folder; clicked only refreshes the path field from the folder already
    // open.
    connect(DirectoryListBox1, &QTreeView::activated, this, &Tconfig::openListEntry);
    connect(DirectoryListBox1, &QTreeView::clicked, this, &Tconfig::DirectoryListBox1Click);
    connect(removableButton, &QPushButton::clicked, this, &Tconfig::removableButtonClick);
    connect(Button1, &QPushButton::clicked, this, &Tconfig::Button1Click);
    // Fixed at 380 by 440 pixels; together with the fixed-size hint, the dialog cannot be resized.
    setFixedSize(QSize(380, 440));
}

void Tconfig::showEvent(QShowEvent* event) {
    FormActivate();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void Tconfig::FormActivate() {
    // The data folder is the current folder, whatever the list showed when it last closed.
    showListFolder(QDir::currentPath());
    dpe->setText(QDir::toNativeSeparators(directory_));
    removableEdit->setText(QDir::toNativeSeparators(removableFolder()));
}

// Records path as the open folder, then selects, expands and scrolls the tree to it.
void Tconfig::showListFolder(const QString& path) {
    directory_ = path;
    const QModelIndex index = folders_->index(path);
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->expand(index);
    DirectoryListBox1->scrollTo(index);
}

void Tconfig::openListEntry(const QModelIndex& index) {
    const QString path = folders_->filePath(index);
    // A folder that cannot be entered leaves everything as it was.
    if (path.isEmpty() || path == directory_ || !QDir::setCurrent(path))
        return;
    // The folder shown is QDir::currentPath read back after the change, not the clicked entry's
    // own path.
    showListFolder(QDir::currentPath());
    DirectoryListBox1Change();
    // Emitted only after the current directory really changed.
    emit dataFolderChanged();
}

void Tconfig::DirectoryListBox1Change() {
    dpe->setText(QDir::toNativeSeparators(directory_));
}

void Tconfig::DirectoryListBox1Click() {
    // A click only picks an entry; the list's folder, and so the path, is still the one opened.
    dpe->setText(QDir::toNativeSeparators(directory_));
}

void Tconfig::Button1Click() {
    accept();
}

void Tconfig::removableButtonClick() {
    FileRequest request;
    request.owner = this;
    request.caption = kRemovableFolderQuestion;
    request.directory = removableFolderStart();
    const QString chosen = dialogs().folder(request);
    // An empty answer leaves the stored folder as it was.
    if (chosen.isEmpty())
        return;
    setRemovableFolder(chosen);
    // The field shows removableFolder() read back after storing, not the raw choice.
    removableEdit->setText(QDir::toNativeSeparators(removableFolder()));
}

} // namespace kelvo
