#pragma once

#include <QMainWindow>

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

namespace kelvo {

// The main window: the frame of the program with its menus, tool bars, the left bands, the
// status bar and the client area that holds the data window.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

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

protected:
    bool event(QEvent* event) override;

private:
    void createMenus();
    void createToolBars();
    void createBands();
    void createStatusBar();

    QLabel* statusLine_ = nullptr;
    bool requestRunning_ = false;
};

extern TForm1* Form1;

} // namespace kelvo
