#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>

#include "main/program_windows.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"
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

class MeterLink;
class RequestRunner;

// Width of a column of the left bands: room for a file node's kind, date and time.
constexpr int kLeftBandWidth = 240;
struct ArchiveReading;

// The main window: the frame of the program with its menus, tool bars, the left bands, the
// status bar and the client area that holds the data window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Requests to the meter go over `link`.
    explicit MainWindow(MeterLink& link, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows this window shows; given once, right after they are all created.
    void setWindows(const ProgramWindows& windows) { windows_ = windows; }

    // The archive in memory, the header of its meter, the port of every request, and whether
    // the archive is kept in a file.
    RecordList records;
    MeterHeader meterHeader;
    QString portName = QStringLiteral("COM1");
    bool dataSaved = true;

    // Set on the GUI thread by whoever runs a request to the meter, for as long as it runs.
    void setRequestRunning(bool running);
    bool requestRunning() const { return requestRunning_; }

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
    void archiveKindChosen(int index);
    void readArchive();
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

    // The one worker of the requests to the meter.
    RequestRunner& runner();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBars();
    void createBands();
    void createStatusBar();
    void connectCommands();
    void connectPortCommands();
    // Checks port n (1..4; 0: none).
    void markPort(int port);
    // Runs `work` on the request worker with the transfer dialog up (unless `quiet`) and every
    // command of the window off; `done` runs here once it has ended.
    bool startRequest(std::function<void(MeterLink&)> work, std::function<void()> done,
                      bool quiet = false);
    void setCommandsEnabled(bool enabled);
    void finishArchiveRequest(int kind, ArchiveReading& reading);
    // A header-only read meets the archive in memory: the same meter's archive takes the
    // `refreshed` header (its own with the meter's new values); otherwise `replacement` becomes
    // the header. False when the user chose to keep another meter's unsaved archive.
    bool takeFreshHeader(const MeterHeader& replacement, const MeterHeader& refreshed, int kind,
                         const QDateTime& readTime);
    void replaceArchive(RecordList replacement);
    void setHourlyDates(const QStringList& dates);
    void showRecordCount();
    void showConnectionFailure();

    ProgramWindows windows_;
    std::unique_ptr<RequestRunner> runner_;

    QLabel* statusLine_ = nullptr;
    bool requestRunning_ = false;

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
    // file is refused. The caller fills the table.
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
};

} // namespace kelvo
