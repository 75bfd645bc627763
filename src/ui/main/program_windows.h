#pragma once

#include <QList>

class QWidget;

namespace kelvo {

class AboutBox;
class ArchiveTableWindow;
class CardManagerDialog;
struct Configuration;
class CollectWindow;
class CurrentReadingsDialog;
class DateIntervalDialog;
class MainWindow;
class MemoryDumpWindow;
class MeterDescriptionDialog;
class ArchiveSession;
class PrintRangeDialog;
class SettingsDialog;
class SortingNotice;
class TransferDialog;
class UserGuideWindow;

// Every window of the program. The main window owns the others: they close and go with it.
struct ProgramWindows {
    MainWindow* main = nullptr;
    TransferDialog* transfer = nullptr;
    CurrentReadingsDialog* currentReadings = nullptr;
    DateIntervalDialog* dateInterval = nullptr;
    ArchiveTableWindow* archiveTable = nullptr;
    PrintRangeDialog* printRange = nullptr;
    CardManagerDialog* cardManager = nullptr;
    SortingNotice* sortingNotice = nullptr;
    AboutBox* aboutBox = nullptr;
    MemoryDumpWindow* memoryDump = nullptr;
    SettingsDialog* settings = nullptr;
    MeterDescriptionDialog* meterDescription = nullptr;
    UserGuideWindow* userGuide = nullptr;
    CollectWindow* collect = nullptr;

    // The windows in the order they were created, the main window first.
    QList<QWidget*> inCreationOrder() const;
};

// Creates every window once, in its fixed order with the main window first, and hands the main
// window the ones it shows. The data window goes into the main window's client area; all the
// others stay hidden. The windows show `session`; the settings page changes `configuration`,
// which must outlive them.
ProgramWindows createProgramWindows(ArchiveSession& session, Configuration& configuration);

// Destroys the windows (the main window takes the others with it) and forgets them.
void destroyProgramWindows(ProgramWindows& windows);

} // namespace kelvo
