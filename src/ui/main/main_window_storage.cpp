// The main window's side of the archive storage: the data folder and the settings file at start
// and close, saving and opening data files, and the settings dialog.
#include "main_window.h"

#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>

#include "common/row_count_text.h"
#include "dialog_seam.h"
#include "dialogs/settings_dialog.h"
#include "main/archive_tree_band.h"
#include "main/database_band.h"
#include "messages/status_messages.h"
#include "protocol/archive_kind.h"
#include "session/archive_session.h"
#include "storage/data_file_io.h"
#include "storage/layout_settings.h"
#include "storage/proposed_name.h"
#include "views/archive_table_window.h"

namespace kelvo {
namespace {

const QString kDataFileFilter = QStringLiteral("Файлы данных KELVO-3 (*.kvd);;Все файлы (*)");
const QString kExitUnsavedQuestion = QStringLiteral("Выйти не сохранив данные?");
const QString kExitUnsavedCaption = QStringLiteral("Данные не сохранены.");

// The bands of the left tool bar in their order in the settings file.
constexpr std::size_t kIntegratorsBand = 0;
constexpr std::size_t kTreeBand = 1;

// Two bands side by side stand in columns of their own; stacked or tabbed they share one.
bool inSeparateColumns(const QWidget* a, const QWidget* b) {
    if (a->isHidden() || b->isHidden())
        return false;
    const QRect ra = a->geometry();
    const QRect rb = b->geometry();
    return ra.right() < rb.left() || rb.right() < ra.left();
}

} // namespace

void MainWindow::connectStorageCommands() {
    connect(saveAction_, &QAction::triggered, this, &MainWindow::saveToFile);
    connect(openAction_, &QAction::triggered, this, &MainWindow::openFile);
    connect(settingsAction_, &QAction::triggered, this, &MainWindow::showSettings);
}

void MainWindow::startStorage() {
    archiveTree_->rebuild();
    databaseTab_->rebuild();
    readLayoutSettingsFile();
}

void MainWindow::readLayoutSettingsFile() {
    LayoutSettings settings;
    if (!readLayoutSettings(session_.dataFolder().filePath(kSettingsFileName), settings))
        return;
    // The first band always opens the first column, so only the tree's break changes anything.
    // The splitter's place needs the data window shown: it is applied then.
    pendingSplitterTop_ = settings.splitterTop;
    if (settings.bandBreaks[kTreeBand] != 0) {
        splitDockWidget(integratorsBand_, treeBand_, Qt::Horizontal);
        placeDatabaseBesideTree();
        // Each column as wide as the one column of the layout, not half of it.
        resizeDocks({integratorsBand_, treeBand_}, {kLeftBandWidth, kLeftBandWidth},
                    Qt::Horizontal);
    }
}

void MainWindow::writeLayoutSettingsFile() {
    LayoutSettings settings;
    settings.bandBreaks[kIntegratorsBand] = 0;
    // The tree's column is where its tab group stands, whichever tab is in front.
    const QWidget* treeColumn = treeBand_->isHidden() ? databaseBand_ : treeBand_;
    settings.bandBreaks[kTreeBand] = inSeparateColumns(integratorsBand_, treeColumn) ? 1 : 0;
    settings.splitterTop = windows_.archiveTable ? windows_.archiveTable->splitterTop() : 0;
    // Not being able to keep the layout is no reason to keep the program open, but the user
    // learns of it.
    if (const Status written =
            writeLayoutSettings(session_.dataFolder().filePath(kSettingsFileName), settings);
        !written.ok())
        showFailure(written);
}

void MainWindow::applyShownLayout() {
    if (pendingSplitterTop_ > 0 && windows_.archiveTable)
        windows_.archiveTable->setSplitterTop(pendingSplitterTop_);
}

bool MainWindow::confirmClose() {
    if (!session_.dataSaved() &&
        showMessage(this, kExitUnsavedQuestion, kExitUnsavedCaption, QMessageBox::Warning,
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    writeLayoutSettingsFile();
    return true;
}

void MainWindow::saveToFile() {
    if (session_.records().empty()) {
        showMessage(this, kNothingToSaveMessage, kStorageErrorCaption, QMessageBox::Warning);
        return;
    }
    FileRequest request;
    request.owner = this;
    request.directory = session_.dataFolder().filePath(session_.proposedFileName());
    request.filter = kDataFileFilter;
    request.defaultSuffix = kDataFileSuffix;
    const QString fileName = dialogs().saveFileName(request);
    if (fileName.isEmpty())
        return;
    // A save that reached the file but not the database has a file in the tree all the same.
    if (const Status saved = session_.save(fileName); !saved.ok())
        showFailure(saved);
    archiveTree_->rebuild();
}

void MainWindow::openFile() {
    FileRequest request;
    request.owner = this;
    request.directory = session_.dataFolder().path();
    request.filter = kDataFileFilter;
    const QString fileName = dialogs().openFileName(request);
    if (!fileName.isEmpty())
        loadDataFile(fileName);
}

bool MainWindow::loadDataFile(const QString& fileName) {
    Result<ArchiveSession::TakeOver> loaded = session_.load(fileName);
    if (loaded.ok() && loaded.value == ArchiveSession::TakeOver::NeedsConsent) {
        if (!confirmDropOfOtherMeter())
            return false;
        loaded = session_.load(fileName, true);
    }
    if (!loaded.ok()) {
        showFailure(loaded.status);
        return false;
    }
    showLoadedArchive(QStringLiteral("файла %1").arg(QFileInfo(fileName).fileName()));
    return true;
}

void MainWindow::showLoadedArchive(const QString& source) {
    // The status line describes the table, which now shows the archive.
    setStatusText(
        QStringLiteral("%1 из %2.")
            .arg(rowCountText(RowsCame::Loaded, qsizetype(session_.records().size())), source));
    const bool hourly = isHourlyKind(session_.archiveKind());
    dayCombo_->setEnabled(hourly);
    previousDayAction_->setEnabled(hourly);
    nextDayAction_->setEnabled(hourly);
}

void MainWindow::showSettings() {
    windows_.settings->setDataFolder(session_.dataFolder().path());
    windows_.settings->exec();
}

} // namespace kelvo
