#pragma once

class QWidget;

namespace kelvo {

// Puts the window in the middle of the available area of the screen the program runs on.
void centreOnScreen(QWidget* window);

// Puts the window in the middle of the window that owns it, inside the available area of the
// screen.
void centreOnOwner(QWidget* window);

// Puts the window in the bottom right corner of that area, where it hides least of the main
// window's tool bars and menus.
void placeInBottomRightCorner(QWidget* window);

} // namespace kelvo
