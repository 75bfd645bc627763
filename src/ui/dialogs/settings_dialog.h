#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QSpinBox;
class QTreeView;

namespace kelvo {

// The settings dialog: the data folder of this run, and the folder that stands for drive A:.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // The list's folder.
    QString directory() const { return directory_; }
    // The data folder the dialog opens on.
    void setDataFolder(const QString& path) { dataFolder_ = path; }

signals:
    // The user opened `path` as the data folder.
    void dataFolderChosen(const QString& path);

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
    QFileSystemModel* folders_;
    QString directory_;
    QString dataFolder_;
    bool revealPending_ = false;
};

} // namespace kelvo
