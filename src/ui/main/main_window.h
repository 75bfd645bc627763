#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>

#include "common/status.h"
#include "link/request_runner.h"
#include "main/program_windows.h"
#include "protocol/header_reader.h"
#include "storage/data_folder.h"

class QAction;
class QActionGroup;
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
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvo {

class ArchiveSession;
class MeterLink;

// Width of a column of the left bands: room for a file node's kind, date and time.
constexpr int kLeftBandWidth = 240;
struct ArchiveReading;

// The main window: the frame of the program with its menus, tool bars, the left bands, the
// status bar and the client area that holds the data window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows `session` and changes it; requests to the meter go over `link`.
    MainWindow(MeterLink& link, ArchiveSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows this window shows; given once, right after they are all created.
    void setWindows(const ProgramWindows& windows) { windows_ = windows; }
    // Puts the data window's splitter where the settings file had it, once it is shown.
    void applyShownLayout();

    ArchiveSession& session() const { return session_; }
    // The one worker of the requests to the meter.
    RequestRunner& runner() const { return *runner_; }
    bool requestRunning() const;

    // The one line of the status bar.
    void setStatusText(const QString& text);
    QString statusText() const;

    QMdiArea* mdiArea;

    QMenuBar* mainMenu;
    QMenu* fileMenu;
    QAction* saveAction;
    QAction* openAction;
    QAction* printAction;
    QAction* settingsAction;
    QAction* closeAction;
    QMenu* dataMenu;
    QAction* readArchiveAction;
    QAction* readCurrentAction;
    QMenu* portMenu;
    // COM1..COM4, shared by the menu "Порт" and the tool bar's pop-up.
    QActionGroup* portActions;
    QAction* findMeterAction;
    QAction* aboutAction;
    // F1 and the label at the right end of the tool bar.
    QAction* userGuideAction;

    QToolBar* mainToolBar;
    QComboBox* archiveKindCombo;
    QAction* cardAction;
    QAction* choosePortAction;
    QLabel* webLabel;

    QToolBar* archiveToolBar;
    QLabel* variantLabel;
    QComboBox* dayCombo;
    QAction* previousDayAction;
    QAction* nextDayAction;
    QAction* copyPageAction;
    QAction* copyAllAction;

    QDockWidget* integratorsBand;
    QWidget* integratorsPanel;
    QTableWidget* integratorsGrid;
    QToolButton* showIntegratorsButton;
    QDockWidget* treeBand;
    QTreeWidget* archiveTree;

    QMenu* portPopup;

    QStatusBar* mainStatusBar;

    void hideIdleTransferDialog();
    void showAboutBox();
    void showUserGuide();
    void archiveKindChosen(int index);
    void readArchive();
    // The card button: kind 7 with its date controls, then the read.
    void readFromCard();
    void readCurrentValues();
    void showCurrentReadings();
    void dayChosen();
    void showPreviousDay();
    void showNextDay();
    void fillDataTable();
    void fillIntegrators();

    // Port selection and the copies of the table.
    void selectPort(int port);
    // Enables the ports that open now, with the reason on those that do not.
    void probePorts();
    void popUpPortMenu();
    void findMeter();
    void copyPage();
    void copyAllRecords();
    // Asks what to print of the archive and shows its report's preview.
    void printReport();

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
    void connectPortCommands();
    void connectPrintCommands();
    // Checks port n (1..4; 0: none).
    void markPort(int port);
    // Runs `work` on the request worker with the transfer dialog up (unless `quiet`) and every
    // command of the window off; `done` runs here once it has ended.
    template <class T>
    bool startRequest(std::function<T(MeterLink&)> work, std::function<void(T)> done,
                      bool quiet = false) {
        if (!prepareRequest())
            return false;
        const bool started =
            runner_->start<T>(std::move(work), [this, done = std::move(done)](T result) {
                setCommandsEnabled(true);
                done(std::move(result));
            });
        if (started && !quiet)
            showTransferDialog();
        return started;
    }
    // False while a request runs; otherwise the commands go off for the one about to start.
    bool prepareRequest();
    void showTransferDialog();
    void setCommandsEnabled(bool enabled);
    void finishArchiveRequest(int kind, ArchiveReading& reading);
    // Kind 7: the card manager, then the import of the cell it read.
    void importCardCell();
    // Hands the header blocks of a request to the dump window as they arrive.
    DumpSink dumpSink();
    // Asks whether another meter's unsaved archive may go.
    bool confirmDropOfOtherMeter();
    void showHourlyDates();
    void showRecordCount();
    // The message of a request that ended with `status`, if it needs one.
    void showLinkFailure(const Status& status);

    ArchiveSession& session_;
    ProgramWindows windows_;
    std::unique_ptr<RequestRunner> runner_;

    QLabel* statusLine_ = nullptr;

    // ---- Archive storage: the data folder, the settings file, data files and the archive
    // tree with its context menu (main_window_storage.cpp, main_window_tree.cpp). ----
public:
    QMenu* treeMenu;
    QAction* describeMeterAction;
    QAction* copyToRemovableAction;
    QAction* deleteFileAction;

    void saveToFile();
    void openFile();
    void showSettings();
    // Asks about unsaved data; when the window may close, writes the settings file.
    bool confirmClose();
    // Takes the file's archive over; false (with the message shown, nothing changed) when the
    // file is refused.
    bool loadDataFile(const QString& fileName);
    void rebuildTree();
    void openTreeFile();
    void showTreeMenu(const QPoint& pos);
    void enableTreeMenu();
    void editMeterDescription();
    void copyToRemovable();
    void deleteTreeFile();

private:
    void connectStorageCommands();
    void createTreeMenu();
    // Enters the data folder, builds the tree and applies the settings file.
    void startStorage();
    void readLayoutSettingsFile();
    void writeLayoutSettingsFile();
    // The selected node when it is a file node, else null.
    QTreeWidgetItem* selectedFileNode() const;

    StartFolder startFolder_;
    int pendingSplitterTop_ = 0;
};

} // namespace kelvo
