#include "current_readings_dialog.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "protocol/current_values.h"
#include "window_placement.h"

namespace kelvo {

CurrentReadingsDialog::CurrentReadingsDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("cfVals"));
    setWindowTitle(QStringLiteral("Текущие показания"));
    valuesGrid = new QTableWidget(0, 2, this);
    valuesGrid->setObjectName(QStringLiteral("iGrid"));
    valuesGrid->horizontalHeader()->hide();
    valuesGrid->verticalHeader()->hide();
    valuesGrid->verticalHeader()->setDefaultSectionSize(16);
    valuesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    valuesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("Button1"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(valuesGrid);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    setFixedSize(329, 325);
}

void CurrentReadingsDialog::showEvent(QShowEvent* event) {
    fillValues();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void CurrentReadingsDialog::fillValues() {
    valuesGrid->setColumnWidth(0, 150);
    valuesGrid->setColumnWidth(1, 130);
    QList<QPair<QString, QString>> rows;
    // R3K and unknown meters have no rows of their own: the grid keeps what it showed.
    if (!currentValueRows(values, QDateTime::currentDateTime(), rows))
        return;
    valuesGrid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        valuesGrid->setItem(row, 0, new QTableWidgetItem(rows[row].first));
        valuesGrid->setItem(row, 1, new QTableWidgetItem(rows[row].second));
    }
}

} // namespace kelvo
