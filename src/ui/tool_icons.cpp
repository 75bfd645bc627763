/*
 * Paints each tool-button picture with QPainter onto a transparent 48-pixel square pixmap and
 * wraps the pixmap in an icon. toolIcon turns on antialiasing, scales the painter so the 24-unit
 * grid fills the pixmap, and sets a one-pixel outline pen before handing the painter to one
 * drawing function chosen by the enum. Every drawing function works in grid units and sets its own
 * brushes. Shared helpers draw ruled paper sheets, filled arrows and a meter face. A pen a
 * function changes stays changed only for the rest of that picture, since each toolIcon call makes
 * a new painter.
 */
#include "tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kelvo {
namespace {

// Drawn on a 24 x 24 grid, rendered at twice that size so that it stays sharp when scaled.
constexpr int kGrid = 24;
// Two pixels per grid unit: toolIcon scales by 48 / 24 = 2 on each axis.
constexpr int kPixels = 48;

const QColor kOutline(0x33, 0x3d, 0x4a);
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kPaper(0xfb, 0xfb, 0xf7);
const QColor kGreen(0x3c, 0x9a, 0x4a);
const QColor kLcd(0xa8, 0xd8, 0x8a);
const QColor kYellow(0xf0, 0xc0, 0x4c);
const QColor kGrey(0x9a, 0xa3, 0xad);
const QColor kGold(0xd9, 0xa4, 0x2b);

void sheet(QPainter& p, const QRectF& r) {
    p.setBrush(kPaper);
    p.drawRect(r);
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void arrow(QPainter& p, const QColor& colour, const QPolygonF& shape) {
    p.setBrush(colour);
    p.drawPolygon(shape);
}

void drawSave(QPainter& p) {
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 1.5, 1.5);
    p.setBrush(kGrey);
    p.drawRect(QRectF(7, 3, 10, 6));
    p.setBrush(kOutline);
    p.drawRect(QRectF(13, 4, 2, 4));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6, 12, 12, 9));
}

void drawOpen(QPainter& p) {
    // darker(115) gives the back of the folder a shade deeper than its front, which is drawn over
    // it.
    p.setBrush(kYellow.darker(115));
    p.drawPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7}, {20, 7}, {20, 19}, {2, 19}}));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{5, 10}, {23, 10}, {20, 19}, {2, 19}}));
}

void drawPrint(QPainter& p) {
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 2, 10, 8));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(2, 9, 20, 9), 1.5, 1.5);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(17.5, 11, 2.5, 2.5));
    sheet(p, QRectF(6, 14, 12, 8));
}

// A light grey rounded case with a green display filling its upper half inside a 2-unit border.
// For QRectF(2, 2, 13, 14) the display is at (4, 4), 13 - 4 = 9 wide and 14 / 2 - 1 = 6 high.
void drawMeter(QPainter& p, const QRectF& r) {
    p.setBrush(kGrey.lighter(120));
    p.drawRoundedRect(r, 2, 2);
    p.setBrush(kLcd);
    p.drawRect(QRectF(r.left() + 2, r.top() + 2, r.width() - 4, r.height() / 2 - 1));
}

void drawRead(QPainter& p) {
    drawMeter(p, QRectF(2, 2, 13, 14));
    // The arrow runs down beside the meter's right edge, its tip at (17, 21).
    arrow(p, kBlue,
          QPolygonF({{15, 9}, {19, 9}, {19, 15}, {22, 15}, {17, 21}, {12, 15}, {15, 15}}));
}

void drawCurrent(QPainter& p) {
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.setBrush(Qt::NoBrush);
    // Five ticks 67.5 degrees apart, from -135 to -135 + 4 × 67.5 = 135 degrees about the centre
    // (12, 12), each a stroke from 7 to 9 units out. save and restore undo the translate and
    // rotate before the next tick.
    for (int mark = 0; mark < 5; ++mark) {
        p.save();
        p.translate(12, 12);
        p.rotate(-135 + mark * 67.5);
        p.drawLine(QPointF(0, -9), QPointF(0, -7));
        p.restore();
    }
    // The red needle gets its own pen, then the outline pen comes back so the hub is drawn like
    // the other outlines.
    p.setPen(QPen(Qt::red, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(17, 7));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(12, 12), 1.5, 1.5);
}

void drawCard(QPainter& p) {
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({{3, 4}, {17, 4}, {21, 8}, {21, 20}, {3, 20}}));
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(6, 9, 8, 7), 1, 1);
    // The two lines cross at the gold rectangle's middle, (10, 12.5).
    p.drawLine(QPointF(10, 9), QPointF(10, 16));
    p.drawLine(QPointF(6, 12.5), QPointF(14, 12.5));
}

void drawPort(QPainter& p) {
    // The 2-unit cable is drawn first, so the grey body drawn next covers its top end at y = 15.
    p.setPen(QPen(kOutline, 2));
    p.drawLine(QPointF(12, 15), QPointF(12, 23));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({{2, 3}, {22, 3}, {19, 15}, {5, 15}}));
    p.setBrush(kOutline);
    // Two rows of pins, 3.25 units apart: five at y = 7 from x = 5.5 to 18.5, and four at y = 11
    // from 7.2 to 16.95.
    for (int pin = 0; pin < 5; ++pin)
        p.drawEllipse(QPointF(5.5 + pin * 3.25, 7), 0.9, 0.9);
    for (int pin = 0; pin < 4; ++pin)
        p.drawEllipse(QPointF(7.2 + pin * 3.25, 11), 0.9, 0.9);
}

void drawCopyPage(QPainter& p) {
    // Each sheet is drawn over the one before, so the last one lies in front.
    sheet(p, QRectF(3, 2, 12, 15));
    sheet(p, QRectF(9, 7, 12, 15));
}

void drawCopyAll(QPainter& p) {
    sheet(p, QRectF(2, 1, 11, 13));
    sheet(p, QRectF(6, 5, 11, 13));
    sheet(p, QRectF(10, 9, 11, 13));
}

void drawBack(QPainter& p) {
    // The forward arrow below is this shape mirrored about x = 12.
    arrow(p, kGreen, QPolygonF({{4, 12}, {13, 4}, {13, 9}, {20, 9}, {20, 15}, {13, 15}, {13, 20}}));
}

void drawForward(QPainter& p) {
    arrow(p, kGreen, QPolygonF({{20, 12}, {11, 4}, {11, 9}, {4, 9}, {4, 15}, {11, 15}, {11, 20}}));
}

void drawIntegrators(QPainter& p) {
    p.setBrush(kPaper);
    p.drawRect(QRectF(2, 3, 20, 18));
    p.setBrush(kBlue);
    // A blue band over the top 4 units of the sheet, then three row lines at y = 10, 13.5 and 17
    // and one column line down the middle.
    p.drawRect(QRectF(2, 3, 20, 4));
    for (int row = 0; row < 3; ++row)
        p.drawLine(QPointF(4, 10 + row * 3.5), QPointF(20, 10 + row * 3.5));
    p.drawLine(QPointF(12, 8), QPointF(12, 20));
}

// One case per enumerator. A value outside the enum reaches no case, so nothing is drawn and the
// icon stays transparent.
void draw(QPainter& p, ToolIcon which) {
    switch (which) {
    case ToolIcon::Save:
        return drawSave(p);
    case ToolIcon::Open:
        return drawOpen(p);
    case ToolIcon::Print:
        return drawPrint(p);
    case ToolIcon::Read:
        return drawRead(p);
    case ToolIcon::Current:
        return drawCurrent(p);
    case ToolIcon::Card:
        return drawCard(p);
    case ToolIcon::Port:
        return drawPort(p);
    case ToolIcon::CopyPage:
        return drawCopyPage(p);
    case ToolIcon::CopyAll:
        return drawCopyAll(p);
    case ToolIcon::Back:
        return drawBack(p);
    case ToolIcon::Forward:
        return drawForward(p);
    case ToolIcon::Integrators:
        return drawIntegrators(p);
    }
}

} // namespace

QIcon toolIcon(ToolIcon which) {
    QPixmap pixmap(kPixels, kPixels);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before anything is
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(qreal(kPixels) / kGrid, qreal(kPixels) / kGrid);
    painter.setPen(QPen(kOutline, 1));
    draw(painter, which);
    // The painter is ended so the painting is finished before the icon takes the pixmap.
    painter.end();
    return QIcon(pixmap);
}

} // namespace kelvo
