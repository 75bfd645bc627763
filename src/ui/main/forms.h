#pragma once

#include <QList>

class QWidget;

namespace kelvo {

class MeterLink;

// Creates every window of the program once, in its fixed order with the main window first,
// and points the windows' globals at them. The data window goes into the main window's client
// area; all the others stay hidden. Returns the windows in the order they were created.
QList<QWidget*> createForms(MeterLink& link);

// Destroys the windows and clears their globals.
void destroyForms();

} // namespace kelvo
