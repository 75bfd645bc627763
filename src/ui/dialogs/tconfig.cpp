#include "tconfig.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "dialogs.h"
#include "window_placement.h"
#include "storage/removable_folder.h"

namespace kelvo {

Tconfig* config = nullptr;

namespace {

// A dialog border: a title with the close button, no resizing, no minimising or maximising.
constexpr Qt::WindowFlags kDialogBorder =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QWidget* newDataPage(Tconfig* dialog) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(dialog->Label1);
    layout->addWidget(dialog->DirectoryListBox1, 1);
    layout->addWidget(dialog->dpe);
    return page;
}

QWidget* newRemovablePage(Tconfig* dialog) {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* label = new QLabel(
        QStringLiteral("Папка съемного диска, куда записывает команда \"Сохранить в A:\\\""));
    label->setWordWrap(true);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(dialog->removableEdit, 1, 0);
    layout->addWidget(dialog->removableButton, 1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

} // namespace

Tconfig::Tconfig(QWidget* parent) : QDialog(parent, kDialogBorder | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("Настройки программы"));

    Label1 = new QLabel(QStringLiteral("Путь к папке с данными"));
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    folders_->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView;
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(folders_);
    DirectoryListBox1->setRootIndex(folders_->index(QDir::rootPath()));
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

    connect(folders_, &QFileSystemModel::directoryLoaded, this, &Tconfig::folderLoaded);
    connect(DirectoryListBox1, &QTreeView::activated, this, &Tconfig::openListEntry);
    connect(DirectoryListBox1, &QTreeView::clicked, this, &Tconfig::DirectoryListBox1Click);
    connect(removableButton, &QPushButton::clicked, this, &Tconfig::removableButtonClick);
    connect(Button1, &QPushButton::clicked, this, &Tconfig::Button1Click);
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

void Tconfig::showListFolder(const QString& path) {
    directory_ = path;
    revealPending_ = true;
    revealListFolder();
}

void Tconfig::revealListFolder() {
    const QModelIndex index = folders_->index(directory_);
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->expand(index);
    DirectoryListBox1->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void Tconfig::folderLoaded(const QString& loaded) {
    // The folders are listed in the background: the list's folder can be shown only once the
    // folders on its way have come in.
    if (!revealPending_)
        return;
    const QString prefix = loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/');
    if (directory_ == loaded || directory_.startsWith(prefix))
        revealListFolder();
    if (directory_ == loaded)
        revealPending_ = false;
}

void Tconfig::openListEntry(const QModelIndex& index) {
    const QString path = folders_->filePath(index);
    // A folder that cannot be entered leaves everything as it was.
    if (path.isEmpty() || path == directory_ || !QDir::setCurrent(path))
        return;
    showListFolder(QDir::currentPath());
    DirectoryListBox1Change();
    emit dataFolderChanged();
}

void Tconfig::DirectoryListBox1Change() {
    dpe->setText(QDir::toNativeSeparators(directory_));
}

void Tconfig::DirectoryListBox1Click() {
    // From the user's first click on, the list stays where the user takes it.
    revealPending_ = false;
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
    if (chosen.isEmpty())
        return;
    setRemovableFolder(chosen);
    removableEdit->setText(QDir::toNativeSeparators(removableFolder()));
}

} // namespace kelvo
