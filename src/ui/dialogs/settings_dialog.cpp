/*
 * Edits the program's settings on four tabs: the data folder, the removable disk folder, each
 * serial port's device and byte timeout, and the database. A change takes effect when its field is
 * finished, not on Закрыть. The port and database fields read the user settings afresh, change
 * only their own part and write them back; after a successful write they update the shared
 * Configuration and emit a signal. Every show refills all tabs. The folder tree loads in the
 * background, and showListFolder with folderLoaded keep bringing the data folder into view until
 * it has loaded or the user clicks.
 */
#include "settings_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/blocking_work.h"
#include "configuration.h"
#include "database/archive_database.h"
#include "database/database_target.h"
#include "database/postgres_address.h"
#include "dialog_border.h"
#include "dialog_seam.h"
#include "link/meter_link.h"
#include "link/port_address.h"
#include "link/port_names.h"
#include "messages/status_messages.h"
#include "storage/data_file_io.h"
#include "storage/removable_folder.h"
#include "storage/user_settings.h"
#include "window_placement.h"

namespace kelvo {

namespace {

// Builds the Данные tab around the list and path field the dialog keeps as members; the layout
// makes the page their parent, and addTab later makes the tab widget the page's parent.
QWidget* newDataPage(QTreeView* folderList, QLineEdit* dataFolderEdit) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* caption = new QLabel(QStringLiteral("Путь к папке с данными"));
    caption->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(caption);
    layout->addWidget(folderList, 1);
    layout->addWidget(dataFolderEdit);
    return page;
}

// The Съемный диск tab: a wrapped caption across both columns above the path field and its button,
// with a stretching empty row below that keeps the controls at the top.
QWidget* newRemovablePage(QLineEdit* removableEdit, QPushButton* removableButton) {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* label = new QLabel(
        QStringLiteral("Папка съемного диска, куда записывает команда \"Сохранить в A:\\\""));
    label->setWordWrap(true);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(removableEdit, 1, 0);
    layout->addWidget(removableButton, 1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

// Caption of the Порты tab, reused as the caption of the warnings about a port's device or
// timeout.
const QString kPortsCaption = QStringLiteral("Порты");

// Expects at least one combo and one spin per name of comPortNames(), in the same order. Port i
// goes to grid row i + 2, below the environment note in row 0 and the help text in row 1.
QWidget* newPortsPage(QLabel* environmentNote, const QList<QComboBox*>& portCombos,
                      const QList<QSpinBox*>& timeoutSpins) {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    environmentNote->setWordWrap(true);
    environmentNote->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(environmentNote, 0, 0, 1, 3);
    auto* label = new QLabel(QStringLiteral(
        "Устройство для каждого порта: выберите из найденных или введите путь. Пусто: "
        "COM1..COM4 означают /dev/ttyS0../dev/ttyS3. Преобразователь в сети: "
        "socket://АДРЕС:ПОРТ или rfc2217://АДРЕС:ПОРТ. Ожидание байта: авто - 500 мс для "
        "сети, 150 мс для местного порта."));
    label->setWordWrap(true);
    layout->addWidget(label, 1, 0, 1, 3);
    const QStringList ports = comPortNames();
    for (int i = 0; i < ports.size(); ++i) {
        layout->addWidget(new QLabel(ports[i]), i + 2, 0);
        layout->addWidget(portCombos[i], i + 2, 1);
        layout->addWidget(timeoutSpins[i], i + 2, 2);
    }
    layout->setColumnStretch(1, 1);
    // The row after the last port takes the spare height: four ports, for example, fill rows 2 to
    // 5, and row 6 stretches.
    layout->setRowStretch(int(ports.size()) + 2, 1);
    return page;
}

// The database tab's widgets, gathered so the page builder takes them in one argument; the dialog
// also keeps each of them as a member.
struct DatabaseWidgets {
    QLabel* environmentNote;
    QRadioButton* off;
    QRadioButton* inFolder;
    QRadioButton* file;
    QLineEdit* path;
    QPushButton* check;
    QLabel* checkResult;
};

QWidget* newDatabasePage(const DatabaseWidgets& w) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    w.environmentNote->setWordWrap(true);
    w.environmentNote->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(w.environmentNote);
    auto* label = new QLabel(QStringLiteral(
        "Каждый сохраненный архив записывается и в базу данных, рядом с файлами данных."));
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(w.off);
    layout->addWidget(w.inFolder);
    layout->addWidget(w.file);
    layout->addWidget(w.path);
    // The check button keeps its natural width at the left instead of spanning the page.
    layout->addWidget(w.check, 0, Qt::AlignLeft);
    w.checkResult->setWordWrap(true);
    layout->addWidget(w.checkResult);
    layout->addStretch(1);
    return page;
}

} // namespace

SettingsDialog::SettingsDialog(Configuration& configuration, QWidget* parent)
    : QDialog(parent, kDialogBorder | Qt::WindowStaysOnTopHint), configuration_(configuration) {
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("Настройки программы"));

    folders_ = new QFileSystemModel(this);
    // Folders and drives only, without . and ..; files are not listed, since the list is for
    // picking a folder.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    // Setting the root path starts the model's background listing. Each folder that comes in is
    // reported by directoryLoaded, which folderLoaded follows.
    folders_->setRootPath(QDir::rootPath());
    folderList_ = new QTreeView;
    folderList_->setObjectName(QStringLiteral("DirectoryListBox1"));
    folderList_->setModel(folders_);
    folderList_->setRootIndex(folders_->index(QDir::rootPath()));
    // Column 0 holds the name; the model's further columns are hidden, leaving a plain tree of
    // names.
    for (int column = 1; column < folders_->columnCount(); ++column)
        folderList_->hideColumn(column);
    folderList_->setHeaderHidden(true);
    // A double-click opens the folder; it must not fold it away at the same time.
    folderList_->setExpandsOnDoubleClick(false);
    dataFolderEdit_ = new QLineEdit;
    dataFolderEdit_->setObjectName(QStringLiteral("dpe"));
    // Read-only: the field is filled only from the list's folder, directory_.
    dataFolderEdit_->setReadOnly(true);

    removableEdit_ = new QLineEdit;
    removableEdit_->setObjectName(QStringLiteral("removableEdit"));
    // Also read-only: the removable folder is changed only through Выбрать..., and
    // setRemovableFolder keeps it.
    removableEdit_->setReadOnly(true);
    auto* removableButton = new QPushButton(QStringLiteral("Выбрать..."));
    removableButton->setObjectName(QStringLiteral("removableButton"));

    environmentNote_ = new QLabel(QStringLiteral(
        "Порты заданы переменной окружения KELVO_PORTS; изменения здесь вступят в силу без неё."));
    environmentNote_->setObjectName(QStringLiteral("portsEnvironmentNote"));
    // One combo and one spin per name of comPortNames(), in that order. The same index i names the
    // same port in showPortDevices, saveByteTimeouts, savePortDevices and shownDevices_.
    for (int port = 1; port <= comPortNames().size(); ++port) {
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("portCombo%1").arg(port));
        combo->setEditable(true);
        // Typed text stays in the edit field and is not added to the list of found devices.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // A by-id path with its description is long: the page keeps its width, the list shows
        // the whole line.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        portCombos_ << combo;
        // A port picked from the list is kept by its device path, not by its description.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            // The item's data is the device path given to addItem in showPortDevices; its label is
            // only a description.
            combo->setEditText(combo->itemData(index).toString());
            // A pick from the list is saved at once, without waiting for the edit field to lose
            // focus.
            savePortDevices();
        });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                &SettingsDialog::savePortDevices);
        auto* timeout = new QSpinBox;
        timeout->setObjectName(QStringLiteral("byteTimeout%1").arg(port));
        // 0 is the lowest value and shows as авто; saveByteTimeouts stores no timeout for it.
        timeout->setRange(0, kMaxByteTimeoutMs);
        timeout->setSingleStep(50);
        timeout->setSpecialValueText(QStringLiteral("авто"));
        timeout->setSuffix(QStringLiteral(" мс"));
        // Without keyboard tracking, typing digits does not report each intermediate value; the
        // value is saved once, on editingFinished.
        timeout->setKeyboardTracking(false);
        timeoutSpins_ << timeout;
        connect(timeout, &QSpinBox::editingFinished, this, &SettingsDialog::saveByteTimeouts);
    }

    databaseEnvironmentNote_ = new QLabel(QStringLiteral(
        "База данных задана переменной окружения KELVO_DATABASE; выбор здесь вступит в силу "
        "без неё."));
    databaseEnvironmentNote_->setObjectName(QStringLiteral("databaseEnvironmentNote"));
    databaseOff_ = new QRadioButton(QStringLiteral("Не вести базу данных"));
    databaseOff_->setObjectName(QStringLiteral("databaseOff"));
    databaseInFolder_ =
        new QRadioButton(QStringLiteral("SQLite в папке данных (%1)").arg(kDatabaseFileName));
    databaseInFolder_->setObjectName(QStringLiteral("databaseInFolder"));
    databaseFile_ = new QRadioButton(QStringLiteral("Файл базы данных или сервер PostgreSQL:"));
    databaseFile_->setObjectName(QStringLiteral("databaseFile"));
    databasePath_ = new QLineEdit;
    databasePath_->setObjectName(QStringLiteral("databasePath"));
    databasePath_->setPlaceholderText(QStringLiteral("postgresql://пользователь@сервер/база"));
    databaseCheck_ = new QPushButton(QStringLiteral("Проверить"));
    databaseCheck_->setObjectName(QStringLiteral("databaseCheck"));
    databaseCheckResult_ = new QLabel;
    databaseCheckResult_->setObjectName(QStringLiteral("databaseCheckResult"));
    connect(databaseCheck_, &QPushButton::clicked, this, &SettingsDialog::checkDatabase);
    // A click on any of the three choices saves at once; the path field saves when its editing
    // finishes.
    for (QRadioButton* choice : {databaseOff_, databaseInFolder_, databaseFile_})
        connect(choice, &QRadioButton::clicked, this, &SettingsDialog::saveDatabaseChoice);
    connect(databasePath_, &QLineEdit::editingFinished, this, &SettingsDialog::saveDatabaseChoice);

    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(newDataPage(folderList_, dataFolderEdit_), QStringLiteral("Данные"));
    pages->addTab(newRemovablePage(removableEdit_, removableButton),
                  QStringLiteral("Съемный диск"));
    pages->addTab(newPortsPage(environmentNote_, portCombos_, timeoutSpins_), kPortsCaption);
    pages->addTab(
        newDatabasePage({databaseEnvironmentNote_, databaseOff_, databaseInFolder_, databaseFile_,
                         databasePath_, databaseCheck_, databaseCheckResult_}),
        QStringLiteral("База данных"));
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"));
    closeButton->setObjectName(QStringLiteral("Button1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(closeButton, 0, Qt::AlignRight);

    connect(folders_, &QFileSystemModel::directoryLoaded, this, &SettingsDialog::folderLoaded);
    connect(folderList_, &QTreeView::activated, this, &SettingsDialog::openListEntry);
    connect(folderList_, &QTreeView::clicked, this, &SettingsDialog::folderListClicked);
    connect(removableButton, &QPushButton::clicked, this, &SettingsDialog::chooseRemovableFolder);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // A fixed window; the tabs are laid out for 380 by 440.
    setFixedSize(QSize(380, 440));
}

void SettingsDialog::showEvent(QShowEvent* event) {
    // Every show refills all tabs from the current settings and configuration.
    showCurrentFolder();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void SettingsDialog::showCurrentFolder() {
    // The list opens on the data folder, whatever it showed when it last closed.
    showListFolder(dataFolder_);
    // showListFolder has just set directory_ to the data folder, so the field and the list agree.
    dataFolderEdit_->setText(QDir::toNativeSeparators(directory_));
    removableEdit_->setText(QDir::toNativeSeparators(removableFolder()));
    showPortDevices();
    showDatabaseChoice();
}

void SettingsDialog::showDatabaseChoice() {
    // The note is shown only while the environment set the database for this run.
    databaseEnvironmentNote_->setVisible(configuration_.database.environmentSet);
    const QString setting = readUserSettings().database;
    // The stored setting decides the choice. The off word means no database, and an empty setting
    // means SQLite in the data folder. Any other text means a file or server, and that text goes
    // into the path field.
    databaseOff_->setChecked(isDatabaseOffWord(setting));
    databaseInFolder_->setChecked(setting.isEmpty());
    databaseFile_->setChecked(!setting.isEmpty() && !isDatabaseOffWord(setting));
    databasePath_->setText(databaseFile_->isChecked() ? QDir::toNativeSeparators(setting)
                                                      : QString());
}

QString SettingsDialog::pageDatabaseChoice() const {
    // The reverse of showDatabaseChoice: "off", the trimmed path with forward slashes, or an empty
    // string for the database in the data folder.
    if (databaseOff_->isChecked())
        return QStringLiteral("off");
    if (databaseFile_->isChecked())
        return QDir::fromNativeSeparators(databasePath_->text().trimmed());
    return {};
}

void SettingsDialog::saveDatabaseChoice() {
    UserSettings settings = readUserSettings();
    const QString chosen = pageDatabaseChoice();
    // A file named by nothing is no choice yet: the page waits for the path.
    if (databaseFile_->isChecked() && chosen.isEmpty())
        return;
    // An unchanged choice writes nothing and emits nothing, for example when the path field is
    // left without an edit.
    if (chosen == settings.database)
        return;
    // An address that cannot serve (or would keep a password in the settings file) is not kept.
    PostgresAddress address;
    // Only a text isPostgresUri accepts is parsed; any other path is stored as typed.
    if (isPostgresUri(chosen)) {
        if (const Status parsed = parsePostgresUri(chosen, address); !parsed.ok()) {
            showMessage(this, statusMessage(parsed).text, kStorageErrorCaption,
                        QMessageBox::Warning);
            return;
        }
    }
    // The copy read at the start keeps every other setting as stored; only the database entry
    // changes.
    settings.database = chosen;
    if (const Status written = writeUserSettings(settings); !written.ok()) {
        showMessage(this, statusMessage(written).text, kStorageErrorCaption, QMessageBox::Warning);
        return;
    }
    // The shared configuration follows only after the write succeeded, so a failed write leaves it
    // as it was.
    configuration_.database.setting = chosen;
    emit databaseChosen(chosen);
}

void SettingsDialog::checkDatabase() {
    // The page's choice is checked, whatever KELVO_DATABASE says for this run.
    const DatabaseTarget target = chooseDatabase({}, {}, pageDatabaseChoice(), dataFolder_);
    // The choice is no database, so there is nothing to open.
    if (target.off) {
        databaseCheckResult_->setText(QStringLiteral("База данных не ведется"));
        return;
    }
    // Disabled until the outcome arrives, so a second check cannot start while one is running.
    databaseCheck_->setEnabled(false);
    databaseCheckResult_->setText(QStringLiteral("Проверка..."));
    // The check opens and closes a connection of its own there: a server out of reach takes
    // seconds to say so.
    runBlocking<Status>([target] { return ArchiveDatabase::open(target).status; }, this,
                        [this](const Status& outcome) {
                            // The callback receives the open's status, re-enables the button and
                            // shows either the success text or the status's message.
                            databaseCheck_->setEnabled(true);
                            databaseCheckResult_->setText(
                                outcome.ok() ? QStringLiteral("База данных работает")
                                             : statusMessage(outcome).text);
                        });
}

void SettingsDialog::showPortDevices() {
    const PortTable& table = configuration_.ports;
    // The note is shown while the environment maps the ports.
    environmentNote_->setVisible(table.environmentMapsPorts());
    const QList<PortChoice> choices = availablePortChoices();
    const QStringList ports = comPortNames();
    // Rebuilt in port order below; savePortDevices compares each field with its entry here.
    shownDevices_.clear();
    for (int i = 0; i < portCombos_.size(); ++i) {
        QComboBox* combo = portCombos_[i];
        // The combo's signals are held while it is cleared and refilled, and they come back when
        // the blocker goes out of scope at the end of each pass.
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const PortChoice& choice : choices)
            combo->addItem(choice.label, choice.device);
        // The popup list is as wide as its widest label plus a scroll bar, while the closed combo
        // keeps its minimum width of 16 characters.
        combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) +
                                       combo->view()->verticalScrollBar()->sizeHint().width());
        // The device the port stands for now, wherever that comes from.
        shownDevices_ << table.device(ports.value(i));
        combo->setEditText(shownDevices_.last());
        // 0 shows as авто.
        timeoutSpins_[i]->setValue(table.chosenByteTimeout(ports.value(i)));
    }
}

void SettingsDialog::saveByteTimeouts() {
    UserSettings settings = readUserSettings();
    const QStringList ports = comPortNames();
    QMap<QString, int> timeouts;
    for (int i = 0; i < timeoutSpins_.size(); ++i) {
        const int ms = timeoutSpins_[i]->value();
        // 0 is авто and always allowed; any other value must pass isByteTimeout, whose bounds the
        // warning states.
        if (ms != 0 && !isByteTimeout(ms)) {
            // Said at once and kept from the settings; the field shows what is kept.
            timeoutSpins_[i]->setValue(settings.portByteTimeouts.value(ports.value(i)));
            showMessage(this,
                        QStringLiteral("Ожидание байта: от %1 до %2 мс или авто.")
                            .arg(kMinByteTimeoutMs)
                            .arg(kMaxByteTimeoutMs),
                        kPortsCaption, QMessageBox::Warning);
            // One bad value stops the whole save: no port's timeout is written.
            return;
        }
        // Only ports with an explicit timeout are stored: spins showing 0, 300, 0, 0 give a map
        // holding only the second port's name with 300.
        if (ms != 0)
            timeouts.insert(ports.value(i), ms);
    }
    // QMap compares keys and values, so nothing is written when every timeout is as stored.
    if (timeouts == settings.portByteTimeouts)
        return;
    settings.portByteTimeouts = timeouts;
    if (const Status written = writeUserSettings(settings); !written.ok()) {
        showMessage(this, statusMessage(written).text, kStorageErrorCaption, QMessageBox::Warning);
        return;
    }
    // The configuration changes only after the write succeeded; portsChosen then carries the whole
    // port table.
    configuration_.ports.setChosenByteTimeouts(timeouts);
    emit portsChosen(configuration_.ports);
}

void SettingsDialog::savePortDevices() {
    // A wrong URL is said at once and kept from the settings; the field shows the port's
    // device again.
    for (int i = 0; i < portCombos_.size(); ++i) {
        // This first pass checks every port before anything is written, so one wrong URL keeps all
        // ports' changes out.
        const QString device = portCombos_[i]->currentText().trimmed();
        // Only text that looks like a URL is parsed; a device path is taken as typed.
        if (looksLikePortUrl(device) && !parsePortAddress(device)) {
            portCombos_[i]->setEditText(shownDevices_.value(i));
            showMessage(this, badPortAddressMessage(device), kPortsCaption, QMessageBox::Warning);
            return;
        }
    }
    UserSettings settings = readUserSettings();
    // The stored choices, used both for the final comparison and for ports whose field was left
    // unchanged.
    const QMap<QString, QString> before = settings.portDevices;
    const QStringList ports = comPortNames();
    // The map is rebuilt port by port, so a port not inserted below loses its stored choice.
    settings.portDevices.clear();
    for (int i = 0; i < portCombos_.size(); ++i) {
        const QString port = ports.value(i);
        const QString device = portCombos_[i]->currentText().trimmed();
        // A field left as it was shown keeps the port's choice: the device shown may come
        // from KELVO_PORTS or the default, which are no choice of the user's.
        if (device == shownDevices_.value(i)) {
            if (before.contains(port))
                settings.portDevices.insert(port, before.value(port));
        } else if (!device.isEmpty()) {
            settings.portDevices.insert(port, device);
        }
        // The field's text becomes what the next save compares with.
        shownDevices_[i] = device;
    }
    // Nothing changed: no write and no signal.
    if (settings.portDevices == before)
        return;
    if (const Status written = writeUserSettings(settings); !written.ok()) {
        showMessage(this, statusMessage(written).text, kStorageErrorCaption, QMessageBox::Warning);
        return;
    }
    configuration_.ports.setChosenDevices(settings.portDevices);
    emit portsChosen(configuration_.ports);
}

void SettingsDialog::showListFolder(const QString& path) {
    directory_ = path;
    // Pending until folderLoaded sees the folder itself arrive or the user clicks the list.
    revealPending_ = true;
    revealListFolder();
}

void SettingsDialog::revealListFolder() {
    // While the background listing has not reached directory_, this may not yet show it;
    // folderLoaded calls it again as the folders on the way come in.
    const QModelIndex index = folders_->index(directory_);
    folderList_->setCurrentIndex(index);
    folderList_->expand(index);
    folderList_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void SettingsDialog::folderLoaded(const QString& loaded) {
    // The folders are listed in the background: the list's folder can be shown only once the
    // folders on its way have come in.
    if (!revealPending_)
        return;
    // The slash keeps a folder from matching another that only starts with its name. A loaded
    // /home gives /home/: /home/user/data starts with it and /homework/data does not. A loaded
    // root already ends in / and is taken as is.
    const QString prefix = loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/');
    if (directory_ == loaded || directory_.startsWith(prefix))
        revealListFolder();
    // Revealing stops once the target folder itself has loaded; a folder on the way to it keeps it
    // pending.
    if (directory_ == loaded)
        revealPending_ = false;
}

void SettingsDialog::openListEntry(const QModelIndex& index) {
    // activated comes with a double-click or with Enter on an entry; a suitable entry becomes the
    // data folder.
    const QString path = folders_->filePath(index);
    // A folder that cannot be entered leaves everything as it was.
    const QFileInfo folder(path);
    // For an empty path, the folder already open, an entry that is not a folder or a folder that
    // cannot be entered, nothing changes and nothing is emitted.
    if (path.isEmpty() || path == directory_ || !folder.isDir() || !folder.isExecutable())
        return;
    dataFolder_ = folder.absoluteFilePath();
    showListFolder(dataFolder_);
    folderListChanged();
    // Emitted after the list and the path field show the new folder.
    emit dataFolderChosen(dataFolder_);
}

void SettingsDialog::folderListChanged() {
    // directory_ is the data folder just opened.
    dataFolderEdit_->setText(QDir::toNativeSeparators(directory_));
}

void SettingsDialog::folderListClicked() {
    // From the user's first click on, the list stays where the user takes it.
    revealPending_ = false;
    // A click only picks an entry; the list's folder, and so the path, is still the one opened.
    dataFolderEdit_->setText(QDir::toNativeSeparators(directory_));
}

void SettingsDialog::chooseRemovableFolder() {
    FileRequest request;
    request.owner = this;
    request.caption = kRemovableFolderQuestion;
    request.directory = removableFolderStart();
    // An empty answer means nothing was chosen, and the setting stays as it was.
    const QString chosen = dialogs().folder(request);
    if (chosen.isEmpty())
        return;
    // A failed save shows its warning. Either way the field is refilled below from the stored
    // folder, so it shows what is kept rather than what was picked.
    if (const Status kept = setRemovableFolder(chosen); !kept.ok())
        showMessage(this, statusMessage(kept).text, kStorageErrorCaption, QMessageBox::Warning);
    removableEdit_->setText(QDir::toNativeSeparators(removableFolder()));
}

} // namespace kelvo
