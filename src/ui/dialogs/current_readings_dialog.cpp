/*
 * Shows a meter's current readings as a two-column grid of label and value in a fixed-size tool
 * window, and can print them. showReadings stores the header and runs the dialog modally. Each
 * showing refills the grid in showEvent, so the rows follow the header and the clock at that
 * moment. When currentValueRows finds nothing to show, a centred message takes the grid's place
 * and printing is disabled. Printing builds a band report from the same header and opens its
 * preview.
 */
#include "current_readings_dialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "grid_fit.h"
#include "protocol/current_values.h"
#include "reports/band_report.h"
#include "reports/current_readings_report.h"
#include "reports/report_assembly.h"
#include "views/report_preview.h"
#include "window_placement.h"

namespace kelvo {
namespace {

// The least window size: the grid's rows and texts may widen it, but it never falls below this.
constexpr QSize kLayoutSize(329, 325);

} // namespace

CurrentReadingsDialog::CurrentReadingsDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("cfVals"));
    setWindowTitle(QStringLiteral("Текущие показания"));
    valuesGrid_ = new QTableWidget(0, 2, this);
    valuesGrid_->setObjectName(QStringLiteral("iGrid"));
    valuesGrid_->horizontalHeader()->hide();
    valuesGrid_->verticalHeader()->hide();
    valuesGrid_->verticalHeader()->setDefaultSectionSize(16);
    valuesGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    valuesGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    noValuesLabel_ = new QLabel(this);
    noValuesLabel_->setObjectName(QStringLiteral("noValues"));
    noValuesLabel_->setAlignment(Qt::AlignCenter);
    noValuesLabel_->setWordWrap(true);
    noValuesLabel_->hide();
    printButton_ = new QPushButton(QStringLiteral("Печать"), this);
    printButton_->setObjectName(QStringLiteral("cValsPrint"));
    connect(printButton_, &QPushButton::clicked, this, &CurrentReadingsDialog::printValues);
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("Button1"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(valuesGrid_);
    layout->addWidget(noValuesLabel_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton_);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    setFixedSize(kLayoutSize);
}

void CurrentReadingsDialog::showReadings(const MeterHeader& header) {
    // Kept for showEvent and printValues; exec blocks until Закрыть or Escape.
    values_ = header;
    exec();
}

void CurrentReadingsDialog::showEvent(QShowEvent* event) {
    fillValues();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void CurrentReadingsDialog::fillValues() {
    QList<QPair<QString, QString>> rows;
    // currentValueRows fills `rows` from the header and the current time; its result says whether
    // there is anything to show.
    const bool shown = currentValueRows(values_, QDateTime::currentDateTime(), rows);
    // A meter without current readings says so in place of an empty grid, and has no form
    // to print.
    valuesGrid_->setVisible(shown);
    noValuesLabel_->setVisible(!shown);
    noValuesLabel_->setText(shown ? QString() : noCurrentValuesText(values_));
    printButton_->setEnabled(shown);
    printButton_->setToolTip(shown ? QString() : kNoReportForm);
    if (!shown) {
        // Resets the size, which an earlier showing with rows may have widened.
        setFixedSize(kLayoutSize);
        return;
    }
    valuesGrid_->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        valuesGrid_->setItem(row, 0, new QTableWidgetItem(rows[row].first));
        valuesGrid_->setItem(row, 1, new QTableWidgetItem(rows[row].second));
    }
    // Every row and every text shows without scrolling; the layout's size is the least.
    valuesGrid_->setMinimumSize(fitGridToTexts(valuesGrid_, 150, 130));
    valuesGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // expandedTo keeps each side at least kLayoutSize: a hint of 300×400 gives 329×400.
    setFixedSize(kLayoutSize.expandedTo(sizeHint()));
}

void CurrentReadingsDialog::printValues() {
    // The time of printing, not of the reading, heads the page.
    const std::unique_ptr<BandReport> report =
        buildCurrentReadingsReport(values_, QDateTime::currentDateTime());
    // A null report means no form could be built, and no preview opens.
    if (report)
        showReportPreview(this, *report, QStringLiteral("Текущие показания KELVO-3"));
}

} // namespace kelvo
