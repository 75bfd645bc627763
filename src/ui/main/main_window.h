#pragma once

#include <functional>
#include <vector>

#include <QMainWindow>

#include "common/status.h"
#include "main/program_windows.h"
#include "protocol/continuity_check.h"
#include "protocol/header_reader.h"
#include "session/archive_session.h"

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace kelvo {

class ArchiveTreeBand;
class DatabaseBand;
struct StoredRecordsQuery;
class FindingsDialog;
class PortMenus;

// Width of a column of the left bands: room for a file node's kind, date and time.
constexpr int kLeftBandWidth = 240;

// The main window: the frame of the program with its menus, tool bars, the left bands, the
// status bar and the client area that holds the data window. It shows the session and asks
// the user for it; the work is the session's.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows `session` and asks the user for it.
    explicit MainWindow(ArchiveSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows this window shows; given once, right after they are all created.
    void setWindows(const ProgramWindows& windows);
    // Puts `dataWindow` into the client area, filling it, with no window buttons of its own.
    void placeDataWindow(QWidget* dataWindow);
    // Puts the data window's splitter where the settings file had it, once it is shown.
    void applyShownLayout();

    ArchiveSession& session() const { return session_; }
    bool requestRunning() const;

    // The one line of the status bar.
    void setStatusText(const QString& text);
    QString statusText() const;

    // The commands, as the menus and tool bars run them.
    void readArchive();
    // The card button: kind 7 with its date controls, then the read.
    void readFromCard();
    void readCurrentValues();
    void findMeter();
    // The user chose archive kind `index` in the selector: the date controls follow it.
    void archiveKindChosen(int index);
    void showPreviousDay();
    void showNextDay();
    void copyPage();
    void copyAllRecords();
    // Asks what to print of the archive and shows its report's preview.
    void printReport();
    void saveToFile();
    void openFile();
    void showSettings();
    void showCurrentReadings();
    void showAboutBox();
    void showUserGuide();
    void showCollectWindow();
    // Takes the file's archive over, asking first when another meter's unsaved archive would
    // go; false (with the message shown, nothing changed) when the file is refused or the user
    // keeps the archive.
    bool loadDataFile(const QString& fileName);
    // Takes the records of `query` from the database over as a loaded file that is saved
    // already, once the database's writer has read them (storedRecordsOpened follows); a
    // failure shows its message and changes nothing, as loadDataFile.
    void openStoredRecords(const kelvo::StoredRecordsQuery& query, bool consentToDrop = false);
    // Asks about unsaved data; when the window may close, writes the settings file.
    bool confirmClose();

signals:
    // Records asked for from the database are in the table now.
    void storedRecordsOpened();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBars();
    void createBands();
    void createStatusBar();
    void connectCommands();
    void connectStorageCommands();
    void connectPrintCommands();
    void connectDatabaseTab();
    void showDatabaseWrite(const Status& stored);
    // The tab "База" shares the archive tree's place, the tree in front.
    void placeDatabaseBesideTree();

    // ---- Requests to the meter (main_window_requests.cpp). ----
    // Starts a request of the session with the transfer dialog up (its "Отмена" stops it) and
    // every command of the window off until requestFinished().
    bool runRequest(const std::function<bool()>& start);
    void requestFinished(const ArchiveSession::RequestOutcome& outcome);
    void finishMeterSearch(const ArchiveSession::RequestOutcome& outcome);
    void showArchiveArriving();
    void setCommandsEnabled(bool enabled);
    // Kind 7: the card manager, then the import of the cell it read.
    void importCardCell();
    // Hands the header blocks of a request to the dump window as they arrive.
    DumpSink dumpSink();
    // Asks whether another meter's unsaved archive may go.
    bool confirmDropOfOtherMeter();
    void hideIdleTransferDialog();

    // ---- The view of the archive (main_window_archive.cpp). ----
    void dayChosen(int index);
    void fillDataTable();
    void fillIntegrators();
    void showHourlyDates();
    void showRecordCount();
    // The record count, then what the read has to say (a kind 8 read's notes) in the status
    // line and in a message box.
    void showReadNotes(const QStringList& notes);
    void popUpPortMenu();
    // The message of an operation that ended with `status`, if it needs one.
    void showFailure(const Status& status);

    // ---- The continuity of the archive shown (main_window_continuity.cpp). ----
    // Checks the archive again and says what the check found under the table.
    void showContinuity();
    void showFindings();
    // Selects the rows of finding `index` (of a gap, those around it), on its day's page.
    void selectFinding(int index);

    // ---- The layout file of the data folder (main_window_storage.cpp). ----
    void startStorage();
    void readLayoutSettingsFile();
    void writeLayoutSettingsFile();
    // The date controls and the status line once an archive has been loaded from `source`.
    void showLoadedArchive(const QString& source);

    ArchiveSession& session_;
    ProgramWindows windows_;
    // The status line of the table while a search borrows the line.
    QString tableStatus_;
    int pendingSplitterTop_ = 0;
    // The user chose to close while a collection ran: the window goes once it has stopped.
    bool closeAfterCollect_ = false;
    // What the continuity check found in the archive as the table shows it.
    std::vector<ContinuityFinding> findings_;
    FindingsDialog* findingsDialog_ = nullptr;

    QMdiArea* mdiArea_;
    QMenuBar* mainMenu_;
    QMenu* fileMenu_;
    QAction* saveAction_;
    QAction* openAction_;
    QAction* printAction_;
    QAction* settingsAction_;
    QAction* closeAction_;
    QMenu* dataMenu_;
    QAction* readArchiveAction_;
    QAction* readCurrentAction_;
    QAction* collectAction_;
    QMenu* portMenu_;
    PortMenus* portMenus_;
    QAction* aboutAction_;
    // F1 and the label at the right end of the tool bar.
    QAction* userGuideAction_;

    QToolBar* mainToolBar_;
    QComboBox* archiveKindCombo_;
    QAction* cardAction_;
    QAction* choosePortAction_;
    QLabel* webLabel_;

    QToolBar* archiveToolBar_;
    QLabel* variantLabel_;
    QComboBox* dayCombo_;
    QAction* previousDayAction_;
    QAction* nextDayAction_;
    QAction* copyPageAction_;
    QAction* copyAllAction_;

    QDockWidget* integratorsBand_;
    QWidget* integratorsPanel_;
    QTableWidget* integratorsGrid_;
    QToolButton* showIntegratorsButton_;
    QDockWidget* treeBand_;
    ArchiveTreeBand* archiveTree_;
    QDockWidget* databaseBand_;
    DatabaseBand* databaseTab_;

    QStatusBar* mainStatusBar_;
    QLabel* statusLine_ = nullptr;
};

} // namespace kelvo
