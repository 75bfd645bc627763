/*
 * Moves top-level windows within the available area of a screen, using frame geometry.
 * availableArea uses the screen of the parent's top-level window, or of the window itself, falling
 * back to the primary screen, and yields an empty rectangle when there is none, in which case
 * centreOnScreen and placeInBottomRightCorner leave the window where it is.
 */
#include "window_placement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvo {

namespace {

QRect availableArea(const QWidget* window) {
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Room for the border and the title bar that the window manager adds once the window is shown.
constexpr int kBorderAllowance = 8;
constexpr int kTitleBarAllowance = 32;

} // namespace

void centreOnScreen(QWidget* window) {
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void centreOnOwner(QWidget* window) {
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect area = availableArea(window);
    if (!owner || area.isEmpty()) {
        centreOnScreen(window);
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    // Wholly on the screen, its title bar first where it cannot be.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window->move(frame.topLeft());
}

void placeInBottomRightCorner(QWidget* window) {
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    const QRect frame = window->frameGeometry();
    // With an area ending at 1919 by 1039 and a 400 by 300 frame, the window goes to 1511, 707.
    window->move(area.right() - frame.width() - kBorderAllowance,
                 area.bottom() - frame.height() - kTitleBarAllowance);
}

} // namespace kelvo
