/*
 * A frameless, always-on-top notice of fixed size with one centred line of text. A one-pixel black
 * border is painted round it, and it is centred on the screen again each time it is shown.
 */
#include "sorting_notice.h"

#include <QLabel>
#include <QPainter>

#include "window_placement.h"

namespace kelvo {

SortingNotice::SortingNotice(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("sMsg"));
    setFixedSize(273, 47);
    auto* textLabel = new QLabel(QStringLiteral("Производится сортировка данных."), this);
    textLabel->setObjectName(QStringLiteral("lbl"));
    textLabel->setGeometry(8, 16, 257, 17);
    textLabel->setAlignment(Qt::AlignCenter);
}

void SortingNotice::paintEvent(QPaintEvent*) {
    // Without a border the notice would melt into the window behind it.
    QPainter painter(this);
    painter.setPen(Qt::black);
    // Shrinking the rect by one pixel keeps the right and bottom edges inside the widget; drawn at
    // full size, a 273 x 47 outline would lose those two edges.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SortingNotice::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace kelvo
