#pragma once

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace kelvo {

// The settings dialog: the data folder of this run, and the folder that stands for drive A:.
class Tconfig : public QDialog {
    Q_OBJECT
public:
    explicit Tconfig(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QLabel* Label1;
    // The folders from the root down to the list's folder, with its subfolders; opening one
    // makes it the list's folder and the process's current folder, which is the data folder.
    QTreeView* DirectoryListBox1;
    QLineEdit* dpe;
    QLineEdit* removableEdit;
    QPushButton* removableButton;
    QPushButton* Button1;

    // The list's folder.
    QString directory() const { return directory_; }

    void FormActivate();
    void DirectoryListBox1Change();
    void DirectoryListBox1Click();
    void Button1Click();
    void removableButtonClick();

signals:
    // The data folder is another one now.
    void dataFolderChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openListEntry(const QModelIndex& index);
    void showListFolder(const QString& path);
    void revealListFolder();
    void folderLoaded(const QString& loaded);

    QFileSystemModel* folders_;
    QString directory_;
    bool revealPending_ = false;
};

extern Tconfig* config;

} // namespace kelvo
