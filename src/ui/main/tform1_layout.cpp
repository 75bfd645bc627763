// The fixed layout of the main window: menus, tool bars, the left bands and the status bar.
#include "tform1.h"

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

// The maker's web site, shown at the right end of the tool bar.
const QString kMakerHost = QStringLiteral("www.kelvo.example");

// Each left band gets this as its minimum height, so the two bands stacked in the left column
// together ask for at least 2 × 161 = 322 pixels.
constexpr int kBandMinimumHeight = 161;

// Creates an action owned by parent but placed in no menu or bar; the caller adds it. An empty
// hint makes the tip repeat the text, so N4 gets the tip "Сохранить".
QAction* newAction(QObject* parent, const QString& name, const QString& text,
                   const QString& hint = {}) {
    auto* action = new QAction(text, parent);
    action->setObjectName(name);
    action->setToolTip(hint.isEmpty() ? text : hint);
    return action;
}

// The hint is both the action's text and its tip, and the bar owns the action. With an empty hint,
// as for ToolButton13, bkBut and fwBut, the button shows only its icon and has no tip.
QAction* newToolButton(QToolBar* bar, const QString& name, ToolIcon icon, const QString& hint) {
    QAction* action = newAction(bar, name, hint, hint);
    action->setIcon(toolIcon(icon));
    bar->addAction(action);
    return action;
}

// Items are labelled from the number, port 3 giving "COM3", and the menu owns them. Only port 1
// starts checked; after that markPort sets the checks of both menus together.
QAction* newPortItem(QMenu* menu, const QString& name, int port) {
    QAction* action = menu->addAction(QStringLiteral("COM%1").arg(port));
    action->setObjectName(name);
    action->setCheckable(true);
    action->setChecked(port == 1);
    return action;
}

// The combo box is made without a parent and gets one when a tool bar takes it as a widget. The
// fixed width can be set again later, as DSel does.
QComboBox* newSelector(const QString& name, int width, const QString& hint) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setFixedWidth(width);
    combo->setToolTip(hint);
    return combo;
}

// Bands can only be moved, not closed or floated, and only within the left area. Qt::Vertical
// stacks each new band under those already there, so the order of calls sets the order from top to
// bottom.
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

// Menu items are created here, but only N6 and abf are connected. The port items, N2, comsel and
// N17 are connected in connectPortCommands, which must run after this.
void TForm1::createMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    // The order of the addMenu and addAction calls is the order on the menu bar: Файл, Данные,
    // Порт, then ?.
    N1 = MainMenu1->addMenu(QStringLiteral("Файл"));
    N1->setObjectName(QStringLiteral("N1"));
    N4 = newAction(this, QStringLiteral("N4"), QStringLiteral("Сохранить"));
    N4->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N16 = newAction(this, QStringLiteral("N16"), QStringLiteral("Открыть"));
    N16->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    N15 = newAction(this, QStringLiteral("N15"), QStringLiteral("Печать"));
    N15->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    N13 = newAction(this, QStringLiteral("N13"), QStringLiteral("Настройки"));
    N6 = newAction(this, QStringLiteral("N6"), QStringLiteral("Закрыть"));
    connect(N6, &QAction::triggered, this, &TForm1::N6Click);
    N1->addActions({N4, N16});
    N1->addSeparator();
    N1->addAction(N15);
    N1->addSeparator();
    N1->addActions({N13, N6});

    N3 = MainMenu1->addMenu(QStringLiteral("Данные"));
    N3->setObjectName(QStringLiteral("N3"));
    N8 = newAction(this, QStringLiteral("N8"), QStringLiteral("Запрос данных с прибора"));
    N10 = newAction(this, QStringLiteral("N10"), QStringLiteral("Текущие показания"));
    N3->addAction(N8);
    N3->addSeparator();
    N3->addAction(N10);

    N2 = MainMenu1->addMenu(QStringLiteral("Порт"));
    N2->setObjectName(QStringLiteral("N2"));
    // The menu-bar items for ports 1 to 4. portItems returns them as column 0, and probePorts
    // refreshes them when this menu opens.
    COM12 = newPortItem(N2, QStringLiteral("COM12"), 1);
    COM22 = newPortItem(N2, QStringLiteral("COM22"), 2);
    COM32 = newPortItem(N2, QStringLiteral("COM32"), 3);
    COM42 = newPortItem(N2, QStringLiteral("COM42"), 4);
    N2->addSeparator();
    N17 = newAction(this, QStringLiteral("N17"), QStringLiteral("Наити прибор"));
    N2->addAction(N17);

    // An action placed straight on the menu bar opens no menu: a click calls abfClick at once.
    abf = MainMenu1->addAction(QStringLiteral("?"));
    abf->setObjectName(QStringLiteral("abf"));
    connect(abf, &QAction::triggered, this, &TForm1::abfClick);

    // A menu of its own, not on the menu bar, that csbClick pops up under the tool bar. Its items
    // are the second copy of ports 1 to 4, column 1 of portItems.
    comsel = new QMenu(this);
    comsel->setObjectName(QStringLiteral("comsel"));
    COM11 = newPortItem(comsel, QStringLiteral("COM11"), 1);
    COM21 = newPortItem(comsel, QStringLiteral("COM21"), 2);
    COM31 = newPortItem(comsel, QStringLiteral("COM31"), 3);
    COM41 = newPortItem(comsel, QStringLiteral("COM41"), 4);
}

// Actions and widgets appear left to right in the order they are added, so moving a call moves its
// button.
void TForm1::createToolBars() {
    tb1 = addToolBar(QStringLiteral("tb1"));
    tb1->setObjectName(QStringLiteral("tb1"));
    tb1->setMovable(false);
    ToolButton1 = newToolButton(tb1, QStringLiteral("ToolButton1"), ToolIcon::Save,
                                QStringLiteral("Сохранить данные в файл"));
    FileOpenButton = newToolButton(tb1, QStringLiteral("FileOpenButton"), ToolIcon::Open,
                                   QStringLiteral("Загрузить данные из файла"));
    tb1->addSeparator();
    ToolButton13 = newToolButton(tb1, QStringLiteral("ToolButton13"), ToolIcon::Print, {});
    tb1->addSeparator();
    RefCombo = newSelector(QStringLiteral("RefCombo"), 194,
                           QStringLiteral("Выбор типа архивных данных для считывания"));
    // Index -1 leaves the box empty until the user picks a kind. ToolButton2Click treats a
    // negative index as no kind and opens the list instead of reading.
    RefCombo->addItems(archiveKindTexts());
    RefCombo->setCurrentIndex(-1);
    tb1->addWidget(RefCombo);
    ToolButton2 = newToolButton(tb1, QStringLiteral("ToolButton2"), ToolIcon::Read,
                                QStringLiteral("Запрос данных с прибора"));
    ToolButton5 = newToolButton(tb1, QStringLiteral("ToolButton5"), ToolIcon::Current,
                                QStringLiteral("Получить текущие показания прибора"));
    ToolButton4 = newToolButton(tb1, QStringLiteral("ToolButton4"), ToolIcon::Card,
                                QStringLiteral("Данные из карты ZK"));
    tb1->addSeparator();
    csb = newToolButton(tb1, QStringLiteral("csb"), ToolIcon::Port,
                        QStringLiteral("Выбрать коммуникационный порт"));
    // The expanding spacer takes all free width and pushes LabelUrl to the right end of the bar.
    auto* spring = new QWidget;
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tb1->addWidget(spring);
    LabelUrl = new QLabel(kMakerHost);
    LabelUrl->setObjectName(QStringLiteral("LabelUrl"));
    // 120 pixels at least; a larger system font must not cut the address short.
    LabelUrl->setMinimumWidth(120);
    LabelUrl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelUrl->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    LabelUrl->setCursor(Qt::PointingHandCursor);
    tb1->addWidget(LabelUrl);

    // The break puts ToolBar2 on its own row under tb1.
    addToolBarBreak();
    ToolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    dtl = new QLabel(QStringLiteral("KELVO-3 R1K"));
    dtl->setObjectName(QStringLiteral("dtl"));
    dtl->setFixedWidth(113);
    QFont bold = dtl->font();
    bold.setBold(true);
    dtl->setFont(bold);
    ToolBar2->addWidget(dtl);
    ToolBar2->addSeparator();
    ToolBar2->addWidget(new QLabel(QStringLiteral("Дата")));
    ToolBar2->addSeparator();
    DSel = newSelector(QStringLiteral("DSel"), 82,
                       QStringLiteral("Выбор даты архива почасовых показаний"));
    DSel->setMaxVisibleItems(12);
    // 82 pixels at least; a whole date must show whatever the font.
    DSel->setFixedWidth(
        std::max(82, DSel->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28));
    DSel->setEnabled(false);
    ToolBar2->addWidget(DSel);
    bkBut = newToolButton(ToolBar2, QStringLiteral("bkBut"), ToolIcon::Back, {});
    bkBut->setEnabled(false);
    fwBut = newToolButton(ToolBar2, QStringLiteral("fwBut"), ToolIcon::Forward, {});
    fwBut->setEnabled(false);
    ToolBar2->addSeparator();
    ToolButton8 = newToolButton(ToolBar2, QStringLiteral("ToolButton8"), ToolIcon::CopyPage,
                                QStringLiteral("Копировать страницу в буфер обмена"));
    ToolButton8->setEnabled(false);
    ToolButton9 = newToolButton(ToolBar2, QStringLiteral("ToolButton9"), ToolIcon::CopyAll,
                                QStringLiteral("Копировать все данные в буфер обмена"));
    ToolButton9->setEnabled(false);
}

// The integrators band holds cdiPanel, which is the grid with SpeedButton1 under it, above a
// stretch. The tree band holds dtTree alone. The bands are added in that order, so integrators are
// on top.
void TForm1::createBands() {
    cdiPanel = new QWidget;
    cdiPanel->setObjectName(QStringLiteral("cdiPanel"));
    // Two columns and no rows to start. Both headers are hidden, so only the cells show.
    iGrid = new QTableWidget(0, 2, cdiPanel);
    iGrid->setObjectName(QStringLiteral("iGrid"));
    iGrid->horizontalHeader()->hide();
    iGrid->verticalHeader()->hide();
    iGrid->horizontalHeader()->setDefaultSectionSize(70);
    iGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    iGrid->verticalHeader()->setDefaultSectionSize(15);
    iGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPixelSize(9);
    iGrid->setFont(gridFont);
    SpeedButton1 = new QToolButton(cdiPanel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(toolIcon(ToolIcon::Integrators));
    SpeedButton1->setToolTip(QStringLiteral("Показать интеграторы в отдельном окне"));
    // With no margins the grid meets the band's edges. The button sits right-aligned below the
    // grid.
    auto* panelLayout = new QVBoxLayout(cdiPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(iGrid);
    panelLayout->addWidget(SpeedButton1, 0, Qt::AlignRight);
    auto* integratorsBand = new QWidget;
    auto* bandLayout = new QVBoxLayout(integratorsBand);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(cdiPanel);
    // The stretch keeps cdiPanel at the top and takes any spare height of the band.
    bandLayout->addStretch();
    // finishArchiveRequest and takeFreshHeader show the panel after a reading. Until then the band
    // holds only its caption and empty space.
    cdiPanel->hide();
    cbarIntegrators = newBand(this, QStringLiteral("cbarIntegrators"), QStringLiteral("Показания"),
                              integratorsBand);

    dtTree = new QTreeWidget;
    dtTree->setObjectName(QStringLiteral("dtTree"));
    dtTree->setHeaderHidden(true);
    cbarTree =
        newBand(this, QStringLiteral("cbarTree"), QStringLiteral("По номерам и датам..."), dtTree);
    resizeDocks({cbarIntegrators, cbarTree}, {kLeftBandWidth, kLeftBandWidth}, Qt::Horizontal);
}

void TForm1::createStatusBar() {
    sb1 = statusBar();
    sb1->setObjectName(QStringLiteral("sb1"));
    // A label rather than the bar's message: every menu item the pointer passes over puts its
    // status tip, empty or not, in place of the message.
    statusLine_ = new QLabel;
    statusLine_->setObjectName(QStringLiteral("sb1Text"));
    // Stretch factor 1 lets the label fill the bar's free width.
    sb1->addWidget(statusLine_, 1);
}

} // namespace kelvo
