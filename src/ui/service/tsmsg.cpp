/*
 * A frameless, always-on-top notice of fixed size with one centred line of text in the public
 * label `lbl`. A one-pixel black border is painted round it, and it is centred on the screen at
 * each show; `sMsg` starts null.
 */
#include "tsmsg.h"

#include <QLabel>
#include <QPainter>

#include "window_placement.h"

namespace kelvo {

TsMsg* sMsg = nullptr;

TsMsg::TsMsg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("sMsg"));
    setFixedSize(273, 47);
    lbl = new QLabel(QStringLiteral("Производится сортировка данных."), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setGeometry(8, 16, 257, 17);
    lbl->setAlignment(Qt::AlignCenter);
}

void TsMsg::paintEvent(QPaintEvent*) {
    // Without a border the notice would melt into the window behind it.
    QPainter painter(this);
    painter.setPen(Qt::black);
    // Shrinking the rect by one pixel keeps the right and bottom edges inside the 273 x 47 widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TsMsg::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace kelvo
