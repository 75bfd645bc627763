// The fixed layout of the main window: menus, tool bars, the left bands and the status bar.
#include "main_window.h"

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

#include "main/archive_tree_band.h"
#include "main/port_menus.h"
#include "protocol/archive_kind.h"
#include "tool_icons.h"

namespace kelvo {
namespace {

// Lowest height each left band may shrink to; newBand applies it so neither band in the shared
// left column can be squeezed below it.
constexpr int kBandMinimumHeight = 161;

// Creates an action owned by parent, so it goes with it. Without a hint the tool tip repeats the
// text: newAction(this, "N4", "Сохранить") gets the tool tip "Сохранить".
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
    // The picture is given here rather than in newAction, so only commands placed on the tool bar
    // get one.
    action->setIcon(toolIcon(icon));
    action->setIconVisibleInMenu(false);
    // An empty hint, as the print button passes, keeps the tool tip newAction set, which is the
    // command's text.
    if (!hint.isEmpty())
        action->setToolTip(hint);
    bar->addAction(action);
    // The bar makes the button only when the action is added, so the name can be set only after
    // addAction.
    bar->widgetForAction(action)->setObjectName(buttonName);
}

// A command of the tool bar alone.
QAction* newToolButton(QToolBar* bar, const QString& name, ToolIcon icon, const QString& hint) {
    // Text and tool tip are both the hint, and the bar owns the action. With an empty hint, as for
    // the day buttons, both stay empty and the button shows only its picture. Unlike
    // addToolButton, only the action is named here, not the button.
    QAction* action = newAction(bar, name, hint, hint);
    action->setIcon(toolIcon(icon));
    bar->addAction(action);
    return action;
}

// setFixedWidth sets both the minimum and the maximum width; a caller that wants the combo to grow
// must change them afterwards. The combo gets its parent only when a tool bar takes it.
QComboBox* newSelector(const QString& name, int width, const QString& hint) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setFixedWidth(width);
    combo->setToolTip(hint);
    return combo;
}

// A band can only be moved: it cannot be closed or floated, and it stays in the left area.
// Qt::Vertical places each new band below the earlier ones, so the order of calls gives the order
// from top to bottom.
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

// Must run before createToolBars, which puts saveAction_, openAction_, printAction_ and the two
// data actions on the tool bar and sets their icons. Save, open and settings are connected in
// connectStorageCommands, and print in connectPrintCommands.
void MainWindow::createMenus() {
    mainMenu_ = menuBar();
    mainMenu_->setObjectName(QStringLiteral("MainMenu1"));

    fileMenu_ = mainMenu_->addMenu(QStringLiteral("Файл"));
    fileMenu_->setObjectName(QStringLiteral("N1"));
    saveAction_ = newAction(this, QStringLiteral("N4"), QStringLiteral("Сохранить"));
    saveAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    openAction_ = newAction(this, QStringLiteral("N16"), QStringLiteral("Открыть"));
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    printAction_ = newAction(this, QStringLiteral("N15"), QStringLiteral("Печать"));
    printAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    settingsAction_ = newAction(this, QStringLiteral("N13"), QStringLiteral("Настройки"));
    closeAction_ = newAction(this, QStringLiteral("N6"), QStringLiteral("Закрыть"));
    connect(closeAction_, &QAction::triggered, this, &MainWindow::close);
    fileMenu_->addActions({saveAction_, openAction_});
    fileMenu_->addSeparator();
    fileMenu_->addAction(printAction_);
    fileMenu_->addSeparator();
    fileMenu_->addActions({settingsAction_, closeAction_});

    dataMenu_ = mainMenu_->addMenu(QStringLiteral("Данные"));
    dataMenu_->setObjectName(QStringLiteral("N3"));
    readArchiveAction_ =
        newAction(this, QStringLiteral("N8"), QStringLiteral("Запрос данных с прибора"));
    readCurrentAction_ =
        newAction(this, QStringLiteral("N10"), QStringLiteral("Текущие показания"));
    collectAction_ =
        newAction(this, QStringLiteral("collectAction"), QStringLiteral("Опрос приборов..."));
    collectAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(collectAction_, &QAction::triggered, this, &MainWindow::showCollectWindow);
    dataMenu_->addAction(readArchiveAction_);
    dataMenu_->addSeparator();
    dataMenu_->addAction(readCurrentAction_);
    dataMenu_->addSeparator();
    dataMenu_->addAction(collectAction_);

    portMenu_ = mainMenu_->addMenu(QStringLiteral("Порт"));
    portMenu_->setObjectName(QStringLiteral("N2"));
    // The port menu's items come from PortMenus, which works on session_.
    portMenus_ = new PortMenus(session_, this);
    portMenus_->fillPortMenu(portMenu_);

    // An action added straight to the menu bar has no drop-down; choosing it triggers showAboutBox
    // at once.
    aboutAction_ = mainMenu_->addAction(QStringLiteral("?"));
    aboutAction_->setObjectName(QStringLiteral("abf"));
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAboutBox);

    // This action stands in no menu. Adding it to the window is what makes its help shortcut work
    // anywhere in the window.
    userGuideAction_ = new QAction(QStringLiteral("Руководство пользователя"), this);
    userGuideAction_->setObjectName(QStringLiteral("userGuideAction"));
    userGuideAction_->setShortcut(QKeySequence::HelpContents);
    addAction(userGuideAction_);
    connect(userGuideAction_, &QAction::triggered, this, &MainWindow::showUserGuide);
}

// Needs the actions from createMenus; the buttons made here share those actions, so enabling or
// disabling a command affects its menu item and its button together.
void MainWindow::createToolBars() {
    mainToolBar_ = addToolBar(QStringLiteral("tb1"));
    mainToolBar_->setObjectName(QStringLiteral("tb1"));
    mainToolBar_->setMovable(false);
    addToolButton(mainToolBar_, saveAction_, QStringLiteral("ToolButton1"), ToolIcon::Save,
                  QStringLiteral("Сохранить данные в файл"));
    addToolButton(mainToolBar_, openAction_, QStringLiteral("FileOpenButton"), ToolIcon::Open,
                  QStringLiteral("Загрузить данные из файла"));
    mainToolBar_->addSeparator();
    addToolButton(mainToolBar_, printAction_, QStringLiteral("ToolButton13"), ToolIcon::Print, {});
    mainToolBar_->addSeparator();
    archiveKindCombo_ = newSelector(QStringLiteral("RefCombo"), 194,
                                    QStringLiteral("Выбор типа архивных данных для считывания"));
    archiveKindCombo_->addItems(archiveKindTexts());
    // As wide as its longest kind, the layout's 194 pixels at least.
    archiveKindCombo_->setMinimumWidth(194);
    // newSelector capped the maximum at 194 as well. Lifting that cap is what lets
    // AdjustToContents widen the combo past 194.
    archiveKindCombo_->setMaximumWidth(QWIDGETSIZE_MAX);
    archiveKindCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Starts with no kind chosen, so the combo's text is empty until the user picks one.
    archiveKindCombo_->setCurrentIndex(-1);
    mainToolBar_->addWidget(archiveKindCombo_);
    addToolButton(mainToolBar_, readArchiveAction_, QStringLiteral("ToolButton2"), ToolIcon::Read,
                  QStringLiteral("Запрос данных с прибора"));
    addToolButton(mainToolBar_, readCurrentAction_, QStringLiteral("ToolButton5"),
                  ToolIcon::Current, QStringLiteral("Получить текущие показания прибора"));
    // This command exists only on the tool bar; no menu holds cardAction_.
    cardAction_ = newToolButton(mainToolBar_, QStringLiteral("ToolButton4"), ToolIcon::Card,
                                QStringLiteral("Данные из карты ZK"));
    mainToolBar_->addSeparator();
    choosePortAction_ = newToolButton(mainToolBar_, QStringLiteral("csb"), ToolIcon::Port,
                                      QStringLiteral("Выбрать коммуникационный порт"));
    // The expanding empty widget takes all the free width, which pushes the label after it to the
    // right end of the bar.
    auto* spring = new QWidget;
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mainToolBar_->addWidget(spring);
    // The label of the maker's web address leads to the program's own guide instead.
    webLabel_ = new QLabel(QStringLiteral("Руководство"));
    webLabel_->setToolTip(QStringLiteral("Руководство пользователя (F1)"));
    webLabel_->setObjectName(QStringLiteral("LabelUrl"));
    // 120 pixels at least; a larger system font must not cut the address short.
    webLabel_->setMinimumWidth(120);
    webLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    webLabel_->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    webLabel_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the window watches the label's events through its own event
    // filter.
    webLabel_->installEventFilter(this);
    mainToolBar_->addWidget(webLabel_);

    // The break starts a new row, so the archive bar lies under the main bar instead of beside it.
    addToolBarBreak();
    archiveToolBar_ = addToolBar(QStringLiteral("ToolBar2"));
    archiveToolBar_->setObjectName(QStringLiteral("ToolBar2"));
    archiveToolBar_->setMovable(false);
    variantLabel_ = new QLabel(QStringLiteral("KELVO-3 R1K"));
    variantLabel_->setObjectName(QStringLiteral("dtl"));
    // A fixed width keeps the items after the label in place whatever text it shows.
    variantLabel_->setFixedWidth(113);
    QFont bold = variantLabel_->font();
    bold.setBold(true);
    variantLabel_->setFont(bold);
    archiveToolBar_->addWidget(variantLabel_);
    archiveToolBar_->addSeparator();
    archiveToolBar_->addWidget(new QLabel(QStringLiteral("Дата")));
    archiveToolBar_->addSeparator();
    dayCombo_ = newSelector(QStringLiteral("DSel"), 82,
                            QStringLiteral("Выбор даты архива почасовых показаний"));
    dayCombo_->setMaxVisibleItems(12);
    // 82 pixels at least; a whole date must show whatever the font.
    dayCombo_->setFixedWidth(std::max(
        82, dayCombo_->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28));
    // The date combo and both day buttons start disabled; showLoadedArchive enables them only for
    // an hourly kind.
    dayCombo_->setEnabled(false);
    archiveToolBar_->addWidget(dayCombo_);
    previousDayAction_ =
        newToolButton(archiveToolBar_, QStringLiteral("bkBut"), ToolIcon::Back, {});
    previousDayAction_->setEnabled(false);
    nextDayAction_ = newToolButton(archiveToolBar_, QStringLiteral("fwBut"), ToolIcon::Forward, {});
    nextDayAction_->setEnabled(false);
    archiveToolBar_->addSeparator();
    copyPageAction_ =
        newToolButton(archiveToolBar_, QStringLiteral("ToolButton8"), ToolIcon::CopyPage,
                      QStringLiteral("Копировать страницу в буфер обмена"));
    // Like the day controls, both copy commands start disabled.
    copyPageAction_->setEnabled(false);
    copyAllAction_ =
        newToolButton(archiveToolBar_, QStringLiteral("ToolButton9"), ToolIcon::CopyAll,
                      QStringLiteral("Копировать все данные в буфер обмена"));
    copyAllAction_->setEnabled(false);
}

void MainWindow::createBands() {
    integratorsPanel_ = new QWidget;
    integratorsPanel_->setObjectName(QStringLiteral("cdiPanel"));
    // The grid starts with no rows and two columns; rows are added as readings come.
    integratorsGrid_ = new QTableWidget(0, 2, integratorsPanel_);
    integratorsGrid_->setObjectName(QStringLiteral("iGrid"));
    integratorsGrid_->horizontalHeader()->hide();
    integratorsGrid_->verticalHeader()->hide();
    integratorsGrid_->horizontalHeader()->setDefaultSectionSize(70);
    integratorsGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Each row is 15 pixels high, to match the 9-pixel font set below. If Tahoma is missing, Qt
    // substitutes another family.
    integratorsGrid_->verticalHeader()->setDefaultSectionSize(15);
    integratorsGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPixelSize(9);
    integratorsGrid_->setFont(gridFont);
    showIntegratorsButton_ = new QToolButton(integratorsPanel_);
    showIntegratorsButton_->setObjectName(QStringLiteral("SpeedButton1"));
    showIntegratorsButton_->setIcon(toolIcon(ToolIcon::Integrators));
    showIntegratorsButton_->setToolTip(QStringLiteral("Показать интеграторы в отдельном окне"));
    auto* panelLayout = new QVBoxLayout(integratorsPanel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // The grid takes all the height of its band: a taller band shows more rows.
    panelLayout->addWidget(integratorsGrid_, 1);
    panelLayout->addWidget(showIntegratorsButton_, 0, Qt::AlignRight);
    // The band holds this wrapper, not the panel itself. The panel can then be hidden and shown
    // inside the band while the band keeps its widget.
    auto* integratorsContent = new QWidget;
    auto* bandLayout = new QVBoxLayout(integratorsContent);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(integratorsPanel_, 1);
    // Hidden at start, so the readings band shows nothing until the panel is shown.
    integratorsPanel_->hide();
    integratorsBand_ = newBand(this, QStringLiteral("cbarIntegrators"), QStringLiteral("Показания"),
                               integratorsContent);

    archiveTree_ = new ArchiveTreeBand(session_, this);
    treeBand_ = newBand(this, QStringLiteral("cbarTree"), QStringLiteral("По номерам и датам..."),
                        archiveTree_->tree());
    // Must follow both addDockWidget calls. Both bands share one column here, so both get the one
    // width; readLayoutSettingsFile calls this again after it splits them into two columns.
    resizeDocks({integratorsBand_, treeBand_}, {kLeftBandWidth, kLeftBandWidth}, Qt::Horizontal);
}

void MainWindow::createStatusBar() {
    // statusBar() creates the bar the first time it is called.
    mainStatusBar_ = statusBar();
    mainStatusBar_->setObjectName(QStringLiteral("sb1"));
    // A label rather than the bar's message: every menu item the pointer passes over puts its
    // status tip, empty or not, in place of the message.
    statusLine_ = new QLabel;
    statusLine_->setObjectName(QStringLiteral("sb1Text"));
    // Stretch 1 gives the label all the free width of the bar.
    mainStatusBar_->addWidget(statusLine_, 1);
}

} // namespace kelvo
