#pragma once

#include <QDialog>

#include "protocol/meter_header.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kelvo {

// The current readings window: the meter's identity, totals and current values with full
// captions, one per row.
class CurrentReadingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CurrentReadingsDialog(QWidget* parent = nullptr);

    // Shows the values of `header` modally, until the user closes the window.
    void showReadings(const MeterHeader& header);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillValues();
    void printValues();

    QTableWidget* valuesGrid_;
    QLabel* noValuesLabel_;
    QPushButton* printButton_;
    MeterHeader values_;
};

} // namespace kelvo
