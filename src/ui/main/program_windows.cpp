/*
 * Builds every window of the program in one fixed order and tears them down again.
 * createProgramWindows makes the main window from the session first, then the other windows (all
 * but the archive table get the main window as owner), places the archive table into the main
 * window, and finally hands the filled set to the main window. inCreationOrder lists the same
 * pointers in that order. destroyProgramWindows deletes only the main window, which takes the
 * others with it, and then nulls every pointer.
 */
#include "program_windows.h"

#include "collect/collect_window.h"
#include "configuration.h"
#include "dialogs/about_box.h"
#include "dialogs/card_manager_dialog.h"
#include "dialogs/current_readings_dialog.h"
#include "dialogs/date_interval_dialog.h"
#include "dialogs/meter_description_dialog.h"
#include "dialogs/print_range_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/transfer_dialog.h"
#include "help/user_guide_window.h"
#include "main/main_window.h"
#include "service/memory_dump_window.h"
#include "service/sorting_notice.h"
#include "session/archive_session.h"
#include "views/archive_table_window.h"

namespace kelvo {

// Always 14 entries, null ones included before creation or after destruction; this list must
// follow the same order as createProgramWindows.
QList<QWidget*> ProgramWindows::inCreationOrder() const {
    return {main,       transfer,         currentReadings, dateInterval, archiveTable,
            printRange, cardManager,      sortingNotice,   aboutBox,     memoryDump,
            settings,   meterDescription, userGuide,       collect};
}

ProgramWindows createProgramWindows(ArchiveSession& session, Configuration& configuration) {
    ProgramWindows windows;
    // The main window comes first: the other windows are created after it has set up the
    // state they share.
    windows.main = new MainWindow(session);
    MainWindow* owner = windows.main;
    // The transfer dialog works through the session's link and request runner.
    windows.transfer = new TransferDialog(&session.link(), &session.runner(), owner);
    windows.currentReadings = new CurrentReadingsDialog(owner);
    windows.dateInterval = new DateIntervalDialog(owner);
    // Created without an owner; placeDataWindow gives it its place in the main window's client
    // area.
    windows.archiveTable = new ArchiveTableWindow;
    owner->placeDataWindow(windows.archiveTable);
    windows.printRange = new PrintRangeDialog(owner);
    windows.cardManager = new CardManagerDialog(configuration.cardReader, owner);
    windows.sortingNotice = new SortingNotice(owner);
    windows.aboutBox = new AboutBox(owner);
    windows.memoryDump = new MemoryDumpWindow(owner);
    windows.settings = new SettingsDialog(configuration, owner);
    windows.meterDescription = new MeterDescriptionDialog(owner);
    windows.userGuide = new UserGuideWindow(owner);
    windows.collect = new CollectWindow(session, owner);
    // Limits are applied after construction, from the same configuration the settings page edits.
    windows.collect->setLimits(configuration.limits);
    // Called last so the main window receives every pointer already filled.
    windows.main->setWindows(windows);
    return windows;
}

void destroyProgramWindows(ProgramWindows& windows) {
    delete windows.main;
    // Resetting nulls every member, so no pointer to a deleted window remains.
    windows = ProgramWindows();
}

} // namespace kelvo
