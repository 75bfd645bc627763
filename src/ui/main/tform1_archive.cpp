// The main window's view of the archive in memory: the integrators panel, the table, the
// archive-kind selector and the hourly-date navigation.
#include "tform1.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include "protocol/archive_kind.h"
#include "protocol/integrators.h"
#include "views/tdf.h"

namespace kelvo {

// The menu items N8 and N10 share their handlers with the tool buttons ToolButton2 and
// ToolButton5.
void TForm1::connectCommands() {
    connect(N8, &QAction::triggered, this, &TForm1::ToolButton2Click);
    connect(ToolButton2, &QAction::triggered, this, &TForm1::ToolButton2Click);
    connect(N10, &QAction::triggered, this, &TForm1::ToolButton5Click);
    connect(ToolButton5, &QAction::triggered, this, &TForm1::ToolButton5Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    // Only the user's choice runs the handlers; the program sets the selectors silently.
    connect(RefCombo, &QComboBox::activated, this, &TForm1::RefComboChange);
    // bkButClick and fwButClick call setCurrentIndex and then fillDataTable themselves, so this
    // handler runs only for a date the user picks.
    connect(DSel, &QComboBox::activated, this, &TForm1::DSelChange);
    connect(bkBut, &QAction::triggered, this, &TForm1::bkButClick);
    connect(fwBut, &QAction::triggered, this, &TForm1::fwButClick);
    connectPortCommands();
}

// Only enables controls and does not refill the table. The date list is active for kAllHourly and
// kCardData; stepping is also allowed for kHourlyForDate.
void TForm1::RefComboChange(int index) {
    DSel->setEnabled(index == kAllHourly || index == kCardData);
    const bool navigation = index == kAllHourly || index == kHourlyForDate || index == kCardData;
    bkBut->setEnabled(navigation);
    fwBut->setEnabled(navigation);
}

void TForm1::DSelChange() {
    fillDataTable();
}

void TForm1::bkButClick() {
    // An empty list has index -1, and the first date has index 0; neither steps back.
    if (DSel->currentIndex() > 0) {
        DSel->setCurrentIndex(DSel->currentIndex() - 1);
        fillDataTable();
    }
}

void TForm1::fwButClick() {
    // The last date cannot step forward. An empty list gives -1 < -1, which is false, so nothing
    // happens.
    if (DSel->currentIndex() < DSel->count() - 1) {
        DSel->setCurrentIndex(DSel->currentIndex() + 1);
        fillDataTable();
    }
}

// The table is built from the records, the meter's variant code, the selected kind and the
// selected date text. The ToolButton8 and ToolButton9 buttons are enabled only while there are
// records.
void TForm1::fillDataTable() {
    DF->showTable(buildDataTable(records, meterHeader.variantCode, RefCombo->currentIndex(),
                                 DSel->currentText(), DF->table()));
    ToolButton8->setEnabled(!records.empty());
    ToolButton9->setEnabled(!records.empty());
}

void TForm1::fillIntegrators() {
    IntegratorPanel panel;
    // On failure it returns without touching anything, so the previous caption and rows stay.
    if (!integratorPanel(meterHeader, panel))
        return;
    dtl->setText(panel.caption);
    iGrid->setColumnWidth(1, 90);
    // setRowCount trims or extends the grid to the panel's size before the cells are filled.
    iGrid->setRowCount(int(panel.rows.size()));
    for (int row = 0; row < panel.rows.size(); ++row) {
        iGrid->setItem(row, 0, new QTableWidgetItem(panel.rows[row].first));
        iGrid->setItem(row, 1, new QTableWidgetItem(panel.rows[row].second));
    }
}

void TForm1::setHourlyDates(const QStringList& dates) {
    DSel->clear();
    DSel->addItems(dates);
    // Selects the first date, or none (-1) for an empty list, which keeps bkButClick and
    // fwButClick from stepping.
    DSel->setCurrentIndex(dates.isEmpty() ? -1 : 0);
}

void TForm1::replaceArchive(RecordList replacement) {
    records = std::move(replacement);
    fillDataTable();
}

void TForm1::showRecordCount() {
    setStatusText(QStringLiteral("Считано %1 строк.").arg(records.size()));
}

} // namespace kelvo
