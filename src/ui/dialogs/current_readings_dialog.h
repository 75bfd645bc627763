#pragma once

#include <QDialog>

#include "protocol/meter_header.h"

class QPushButton;
class QTableWidget;

namespace kelvo {

// The current readings window: the meter's identity, totals and current values with full
// captions, one per row.
class CurrentReadingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CurrentReadingsDialog(QWidget* parent = nullptr);

    QTableWidget* valuesGrid;
    QPushButton* printButton;
    QPushButton* closeButton;

    // The values the window shows; set before it opens.
    MeterHeader values;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillValues();
    void printValues();
};

} // namespace kelvo
