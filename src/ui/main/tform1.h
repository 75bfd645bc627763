#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>

#include "protocol/hdata.h"
#include "protocol/meter_header.h"
#include "storage/data_folder.h"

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
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The archive in memory, the header of its meter, the port of every request, and whether
    // the archive is kept in a file.
    RecordList records;
    MeterHeader meterHeader;
    QString PortName = QStringLiteral("COM1");
    bool dataSaved = true;

    // Set on the GUI thread by whoever runs a request to the meter, for as long as it runs.
    void setRequestRunning(bool running) { requestRunning_ = running; }
    bool requestRunning() const { return requestRunning_; }

    // The one line of the status bar.
    void setStatusText(const QString& text);
    QString statusText() const;

    QMdiArea* mdiArea;

    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* N4;
    QAction* N16;
    QAction* N15;
    QAction* N13;
    QAction* N6;
    QMenu* N3;
    QAction* N8;
    QAction* N10;
    QMenu* N2;
    QAction* COM12;
    QAction* COM22;
    QAction* COM32;
    QAction* COM42;
    QAction* N17;
    QAction* abf;

    QToolBar* tb1;
    QAction* ToolButton1;
    QAction* FileOpenButton;
    QAction* ToolButton13;
    QComboBox* RefCombo;
    QAction* ToolButton2;
    QAction* ToolButton5;
    QAction* ToolButton4;
    QAction* csb;
    QLabel* LabelUrl;

    QToolBar* ToolBar2;
    QLabel* dtl;
    QComboBox* DSel;
    QAction* bkBut;
    QAction* fwBut;
    QAction* ToolButton8;
    QAction* ToolButton9;

    QDockWidget* cbarIntegrators;
    QWidget* cdiPanel;
    QTableWidget* iGrid;
    QToolButton* SpeedButton1;
    QDockWidget* cbarTree;
    QTreeWidget* dtTree;

    QMenu* comsel;
    QAction* COM11;
    QAction* COM21;
    QAction* COM31;
    QAction* COM41;

    QStatusBar* sb1;

    void FormActivate();
    void abfClick();
    void N6Click();
    void RefComboChange(int index);
    void ToolButton2Click();
    void ToolButton5Click();
    void SpeedButton1Click();
    void DSelChange();
    void bkButClick();
    void fwButClick();
    void fillDataTable();
    void fillIntegrators();

    // Port selection and the copies of the table.
    void selectPort(int port);
    void N2Click();
    void comselPopup();
    void csbClick();
    void N17Click();
    void ToolButton8Click();
    void ToolButton9Click();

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
    // The item of port n (1..4) in the menu "Порт" and in the pop-up.
    QList<QAction*> portItems(int port) const;
    // Checks port n in both menus (0: none).
    void markPort(int port);
    // Enables the items of one menu (0 the menu "Порт", 1 the pop-up) by the ports that open.
    void probePorts(int menuColumn);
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

    std::unique_ptr<RequestRunner> runner_;

    QLabel* statusLine_ = nullptr;
    bool requestRunning_ = false;

    // ---- Archive storage: the data folder, the settings file, data files and the archive
    // tree with its context menu (tform1_storage.cpp, tform1_tree.cpp). ----
public:
    QMenu* qaPopup;
    QAction* showDescript;
    QAction* A1;
    QAction* N12;

    void ToolButton1Click();
    void FileOpenButtonClick();
    void N13Click();
    // Asks about unsaved data; when the window may close, writes the settings file.
    bool FormCloseQuery();
    // Takes the file's archive over; false (with the message shown, nothing changed) when the
    // file is refused. The caller fills the table.
    bool loadDataFile(const QString& fileName);
    void rebuildTree();
    void dtTreeDblClick();
    void dtTreeContextPopup(const QPoint& pos);
    void qaPopupPopup();
    void showDescriptClick();
    void A1Click();
    void N12Click();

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

extern TForm1* Form1;

} // namespace kelvo
