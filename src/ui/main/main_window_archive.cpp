// The main window's view of the archive in memory: the integrators panel, the table, the
// archive-kind selector, the hourly-date navigation and the copies of the table.
#include "main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "common/row_count_text.h"
#include "dialog_seam.h"
#include "grid_fit.h"
#include "main/archive_tree_band.h"
#include "main/port_menus.h"
#include "protocol/archive_kind.h"
#include "protocol/integrators.h"
#include "session/archive_session.h"
#include "table/table_copy.h"
#include "views/archive_table_window.h"

namespace kelvo {

void MainWindow::connectCommands() {
    connect(readArchiveAction_, &QAction::triggered, this, &MainWindow::readArchive);
    connect(readCurrentAction_, &QAction::triggered, this, &MainWindow::readCurrentValues);
    connect(cardAction_, &QAction::triggered, this, &MainWindow::readFromCard);
    connect(showIntegratorsButton_, &QToolButton::clicked, this, &MainWindow::showCurrentReadings);
    // Only the user's choice runs the handlers; the program sets the selectors silently.
    // The selector shows the session's kind, and whatever sets the selector sets the kind.
    connect(archiveKindCombo_, &QComboBox::currentIndexChanged, &session_,
            &ArchiveSession::setArchiveKind);
    // The handler runs only on the user's choice. When the program sets the index through
    // archiveKindChanged, the session's kind still changes, but the date controls stay as they
    // were.
    connect(archiveKindCombo_, &QComboBox::activated, this, &MainWindow::archiveKindChosen);
    // The day selector is only an input here. The session answers with dayChanged, and dayChosen
    // then moves the selector and fills the table.
    connect(dayCombo_, &QComboBox::activated, &session_, &ArchiveSession::chooseDay);
    connect(previousDayAction_, &QAction::triggered, this, &MainWindow::showPreviousDay);
    connect(nextDayAction_, &QAction::triggered, this, &MainWindow::showNextDay);
    connect(portMenus_->findMeterAction(), &QAction::triggered, this, &MainWindow::findMeter);
    connect(choosePortAction_, &QAction::triggered, this, &MainWindow::popUpPortMenu);
    connect(copyPageAction_, &QAction::triggered, this, &MainWindow::copyPage);
    connect(copyAllAction_, &QAction::triggered, this, &MainWindow::copyAllRecords);
    connect(archiveTree_, &ArchiveTreeBand::fileChosen, this, &MainWindow::loadDataFile);
    // The window shows the archive in memory as the session changes it.
    connect(&session_, &ArchiveSession::headerChanged, this, [this] {
        fillIntegrators();
        integratorsPanel_->show();
    });
    connect(&session_, &ArchiveSession::hourlyDatesChanged, this, &MainWindow::showHourlyDates);
    connect(&session_, &ArchiveSession::recordsChanged, this, &MainWindow::fillDataTable);
    // Another day of the same archive finds nothing new: only new records are checked.
    connect(&session_, &ArchiveSession::recordsChanged, this, &MainWindow::showContinuity);
    connect(&session_, &ArchiveSession::archiveKindChanged, archiveKindCombo_,
            &QComboBox::setCurrentIndex);
    connect(&session_, &ArchiveSession::dayChanged, this, &MainWindow::dayChosen);
    connect(&session_, &ArchiveSession::archiveArriving, this, &MainWindow::showArchiveArriving);
    connect(&session_, &ArchiveSession::requestFinished, this, &MainWindow::requestFinished);
    connect(&session_, &ArchiveSession::dataFolderChanged, archiveTree_, &ArchiveTreeBand::rebuild);
}

void MainWindow::archiveKindChosen(int index) {
    // Example: with kHourlyForDate the day list is off, but the previous and next buttons stay on.
    // With kAllHourly or kCardData both are on.
    dayCombo_->setEnabled(index == kAllHourly || index == kCardData);
    const bool navigation = index == kAllHourly || index == kHourlyForDate || index == kCardData;
    previousDayAction_->setEnabled(navigation);
    nextDayAction_->setEnabled(navigation);
}

void MainWindow::dayChosen(int index) {
    // setCurrentIndex does not emit activated, so this does not call chooseDay a second time.
    dayCombo_->setCurrentIndex(index);
    fillDataTable();
}

void MainWindow::showPreviousDay() {
    // Only asks the session for the day. The selector and table follow from the session's
    // dayChanged signal, if it sends one.
    session_.chooseDay(session_.dayIndex() - 1);
}

void MainWindow::showNextDay() {
    session_.chooseDay(session_.dayIndex() + 1);
}

void MainWindow::fillDataTable() {
    const RecordList& records = session_.records();
    // The chart gets the chosen day only for hourly kinds. A daily kind gets an empty day.
    windows_.archiveTable->setChartSource(
        chartSourceOf(session_.header(),
                      isHourlyKind(session_.archiveKind()) ? session_.chosenDay() : QString()));
    windows_.archiveTable->showTable(buildDataTable(records, session_.header().variant,
                                                    session_.archiveKind(), session_.chosenDay(),
                                                    windows_.archiveTable->table()));
    // Both copy commands stay disabled while the session has no records.
    copyPageAction_->setEnabled(!records.empty());
    copyAllAction_->setEnabled(!records.empty());
}

void MainWindow::fillIntegrators() {
    IntegratorPanel panel;
    // If no panel can be built from the header, the caption and grid keep whatever they showed
    // before.
    if (!integratorPanel(session_.header(), panel))
        return;
    variantLabel_->setText(panel.caption);
    integratorsGrid_->setRowCount(int(panel.rows.size()));
    for (int row = 0; row < panel.rows.size(); ++row) {
        integratorsGrid_->setItem(row, 0, new QTableWidgetItem(panel.rows[row].first));
        integratorsGrid_->setItem(row, 1, new QTableWidgetItem(panel.rows[row].second));
    }
    // The layout's widths are the least; no caption or value is cut.
    fitGridToTexts(integratorsGrid_, 70, 90);
}

void MainWindow::showHourlyDates() {
    const QStringList& dates = session_.hourlyDates();
    // Filling the list programmatically emits no activated signal, so it never calls chooseDay.
    // The index then follows the session's day.
    dayCombo_->clear();
    dayCombo_->addItems(dates);
    dayCombo_->setCurrentIndex(session_.dayIndex());
}

void MainWindow::showRecordCount() {
    setStatusText(rowCountText(RowsCame::Read, qsizetype(session_.records().size())) + '.');
}

void MainWindow::popUpPortMenu() {
    const QWidget* button = mainToolBar_->widgetForAction(choosePortAction_);
    // If the button is not found, the menu is placed relative to the window's top-left corner.
    // Example: a window at (100, 80) with its button at (300, 10) puts the menu at (400, 140).
    const QPoint corner = button ? button->mapTo(this, QPoint(0, 0)) : QPoint();
    portMenus_->popUp(geometry().topLeft() + corner + QPoint(0, 50));
}

void MainWindow::copyPage() {
    // Copies only the rows the table shows now, which is one day's page for hourly kinds, not
    // every record.
    QApplication::clipboard()->setText(pageCopyText(windows_.archiveTable->gridRows(),
                                                    session_.archiveKind(), session_.chosenDay()));
    showMessage(this, kCopiedMessage, QString());
}

void MainWindow::copyAllRecords() {
    // Copies every record in the session, whichever day's page the table is showing.
    QApplication::clipboard()->setText(
        allRecordsCopyText(session_.records(), session_.header().variant, session_.archiveKind()));
    showMessage(this, kCopiedMessage, QString());
}

} // namespace kelvo
