// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include "database/archive_import.h"
#include "database/stored_archive.h"

class QAction;
class QLabel;
class QMenu;
class QPoint;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kelvo {

class ArchiveSession;

// The tab "База" beside the archive tree: the archive database of the session's settings by
// meter, year and month, with "Суточные" and "Почасовые" in each month that has them. A month,
// a year or a meter's whole daily history is asked for by a double-click or the context menu;
// the meter's menu also imports a folder of data files, on a thread of its own.
class DatabaseBand : public QObject {
    Q_OBJECT
public:
    // Messages and dialogs belong to `owner`.
    DatabaseBand(ArchiveSession& session, QWidget* owner);
    ~DatabaseBand() override;

    QWidget* widget() const { return widget_; }
    // Reads the tree from the database anew on a thread of its own (a utility's database holds
    // thousands of meters) and shows it when it has come; a database that does not open shows
    // its message instead. Only what the user unfolded stays unfolded. While a read goes, the
    // tab's widget has the property "reading" set.
    void rebuild();
    // A save's database write is on its way: the tab counts as being read until the rebuild
    // that follows it.
    void awaitDatabaseWrite();
    bool importRunning() const { return importRun_.isRunning(); }

signals:
    // The user asked for these records.
    void recordsChosen(const kelvo::StoredRecordsQuery& query);
    // An import ended with this summary; the tree shows its archives already.
    void importFinished(const QString& summary);

private:
    void showMessage(const QString& text);
    void setReading(bool reading);
    void fillTree(const QList<StoredMeterMonths>& meters);
    void openNode(QTreeWidgetItem* node);
    void showMenu(const QPoint& pos);
    void openChosen();
    void importFolder();

    ArchiveSession& session_;
    QWidget* owner_;
    QWidget* widget_;
    QTreeWidget* tree_;
    QLabel* message_;
    QProgressBar* progress_;
    QMenu* menu_;
    QAction* openAction_;
    QAction* importAction_;
    QFuture<ImportSummary> importRun_;
    bool treeReading_ = false;
    // A rebuild asked for while the tree was being read: the read starts again once it ends.
    bool rebuildAgain_ = false;
};

} // namespace kelvo
