/*
 * Shows the current meter readings as a two-column table of names and values, in a tool window
 * with a close button. Each time the window is shown, FormActivate refills the table from values
 * through currentValueRows, using the current time, and only then is the window centred.
 */
#include "tcfvals.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "protocol/current_values.h"
#include "window_placement.h"

namespace kelvo {

TcfVals* cfVals = nullptr;

TcfVals::TcfVals(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("cfVals"));
    setWindowTitle(QStringLiteral("Текущие показания"));
    iGrid = new QTableWidget(0, 2, this);
    iGrid->setObjectName(QStringLiteral("iGrid"));
    iGrid->horizontalHeader()->hide();
    iGrid->verticalHeader()->hide();
    // Rows 16 pixels high keep the readings compact inside the fixed 329 by 325 window.
    iGrid->verticalHeader()->setDefaultSectionSize(16);
    iGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    iGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(iGrid);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    setFixedSize(329, 325);
}

void TcfVals::showEvent(QShowEvent* event) {
    FormActivate();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TcfVals::FormActivate() {
    // The widths are set again on every activation: 150 for the names and 130 for the values,
    // which together fit within the fixed width.
    iGrid->setColumnWidth(0, 150);
    iGrid->setColumnWidth(1, 130);
    QList<QPair<QString, QString>> rows;
    // R3K and unknown meters have no rows of their own: the grid keeps what it showed.
    if (!currentValueRows(values, QDateTime::currentDateTime(), rows))
        return;
    // setRowCount drops any rows beyond the new count, so a shorter list leaves no stale readings
    // below it; setItem hands each item to the grid, which deletes the item it replaces.
    iGrid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        iGrid->setItem(row, 0, new QTableWidgetItem(rows[row].first));
        iGrid->setItem(row, 1, new QTableWidgetItem(rows[row].second));
    }
}

} // namespace kelvo
