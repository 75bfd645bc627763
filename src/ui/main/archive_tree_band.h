#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kelvo {

class ArchiveSession;
class MeterDescriptionDialog;

// The archive tree of the main window's left tool bar: the data files of the session's data
// folder by meter, and its context menu (the meter's description, the copy to removable media,
// the delete). A double-click on a file asks for it to be opened.
class ArchiveTreeBand : public QObject {
    Q_OBJECT
public:
    // Messages and dialogs belong to `owner`.
    ArchiveTreeBand(ArchiveSession& session, QWidget* owner);

    QTreeWidget* tree() const { return tree_; }
    void setDescriptionDialog(MeterDescriptionDialog* dialog) { descriptionDialog_ = dialog; }
    // Lists the data folder anew; only a meter the user folded stays folded.
    void rebuild();

signals:
    // The user asked for the data file `fileName` of the data folder.
    void fileChosen(const QString& fileName);

private:
    void openTreeFile();
    void showTreeMenu(const QPoint& pos);
    void enableTreeMenu();
    void editMeterDescription();
    void copyToRemovable();
    void deleteTreeFile();
    // The selected node when it is a file node, else null.
    QTreeWidgetItem* selectedFileNode() const;

    ArchiveSession& session_;
    QWidget* owner_;
    MeterDescriptionDialog* descriptionDialog_ = nullptr;
    QTreeWidget* tree_;
    QMenu* menu_;
    QAction* describeAction_;
    QAction* copyAction_;
    QAction* deleteAction_;
};

} // namespace kelvo
