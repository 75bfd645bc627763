/*
 * Builds the data window: a non-editable table that selects whole rows, with a continuity line
 * under it, above a splitter whose lower pane is a stack holding the 2D chart and, while 3D is on,
 * a 3D view. showTable brings in the rows and blanks the chart. Any change of selection rebuilds
 * the chart over the span from the first to the last selected row. The kind menu, the 3D switch,
 * printing and saving all use the last chart built, kept in shownChart_. The table's pixel height
 * is kept in wantedTop_ and applied again at each splitter resize through the event filter, which
 * also takes Ctrl+C on the table so it copies whole rows.
 */
#include "archive_table_window.h"

#include <algorithm>

#include <array>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "application_title.h"
#include "charts/chart_drawing.h"
#include "charts/chart_export.h"
#include "dialog_seam.h"
#include "messages/status_messages.h"
#include "storage/data_file_io.h"
#include "table/table_copy.h"
#include "tool_icons.h"
#include "views/archive_table_delegate.h"
#include "views/chart_3d_view.h"

namespace kelvo {
namespace {

// The chart's band keeps room for a chart however far the splitter is dragged.
constexpr int kChartMinimumHeight = 185;

} // namespace

ArchiveTableWindow::ArchiveTableWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DF"));
    setWindowTitle(QStringLiteral("..."));
    // The grid starts with one row and the columns of the initial header, until showTable lays out
    // a real archive.
    grid_ = new QTableWidget(1, int(kInitialTableHeader.size()), this);
    grid_->setObjectName(QStringLiteral("DGrid"));
    grid_->setHorizontalHeaderLabels(kInitialTableHeader);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->setItemDelegate(new ArchiveTableDelegate(grid_));

    auto* copyAction = new QAction(QStringLiteral("Копировать"), this);
    copyAction->setObjectName(QStringLiteral("N7"));
    copyAction->setShortcut(QKeySequence::Copy);
    // This shortcut context makes Ctrl+C fire only while focus is inside a widget holding the
    // action; the action is added to the grid below.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyAction, &QAction::triggered, this, &ArchiveTableWindow::copySelectedRows);
    tableMenu_ = new QMenu(this);
    tableMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    tableMenu_->addAction(copyAction);
    grid_->addAction(copyAction);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the viewport's coordinates, so the viewport maps it to the screen.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { tableMenu_->popup(grid_->viewport()->mapToGlobal(pos)); });
    // The view copies only its current cell on Ctrl+C; the table's copy takes whole rows.
    grid_->installEventFilter(this);
    // createChart must run before the splitter is filled: it makes chartStack_, and it connects to
    // grid_'s selection signal, so grid_ must already exist.
    createChart();
    // The continuity line stays with the table above the splitter.
    auto* tablePane = new QWidget;
    // Hidden until showContinuity gets non-empty text; clicking its link emits
    // continuityDetailsRequested.
    continuityLine_ = new QLabel(tablePane);
    continuityLine_->setObjectName(QStringLiteral("continuityLine"));
    continuityLine_->setTextFormat(Qt::RichText);
    continuityLine_->setContentsMargins(4, 2, 4, 2);
    continuityLine_->hide();
    connect(continuityLine_, &QLabel::linkActivated, this,
            &ArchiveTableWindow::continuityDetailsRequested);
    auto* tableLayout = new QVBoxLayout(tablePane);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(grid_);
    tableLayout->addWidget(continuityLine_);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    splitter_->addWidget(tablePane);
    splitter_->addWidget(chartStack_);
    // The table takes most of a new window, the chart the rest, until the settings file says
    // otherwise.
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    // These 600 : 400 sizes hold only until the settings file or the user places the handle; after
    // that, applyWantedTop decides.
    splitter_->setSizes({600, 400});
    // Once placed, by the settings file or by the user, the table keeps its height in pixels
    // through every resize: a window that grows after start (a window manager maximizing it)
    // must not give the table a share of the growth, or the next start would find it taller.
    splitter_->installEventFilter(this);
    // Dragging the handle records the new table height, so later resizes keep the user's choice.
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this] { wantedTop_ = splitter_->sizes().value(0); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
}

void ArchiveTableWindow::createChart() {
    // The chart goes into the view, and the view becomes the stack's first page; the stack gets
    // its parent when the splitter takes it.
    auto* chart = new QChart;
    // The legend beside the plot, and thin margins: the plot keeps the height.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chartView_ = new QChartView(chart);
    chartStack_ = new QStackedWidget;
    chartStack_->addWidget(chartView_);
    chartView_->setObjectName(QStringLiteral("graphWin"));
    chartView_->setToolTip(QStringLiteral("Правая кнопка - меню."));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumHeight(kChartMinimumHeight);
    chartMenu_ = new QMenu(this);
    chartMenu_->setObjectName(QStringLiteral("grapMenu"));
    // The menu's order, with each item's name, and the kind it shows.
    const std::array<std::pair<const char*, ChartKind>, kChartKinds> items{{
        {"N5", ChartKind::Heat},
        {"N3", ChartKind::Flow},
        {"N4", ChartKind::Temperature},
        {"N1", ChartKind::HeatTotal},
        {"N2", ChartKind::VolumeTotal},
    }};
    // Each action carries its kind as an int in data(), which setChartKind compares to tick
    // exactly one item. Clicking an item that is already ticked would untick it, but setChartKind
    // ticks it again.
    for (const auto& [name, kind] : items) {
        QAction* action = chartMenu_->addAction(chartKindInfo(kind).menuText);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setData(int(kind));
        // `kind = kind` copies the structured binding, because a lambda cannot capture a binding
        // by name before C++20.
        connect(action, &QAction::triggered, this, [this, kind = kind] { setChartKind(kind); });
        chartKindActions_ << action;
    }
    chartMenu_->addSeparator();
    chart3DAction_ = chartMenu_->addAction(QStringLiteral("3D график"));
    chart3DAction_->setObjectName(QStringLiteral("N12"));
    chart3DAction_->setCheckable(true);
    // Connected to toggled, so a setChecked from code also switches the view; setChart3D blocks
    // this signal while it sets the tick itself.
    connect(chart3DAction_, &QAction::toggled, this, &ArchiveTableWindow::setChart3D);
    chartMenu_->addSeparator();
    QAction* printChartAction = chartMenu_->addAction(QStringLiteral("Печать"));
    printChartAction->setObjectName(QStringLiteral("N10"));
    printChartAction->setIcon(toolIcon(ToolIcon::Print));
    connect(printChartAction, &QAction::triggered, this, &ArchiveTableWindow::printChart);
    QAction* saveChartAction = chartMenu_->addAction(QStringLiteral("Сохранить график..."));
    saveChartAction->setObjectName(QStringLiteral("saveChart"));
    connect(saveChartAction, &QAction::triggered, this, &ArchiveTableWindow::saveChart);
    // Ticks HeatTotal and builds a chart of no rows with that kind's title, since grid_ has no
    // selection yet.
    setChartKind(ChartKind::HeatTotal);
    chartView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chartView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { chartMenu_->popup(chartView_->mapToGlobal(pos)); });
    // A new selection, by mouse or by keyboard, is charted at once.
    connect(grid_, &QTableWidget::itemSelectionChanged, this, &ArchiveTableWindow::rebuildChart);
}

void ArchiveTableWindow::setChartKind(ChartKind kind) {
    chartKind_ = kind;
    for (QAction* action : chartKindActions_)
        action->setChecked(action->data().toInt() == int(kind));
    rebuildChart();
}

void ArchiveTableWindow::rebuildChart() {
    ChartData data;
    data.title = chartKindInfo(chartKind_).title;
    // With no selection only the kind's title goes to the chart. A selection replaces all of data
    // with chartSeries' result, title included.
    int first = 0;
    int last = 0;
    if (selectedRowSpan(first, last))
        data = chartSeries(table_.header, table_.rows, first, last, chartKind_);
    // Kept so that switching to 3D, printing and saving use this same series without rebuilding
    // it.
    shownChart_ = data;
    drawChart(chartView_->chart(), data);
    // The 3D view exists only while 3D is on.
    if (chart3DView_)
        chart3DView_->showChart(data, chartSource_.day);
}

void ArchiveTableWindow::setChart3D(bool on) {
    // Made on the switch to 3D, with the same context menu, and given the chart already built so
    // it shows at once.
    if (on && !chart3DView_) {
        chart3DView_ = new Chart3DView;
        chart3DView_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chart3DView_, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { chartMenu_->popup(chart3DView_->mapToGlobal(pos)); });
        // menuRequested already carries a global position, so it goes to popup unchanged.
        connect(chart3DView_, &Chart3DView::menuRequested, chartMenu_,
                [this](const QPoint& globalPos) { chartMenu_->popup(globalPos); });
        chartStack_->addWidget(chart3DView_);
        chart3DView_->showChart(shownChart_, chartSource_.day);
    }
    // Blocking toggled while the tick is set keeps a call from code from coming back into this
    // method through the action.
    const QSignalBlocker quiet(chart3DAction_);
    chart3DAction_->setChecked(on);
    // The stack shows the 2D page before the 3D view is released, so the page it shows is never
    // the one being deleted.
    chartStack_->setCurrentWidget(on ? static_cast<QWidget*>(chart3DView_) : chartView_);
    if (!on && chart3DView_) {
        // The 3D graph holds its OpenGL context, buffers and textures: gone with the view.
        chart3DView_->hide();
        chart3DView_->deleteLater();
        // The pointer is cleared at once, so every later chart3DView_ check means 2D, though the
        // object lives on until the event loop deletes it.
        chart3DView_ = nullptr;
    }
}

bool ArchiveTableWindow::haveChartRows() {
    int first = 0;
    int last = 0;
    if (selectedRowSpan(first, last))
        return true;
    // A chart of no rows would be a blank page.
    showMessage(this, QStringLiteral("Выберите строки таблицы для графика"), kApplicationTitle,
                QMessageBox::Information);
    return false;
}

ChartData ArchiveTableWindow::chartOnPaper() const {
    ChartData data = shownChart_;
    data.heading = chartHeading(data, chartSource_);
    return data;
}

void ArchiveTableWindow::printChart() {
    if (!haveChartRows())
        return;
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    // Rendered once: the preview repaints its pages often.
    const QImage picture3D = chart3DView_ ? chart3DView_->picture(chartPictureSize()) : QImage();
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Печать графика"));
    // The lambda captures by reference; it runs only inside exec() below, while the printer,
    // picture3D and the dialog still exist.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
        QPainter painter(target);
        const ChartData data = chartOnPaper();
        // picture3D is rendered once before the dialog opens, while chart3DView_ is checked again
        // at each repaint.
        if (chart3DView_)
            paintChartPictureOnPage(picture3D, data.heading, painter);
        else
            paintChartOnPage(data, painter);
    });
    // The PDF button is added only when the dialog's toolbar is found. It asks for a file name and
    // writes the chart the way saveChart does, not the preview's pages.
    if (auto* bar = preview.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(QStringLiteral("Сохранить PDF…"));
        connect(pdf, &QAction::triggered, &preview, [this] { saveChartAs(QStringLiteral("pdf")); });
    }
    preview.exec();
}

void ArchiveTableWindow::saveChart() {
    if (haveChartRows())
        saveChartAs({});
}

void ArchiveTableWindow::saveChartAs(const QString& suffix) {
    FileRequest request;
    request.owner = this;
    request.caption = QStringLiteral("Сохранить график");
    // A PDF request offers only PDF; any other request offers PNG first, with png as the default
    // ending.
    request.filter = suffix == QLatin1String("pdf")
                         ? QStringLiteral("PDF (*.pdf)")
                         : QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)");
    request.defaultSuffix = suffix.isEmpty() ? QStringLiteral("png") : suffix;
    const QString fileName = askOutputFileName(request);
    // An empty name writes nothing and shows no message.
    if (fileName.isEmpty())
        return;
    // The format goes by the name's ending, whatever filter was chosen: "chart.SVG" gives SVG,
    // while "chart.jpg" or a name with no ending gives PNG.
    const QString ending = QFileInfo(fileName).suffix().toLower();
    const ChartFormat format = ending == QLatin1String("svg")   ? ChartFormat::Svg
                               : ending == QLatin1String("pdf") ? ChartFormat::Pdf
                                                                : ChartFormat::Png;
    QString error;
    const ChartData data = chartOnPaper();
    // In 3D a new picture of the view is rendered at chartPictureSize for the file.
    const bool written = chart3DView_ ? writeChartPicture(chart3DView_->picture(chartPictureSize()),
                                                          data.heading, format, fileName, error)
                                      : writeChartImage(data, format, fileName, error);
    if (!written)
        showMessage(this, QStringLiteral("Не удалось записать файл\n%1\n%2").arg(fileName, error),
                    kStorageErrorCaption, QMessageBox::Warning);
}

int ArchiveTableWindow::splitterTop() const {
    return splitter_->sizes().value(0);
}

void ArchiveTableWindow::setSplitterTop(int top) {
    wantedTop_ = top;
    applyWantedTop();
}

void ArchiveTableWindow::applyWantedTop() {
    // -1 means no height has been placed yet, and the stretch factors decide.
    if (wantedTop_ < 0)
        return;
    // The panes share what the handle leaves; the chart keeps its least height.
    const int room =
        std::max(splitter_->height(), splitter_->sizeHint().height()) - splitter_->handleWidth();
    // The size hint stands in while the splitter is still smaller, as before it is first shown.
    // With a height of 800 and a 5-pixel handle, room is 795 and the table gets at most 795 - 185
    // = 610, so a wanted 700 gives panes of 610 and 185.
    const int clamped = std::clamp(wantedTop_, 0, std::max(0, room - kChartMinimumHeight));
    splitter_->setSizes({clamped, room - clamped});
}

void ArchiveTableWindow::showTable(const DataTable& table) {
    table_ = table;
    // Blocking the grid's signals means clearing the selection emits no itemSelectionChanged, so
    // rebuildChart does not run halfway through the new layout.
    const QSignalBlocker quiet(grid_);
    grid_->clearSelection();
    grid_->clearContents();
    grid_->setColumnCount(int(table.header.size()));
    grid_->setHorizontalHeaderLabels(table.header);
    // An empty archive still shows one empty row under the header.
    grid_->setRowCount(std::max<int>(int(table.rows.size()), 1));
    // A row shorter than the header leaves its last cells without items; the grid owns the items
    // made here.
    for (int row = 0; row < table.rows.size(); ++row) {
        const QStringList& cells = table.rows[row];
        for (int column = 0; column < cells.size(); ++column) {
            grid_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    grid_->resizeColumnsToContents();
    // A chart of other rows under a new table would mislead: it waits for a new selection.
    shownChart_ = ChartData{};
    drawChart(chartView_->chart(), shownChart_);
    if (chart3DView_)
        chart3DView_->showChart(shownChart_, chartSource_.day);
}

bool ArchiveTableWindow::selectedRowSpan(int& first, int& last) const {
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    if (ranges.isEmpty())
        return false;
    first = ranges.first().topRow();
    last = ranges.first().bottomRow();
    // Takes the lowest top and the highest bottom over all ranges, so rows 2 and 7 selected on
    // their own give the span 2..7, the rows between them included.
    for (const QTableWidgetSelectionRange& range : ranges) {
        first = std::min(first, range.topRow());
        last = std::max(last, range.bottomRow());
    }
    return true;
}

void ArchiveTableWindow::copySelectedRows() {
    int first = 0;
    int last = 0;
    if (!selectedRowSpan(first, last))
        return;
    // Copies from the grid's text, the empty row of an empty table included, not from table_.
    QApplication::clipboard()->setText(selectedRowsCopyText(gridRows(), first, last));
}

bool ArchiveTableWindow::eventFilter(QObject* watched, QEvent* event) {
    // Before the splitter spreads its new height by the panes' stretch.
    if (watched == splitter_ && event->type() == QEvent::Resize)
        applyWantedTop();
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copySelectedRows();
        // Consumed, so the view's own copy of its current cell never runs.
        return true;
    }
    // Every other event goes on to its target; a splitter resize is handled above and still passed
    // on.
    return QWidget::eventFilter(watched, event);
}

void ArchiveTableWindow::showContinuity(const QString& text, bool withDetails) {
    // Escaped because the label shows rich text, so only the link is markup.
    QString line = text.toHtmlEscaped();
    if (withDetails)
        line += QStringLiteral(" — <a href=\"findings\">подробнее</a>");
    continuityLine_->setText(line);
    // Empty text hides the line even when withDetails has added the link.
    continuityLine_->setVisible(!text.isEmpty());
}

void ArchiveTableWindow::selectRows(const QList<int>& rows) {
    grid_->clearSelection();
    const int columns = grid_->columnCount();
    for (const int row : rows) {
        // Rows outside the table are skipped, and the grid scrolls only when it has an item in
        // column 0 of the list's first row.
        if (row >= 0 && row < int(table_.rows.size()))
            grid_->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columns - 1), true);
    }
    if (!rows.isEmpty() && grid_->item(rows.first(), 0))
        grid_->scrollToItem(grid_->item(rows.first(), 0));
}

QList<QStringList> ArchiveTableWindow::gridRows() const {
    QList<QStringList> rows;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid_->columnCount(); ++column) {
            const QTableWidgetItem* item = grid_->item(row, column);
            // A cell with no item counts as empty text, so the empty row of an empty table comes
            // back as a row of empty strings.
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

} // namespace kelvo
