// The fixed layout of the main window: menus, tool bars, the left bands and the status bar.
#include "main_window.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "protocol/archive_kind.h"
#include "tool_icons.h"

namespace kelvo {
namespace {

constexpr int kBandMinimumHeight = 161;

QAction* newAction(QObject* parent, const QString& name, const QString& text,
                   const QString& hint = {}) {
    auto* action = new QAction(text, parent);
    action->setObjectName(name);
    action->setToolTip(hint.isEmpty() ? text : hint);
    return action;
}

// Puts a command's action on the tool bar; the button made for it carries the button's own
// name and hint, while menus keep showing the command's text without a picture.
void addToolButton(QToolBar* bar, QAction* action, const QString& buttonName, ToolIcon icon,
                   const QString& hint) {
    action->setIcon(toolIcon(icon));
    action->setIconVisibleInMenu(false);
    if (!hint.isEmpty())
        action->setToolTip(hint);
    bar->addAction(action);
    bar->widgetForAction(action)->setObjectName(buttonName);
}

// A command of the tool bar alone.
QAction* newToolButton(QToolBar* bar, const QString& name, ToolIcon icon, const QString& hint) {
    QAction* action = newAction(bar, name, hint, hint);
    action->setIcon(toolIcon(icon));
    bar->addAction(action);
    return action;
}

QAction* newPortAction(QActionGroup* group, int port) {
    QAction* action = group->addAction(QStringLiteral("COM%1").arg(port));
    // The name of the item in the menu "Порт".
    action->setObjectName(QStringLiteral("COM%1").arg(port) + QLatin1Char('2'));
    action->setCheckable(true);
    action->setChecked(port == 1);
    return action;
}

QComboBox* newSelector(const QString& name, int width, const QString& hint) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setFixedWidth(width);
    combo->setToolTip(hint);
    return combo;
}

QDockWidget* newBand(QMainWindow* window, const QString& name, const QString& caption,
                     QWidget* content) {
    auto* band = new QDockWidget(caption, window);
    band->setObjectName(name);
    band->setFeatures(QDockWidget::DockWidgetMovable);
    band->setAllowedAreas(Qt::LeftDockWidgetArea);
    band->setMinimumHeight(kBandMinimumHeight);
    band->setWidget(content);
    window->addDockWidget(Qt::LeftDockWidgetArea, band, Qt::Vertical);
    return band;
}

} // namespace

void MainWindow::createMenus() {
    mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("MainMenu1"));

    fileMenu = mainMenu->addMenu(QStringLiteral("Файл"));
    fileMenu->setObjectName(QStringLiteral("N1"));
    saveAction = newAction(this, QStringLiteral("N4"), QStringLiteral("Сохранить"));
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    openAction = newAction(this, QStringLiteral("N16"), QStringLiteral("Открыть"));
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    printAction = newAction(this, QStringLiteral("N15"), QStringLiteral("Печать"));
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    settingsAction = newAction(this, QStringLiteral("N13"), QStringLiteral("Настройки"));
    closeAction = newAction(this, QStringLiteral("N6"), QStringLiteral("Закрыть"));
    connect(closeAction, &QAction::triggered, this, &MainWindow::close);
    fileMenu->addActions({saveAction, openAction});
    fileMenu->addSeparator();
    fileMenu->addAction(printAction);
    fileMenu->addSeparator();
    fileMenu->addActions({settingsAction, closeAction});

    dataMenu = mainMenu->addMenu(QStringLiteral("Данные"));
    dataMenu->setObjectName(QStringLiteral("N3"));
    readArchiveAction =
        newAction(this, QStringLiteral("N8"), QStringLiteral("Запрос данных с прибора"));
    readCurrentAction = newAction(this, QStringLiteral("N10"), QStringLiteral("Текущие показания"));
    dataMenu->addAction(readArchiveAction);
    dataMenu->addSeparator();
    dataMenu->addAction(readCurrentAction);

    portMenu = mainMenu->addMenu(QStringLiteral("Порт"));
    portMenu->setObjectName(QStringLiteral("N2"));
    portActions = new QActionGroup(this);
    // Marking the port is the program's business: a search that finds nothing marks none.
    portActions->setExclusive(false);
    for (int port = 1; port <= 4; ++port)
        newPortAction(portActions, port);
    portMenu->addActions(portActions->actions());
    portMenu->addSeparator();
    findMeterAction = newAction(this, QStringLiteral("N17"), QStringLiteral("Найти прибор"));
    portMenu->addAction(findMeterAction);

    aboutAction = mainMenu->addAction(QStringLiteral("?"));
    aboutAction->setObjectName(QStringLiteral("abf"));
    connect(aboutAction, &QAction::triggered, this, &MainWindow::showAboutBox);

    userGuideAction = new QAction(QStringLiteral("Руководство пользователя"), this);
    userGuideAction->setObjectName(QStringLiteral("userGuideAction"));
    userGuideAction->setShortcut(QKeySequence::HelpContents);
    addAction(userGuideAction);
    connect(userGuideAction, &QAction::triggered, this, &MainWindow::showUserGuide);

    portPopup = new QMenu(this);
    portPopup->setObjectName(QStringLiteral("comsel"));
    portPopup->addActions(portActions->actions());
}

void MainWindow::createToolBars() {
    mainToolBar = addToolBar(QStringLiteral("tb1"));
    mainToolBar->setObjectName(QStringLiteral("tb1"));
    mainToolBar->setMovable(false);
    addToolButton(mainToolBar, saveAction, QStringLiteral("ToolButton1"), ToolIcon::Save,
                  QStringLiteral("Сохранить данные в файл"));
    addToolButton(mainToolBar, openAction, QStringLiteral("FileOpenButton"), ToolIcon::Open,
                  QStringLiteral("Загрузить данные из файла"));
    mainToolBar->addSeparator();
    addToolButton(mainToolBar, printAction, QStringLiteral("ToolButton13"), ToolIcon::Print, {});
    mainToolBar->addSeparator();
    archiveKindCombo = newSelector(QStringLiteral("RefCombo"), 194,
                                   QStringLiteral("Выбор типа архивных данных для считывания"));
    archiveKindCombo->addItems(archiveKindTexts());
    // As wide as its longest kind, the layout's 194 pixels at least.
    archiveKindCombo->setMinimumWidth(194);
    archiveKindCombo->setMaximumWidth(QWIDGETSIZE_MAX);
    archiveKindCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    archiveKindCombo->setCurrentIndex(-1);
    mainToolBar->addWidget(archiveKindCombo);
    addToolButton(mainToolBar, readArchiveAction, QStringLiteral("ToolButton2"), ToolIcon::Read,
                  QStringLiteral("Запрос данных с прибора"));
    addToolButton(mainToolBar, readCurrentAction, QStringLiteral("ToolButton5"), ToolIcon::Current,
                  QStringLiteral("Получить текущие показания прибора"));
    cardAction = newToolButton(mainToolBar, QStringLiteral("ToolButton4"), ToolIcon::Card,
                               QStringLiteral("Данные из карты ZK"));
    mainToolBar->addSeparator();
    choosePortAction = newToolButton(mainToolBar, QStringLiteral("csb"), ToolIcon::Port,
                                     QStringLiteral("Выбрать коммуникационный порт"));
    auto* spring = new QWidget;
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mainToolBar->addWidget(spring);
    // The label of the maker's web address leads to the program's own guide instead.
    webLabel = new QLabel(QStringLiteral("Руководство"));
    webLabel->setToolTip(QStringLiteral("Руководство пользователя (F1)"));
    webLabel->setObjectName(QStringLiteral("LabelUrl"));
    // 120 pixels at least; a larger system font must not cut the address short.
    webLabel->setMinimumWidth(120);
    webLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    webLabel->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    webLabel->setCursor(Qt::PointingHandCursor);
    webLabel->installEventFilter(this);
    mainToolBar->addWidget(webLabel);

    addToolBarBreak();
    archiveToolBar = addToolBar(QStringLiteral("ToolBar2"));
    archiveToolBar->setObjectName(QStringLiteral("ToolBar2"));
    archiveToolBar->setMovable(false);
    variantLabel = new QLabel(QStringLiteral("KELVO-3 R1K"));
    variantLabel->setObjectName(QStringLiteral("dtl"));
    variantLabel->setFixedWidth(113);
    QFont bold = variantLabel->font();
    bold.setBold(true);
    variantLabel->setFont(bold);
    archiveToolBar->addWidget(variantLabel);
    archiveToolBar->addSeparator();
    archiveToolBar->addWidget(new QLabel(QStringLiteral("Дата")));
    archiveToolBar->addSeparator();
    dayCombo = newSelector(QStringLiteral("DSel"), 82,
                           QStringLiteral("Выбор даты архива почасовых показаний"));
    dayCombo->setMaxVisibleItems(12);
    // 82 pixels at least; a whole date must show whatever the font.
    dayCombo->setFixedWidth(std::max(
        82, dayCombo->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28));
    dayCombo->setEnabled(false);
    archiveToolBar->addWidget(dayCombo);
    previousDayAction = newToolButton(archiveToolBar, QStringLiteral("bkBut"), ToolIcon::Back, {});
    previousDayAction->setEnabled(false);
    nextDayAction = newToolButton(archiveToolBar, QStringLiteral("fwBut"), ToolIcon::Forward, {});
    nextDayAction->setEnabled(false);
    archiveToolBar->addSeparator();
    copyPageAction =
        newToolButton(archiveToolBar, QStringLiteral("ToolButton8"), ToolIcon::CopyPage,
                      QStringLiteral("Копировать страницу в буфер обмена"));
    copyPageAction->setEnabled(false);
    copyAllAction = newToolButton(archiveToolBar, QStringLiteral("ToolButton9"), ToolIcon::CopyAll,
                                  QStringLiteral("Копировать все данные в буфер обмена"));
    copyAllAction->setEnabled(false);
}

void MainWindow::createBands() {
    integratorsPanel = new QWidget;
    integratorsPanel->setObjectName(QStringLiteral("cdiPanel"));
    integratorsGrid = new QTableWidget(0, 2, integratorsPanel);
    integratorsGrid->setObjectName(QStringLiteral("iGrid"));
    integratorsGrid->horizontalHeader()->hide();
    integratorsGrid->verticalHeader()->hide();
    integratorsGrid->horizontalHeader()->setDefaultSectionSize(70);
    integratorsGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    integratorsGrid->verticalHeader()->setDefaultSectionSize(15);
    integratorsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPixelSize(9);
    integratorsGrid->setFont(gridFont);
    showIntegratorsButton = new QToolButton(integratorsPanel);
    showIntegratorsButton->setObjectName(QStringLiteral("SpeedButton1"));
    showIntegratorsButton->setIcon(toolIcon(ToolIcon::Integrators));
    showIntegratorsButton->setToolTip(QStringLiteral("Показать интеграторы в отдельном окне"));
    auto* panelLayout = new QVBoxLayout(integratorsPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // The grid takes all the height of its band: a taller band shows more rows.
    panelLayout->addWidget(integratorsGrid, 1);
    panelLayout->addWidget(showIntegratorsButton, 0, Qt::AlignRight);
    auto* integratorsContent = new QWidget;
    auto* bandLayout = new QVBoxLayout(integratorsContent);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(integratorsPanel, 1);
    integratorsPanel->hide();
    integratorsBand = newBand(this, QStringLiteral("cbarIntegrators"), QStringLiteral("Показания"),
                              integratorsContent);

    archiveTree = new QTreeWidget;
    archiveTree->setObjectName(QStringLiteral("dtTree"));
    archiveTree->setHeaderHidden(true);
    treeBand = newBand(this, QStringLiteral("cbarTree"), QStringLiteral("По номерам и датам..."),
                       archiveTree);
    resizeDocks({integratorsBand, treeBand}, {kLeftBandWidth, kLeftBandWidth}, Qt::Horizontal);
}

void MainWindow::createStatusBar() {
    mainStatusBar = statusBar();
    mainStatusBar->setObjectName(QStringLiteral("sb1"));
    // A label rather than the bar's message: every menu item the pointer passes over puts its
    // status tip, empty or not, in place of the message.
    statusLine_ = new QLabel;
    statusLine_->setObjectName(QStringLiteral("sb1Text"));
    mainStatusBar->addWidget(statusLine_, 1);
}

} // namespace kelvo
