#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeView;

namespace kelvo {

struct Configuration;
class PortTable;

// The settings dialog: the data folder of this run, the folder that stands for drive A:, the
// ports' devices and the archive database.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The program's `configuration` takes what the user chooses here; it must outlive the dialog.
    explicit SettingsDialog(Configuration& configuration, QWidget* parent = nullptr);

    // The list's folder.
    QString directory() const { return directory_; }
    // The data folder the dialog opens on.
    void setDataFolder(const QString& path) { dataFolder_ = path; }

signals:
    // The user opened `path` as the data folder.
    void dataFolderChosen(const QString& path);
    // The user chose the archive database; `setting` as UserSettings::database keeps it.
    void databaseChosen(const QString& setting);
    // The user chose devices or byte time-outs for the ports: what the names stand for now.
    void portsChosen(const kelvo::PortTable& ports);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCurrentFolder();
    void folderListChanged();
    void folderListClicked();
    void chooseRemovableFolder();
    // Keeps the devices of the port page and puts them to use at once.
    void savePortDevices();
    void saveByteTimeouts();
    void openListEntry(const QModelIndex& index);
    void showListFolder(const QString& path);
    void revealListFolder();
    void folderLoaded(const QString& loaded);
    void showPortDevices();
    void showDatabaseChoice();
    // Keeps the database page's choice and puts it to use at once.
    void saveDatabaseChoice();
    // The database page's choice as UserSettings::database keeps it.
    QString pageDatabaseChoice() const;
    // Opens the database the page shows on a thread of its own (a server that is down takes
    // the whole connect time-out) and says on the page whether it works.
    void checkDatabase();

    Configuration& configuration_;

    // The folders from the root down to the list's folder, with its subfolders; opening one
    // makes it the list's folder and the data folder.
    QTreeView* folderList_;
    QLineEdit* dataFolderEdit_;
    QLineEdit* removableEdit_;
    // Shown when KELVO_PORTS maps the ports over the user's choice.
    QLabel* environmentNote_;
    // The device of each of COM1..COM4: picked from the serial ports present, or typed.
    QList<QComboBox*> portCombos_;
    // What each port's field showed since the page was last shown or saved.
    QStringList shownDevices_;
    // The byte time-out of each port, 0 ("авто") for the port's own.
    QList<QSpinBox*> timeoutSpins_;
    // The database: off, SQLite in the data folder, or a database file or server of the user's.
    QRadioButton* databaseOff_;
    QRadioButton* databaseInFolder_;
    QRadioButton* databaseFile_;
    QLineEdit* databasePath_;
    QPushButton* databaseCheck_;
    QLabel* databaseCheckResult_;
    // Shown when KELVO_DATABASE chooses over the page.
    QLabel* databaseEnvironmentNote_;
    QFileSystemModel* folders_;
    QString directory_;
    QString dataFolder_;
    bool revealPending_ = false;
};

} // namespace kelvo
