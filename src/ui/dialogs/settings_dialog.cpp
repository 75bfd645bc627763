#include "settings_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "dialog_border.h"
#include "dialog_seam.h"
#include "link/port_names.h"
#include "storage/data_file_io.h"
#include "storage/removable_folder.h"
#include "storage/user_settings.h"
#include "window_placement.h"

namespace kelvo {

namespace {

QWidget* newDataPage(SettingsDialog* dialog) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(dialog->dataFolderCaption);
    layout->addWidget(dialog->folderList, 1);
    layout->addWidget(dialog->dataFolderEdit);
    return page;
}

QWidget* newRemovablePage(SettingsDialog* dialog) {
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

QWidget* newPortsPage(SettingsDialog* dialog) {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* label = new QLabel(QStringLiteral(
        "Устройство для каждого порта: выберите из найденных или введите путь. Пусто: "
        "COM1..COM4 означают /dev/ttyS0../dev/ttyS3."));
    label->setWordWrap(true);
    layout->addWidget(label, 0, 0, 1, 2);
    const QStringList ports = comPortNames();
    for (int i = 0; i < ports.size(); ++i) {
        layout->addWidget(new QLabel(ports[i]), i + 1, 0);
        layout->addWidget(dialog->portCombos[i], i + 1, 1);
    }
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(int(ports.size()) + 1, 1);
    return page;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent, kDialogBorder | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("Настройки программы"));

    dataFolderCaption = new QLabel(QStringLiteral("Путь к папке с данными"));
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    folders_->setRootPath(QDir::rootPath());
    folderList = new QTreeView;
    folderList->setObjectName(QStringLiteral("DirectoryListBox1"));
    folderList->setModel(folders_);
    folderList->setRootIndex(folders_->index(QDir::rootPath()));
    for (int column = 1; column < folders_->columnCount(); ++column)
        folderList->hideColumn(column);
    folderList->setHeaderHidden(true);
    // A double-click opens the folder; it must not fold it away at the same time.
    folderList->setExpandsOnDoubleClick(false);
    dataFolderEdit = new QLineEdit;
    dataFolderEdit->setObjectName(QStringLiteral("dpe"));
    dataFolderEdit->setReadOnly(true);

    removableEdit = new QLineEdit;
    removableEdit->setObjectName(QStringLiteral("removableEdit"));
    removableEdit->setReadOnly(true);
    removableButton = new QPushButton(QStringLiteral("Выбрать..."));
    removableButton->setObjectName(QStringLiteral("removableButton"));

    for (int port = 1; port <= comPortNames().size(); ++port) {
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("portCombo%1").arg(port));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        portCombos << combo;
        // A port picked from the list is kept by its device path, not by its description.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            combo->setEditText(combo->itemData(index).toString());
            savePortDevices();
        });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                &SettingsDialog::savePortDevices);
    }

    pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(newDataPage(this), QStringLiteral("Данные"));
    pages->addTab(newRemovablePage(this), QStringLiteral("Съемный диск"));
    pages->addTab(newPortsPage(this), QStringLiteral("Порты"));
    closeButton = new QPushButton(QStringLiteral("Закрыть"));
    closeButton->setObjectName(QStringLiteral("Button1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(closeButton, 0, Qt::AlignRight);

    connect(folders_, &QFileSystemModel::directoryLoaded, this, &SettingsDialog::folderLoaded);
    connect(folderList, &QTreeView::activated, this, &SettingsDialog::openListEntry);
    connect(folderList, &QTreeView::clicked, this, &SettingsDialog::folderListClicked);
    connect(removableButton, &QPushButton::clicked, this, &SettingsDialog::chooseRemovableFolder);
    connect(closeButton, &QPushButton::clicked, this, &SettingsDialog::closeSettings);
    setFixedSize(QSize(380, 440));
}

void SettingsDialog::showEvent(QShowEvent* event) {
    showCurrentFolder();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void SettingsDialog::showCurrentFolder() {
    // The data folder is the current folder, whatever the list showed when it last closed.
    showListFolder(QDir::currentPath());
    dataFolderEdit->setText(QDir::toNativeSeparators(directory_));
    removableEdit->setText(QDir::toNativeSeparators(removableFolder()));
    showPortDevices();
}

void SettingsDialog::showPortDevices() {
    const QList<PortChoice> choices = availablePortChoices();
    const QMap<QString, QString> chosen = readUserSettings().portDevices;
    const QStringList ports = comPortNames();
    for (int i = 0; i < portCombos.size(); ++i) {
        QComboBox* combo = portCombos[i];
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const PortChoice& choice : choices)
            combo->addItem(choice.label, choice.device);
        combo->setEditText(chosen.value(ports.value(i)));
    }
}

void SettingsDialog::savePortDevices() {
    UserSettings settings = readUserSettings();
    const QMap<QString, QString> before = settings.portDevices;
    const QStringList ports = comPortNames();
    settings.portDevices.clear();
    for (int i = 0; i < portCombos.size(); ++i) {
        const QString device = portCombos[i]->currentText().trimmed();
        if (!device.isEmpty())
            settings.portDevices.insert(ports.value(i), device);
    }
    if (settings.portDevices == before)
        return;
    if (const Status written = writeUserSettings(settings); !written.ok()) {
        showMessage(this, written.cause(), kStorageErrorCaption, QMessageBox::Warning);
        return;
    }
    setChosenPortDevices(settings.portDevices);
}

void SettingsDialog::showListFolder(const QString& path) {
    directory_ = path;
    revealPending_ = true;
    revealListFolder();
}

void SettingsDialog::revealListFolder() {
    const QModelIndex index = folders_->index(directory_);
    folderList->setCurrentIndex(index);
    folderList->expand(index);
    folderList->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void SettingsDialog::folderLoaded(const QString& loaded) {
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

void SettingsDialog::openListEntry(const QModelIndex& index) {
    const QString path = folders_->filePath(index);
    // A folder that cannot be entered leaves everything as it was.
    if (path.isEmpty() || path == directory_ || !QDir::setCurrent(path))
        return;
    showListFolder(QDir::currentPath());
    folderListChanged();
    emit dataFolderChanged();
}

void SettingsDialog::folderListChanged() {
    dataFolderEdit->setText(QDir::toNativeSeparators(directory_));
}

void SettingsDialog::folderListClicked() {
    // From the user's first click on, the list stays where the user takes it.
    revealPending_ = false;
    // A click only picks an entry; the list's folder, and so the path, is still the one opened.
    dataFolderEdit->setText(QDir::toNativeSeparators(directory_));
}

void SettingsDialog::closeSettings() {
    accept();
}

void SettingsDialog::chooseRemovableFolder() {
    FileRequest request;
    request.owner = this;
    request.caption = kRemovableFolderQuestion;
    request.directory = removableFolderStart();
    const QString chosen = dialogs().folder(request);
    if (chosen.isEmpty())
        return;
    if (const Status kept = setRemovableFolder(chosen); !kept.ok())
        showMessage(this, kept.cause(), kStorageErrorCaption, QMessageBox::Warning);
    removableEdit->setText(QDir::toNativeSeparators(removableFolder()));
}

} // namespace kelvo
