// The main window's view of the archive in memory: the integrators panel, the table, the
// archive-kind selector and the hourly-date navigation.
#include "main_window.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include "grid_fit.h"
#include "protocol/archive_kind.h"
#include "protocol/integrators.h"
#include "session/archive_session.h"
#include "views/archive_table_window.h"

namespace kelvo {

void MainWindow::connectCommands() {
    connect(readArchiveAction, &QAction::triggered, this, &MainWindow::readArchive);
    connect(readCurrentAction, &QAction::triggered, this, &MainWindow::readCurrentValues);
    connect(cardAction, &QAction::triggered, this, &MainWindow::readFromCard);
    connect(showIntegratorsButton, &QToolButton::clicked, this, &MainWindow::showCurrentReadings);
    // Only the user's choice runs the handlers; the program sets the selectors silently.
    // The selector shows the session's kind, and whatever sets the selector sets the kind.
    connect(archiveKindCombo, &QComboBox::currentIndexChanged, &session_,
            &ArchiveSession::setArchiveKind);
    connect(archiveKindCombo, &QComboBox::activated, this, &MainWindow::archiveKindChosen);
    connect(dayCombo, &QComboBox::activated, &session_, &ArchiveSession::chooseDay);
    connect(previousDayAction, &QAction::triggered, this, &MainWindow::showPreviousDay);
    connect(nextDayAction, &QAction::triggered, this, &MainWindow::showNextDay);
    connectPortCommands();
    // The window shows the archive in memory as the session changes it.
    connect(&session_, &ArchiveSession::headerChanged, this, [this] {
        fillIntegrators();
        integratorsPanel->show();
    });
    connect(&session_, &ArchiveSession::hourlyDatesChanged, this, &MainWindow::showHourlyDates);
    connect(&session_, &ArchiveSession::recordsChanged, this, &MainWindow::fillDataTable);
    connect(&session_, &ArchiveSession::archiveKindChanged, archiveKindCombo,
            &QComboBox::setCurrentIndex);
    connect(&session_, &ArchiveSession::dayChanged, this, &MainWindow::dayChosen);
    connect(&session_, &ArchiveSession::portNameChanged, this, &MainWindow::showPortName);
    connect(&session_, &ArchiveSession::archiveArriving, this, &MainWindow::showArchiveArriving);
    connect(&session_, &ArchiveSession::requestFinished, this, &MainWindow::requestFinished);
    connect(&session_, &ArchiveSession::dataFolderChanged, this, &MainWindow::rebuildTree);
}

void MainWindow::archiveKindChosen(int index) {
    dayCombo->setEnabled(index == kAllHourly || index == kCardData);
    const bool navigation = index == kAllHourly || index == kHourlyForDate || index == kCardData;
    previousDayAction->setEnabled(navigation);
    nextDayAction->setEnabled(navigation);
}

void MainWindow::dayChosen(int index) {
    dayCombo->setCurrentIndex(index);
    fillDataTable();
}

void MainWindow::showPreviousDay() {
    session_.chooseDay(session_.dayIndex() - 1);
}

void MainWindow::showNextDay() {
    session_.chooseDay(session_.dayIndex() + 1);
}

void MainWindow::fillDataTable() {
    const RecordList& records = session_.records();
    windows_.archiveTable->showTable(buildDataTable(records, session_.header().variantCode,
                                                    session_.archiveKind(), session_.chosenDay(),
                                                    windows_.archiveTable->table()));
    copyPageAction->setEnabled(!records.empty());
    copyAllAction->setEnabled(!records.empty());
}

void MainWindow::fillIntegrators() {
    IntegratorPanel panel;
    if (!integratorPanel(session_.header(), panel))
        return;
    variantLabel->setText(panel.caption);
    integratorsGrid->setRowCount(int(panel.rows.size()));
    for (int row = 0; row < panel.rows.size(); ++row) {
        integratorsGrid->setItem(row, 0, new QTableWidgetItem(panel.rows[row].first));
        integratorsGrid->setItem(row, 1, new QTableWidgetItem(panel.rows[row].second));
    }
    // The layout's widths are the least; no caption or value is cut.
    fitGridToTexts(integratorsGrid, 70, 90);
}

void MainWindow::showHourlyDates() {
    const QStringList& dates = session_.hourlyDates();
    dayCombo->clear();
    dayCombo->addItems(dates);
    dayCombo->setCurrentIndex(session_.dayIndex());
}

void MainWindow::showRecordCount() {
    setStatusText(QStringLiteral("Считано %1 строк.").arg(session_.records().size()));
}

} // namespace kelvo
