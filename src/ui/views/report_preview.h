#pragma once

#include <QString>

class QWidget;

namespace kelvo {

class BandReport;

// The print preview of `report`: its pages with zoom and page navigation, printing on the
// system's printers and "Сохранить PDF…". Returns when the user closes it.
void showReportPreview(QWidget* owner, BandReport& report, const QString& title);

} // namespace kelvo
