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
#include <QKeyEvent>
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

#include "charts/chart_drawing.h"
#include "charts/chart_export.h"
#include "dialog_seam.h"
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
    grid = new QTableWidget(1, int(kInitialTableHeader.size()), this);
    grid->setObjectName(QStringLiteral("DGrid"));
    grid->setHorizontalHeaderLabels(kInitialTableHeader);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setItemDelegate(new ArchiveTableDelegate(grid));

    copyAction = new QAction(QStringLiteral("Копировать"), this);
    copyAction->setObjectName(QStringLiteral("N7"));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyAction, &QAction::triggered, this, &ArchiveTableWindow::copySelectedRows);
    tableMenu = new QMenu(this);
    tableMenu->setObjectName(QStringLiteral("PopupMenu1"));
    tableMenu->addAction(copyAction);
    grid->addAction(copyAction);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { tableMenu->popup(grid->viewport()->mapToGlobal(pos)); });
    // The view copies only its current cell on Ctrl+C; the table's copy takes whole rows.
    grid->installEventFilter(this);
    createChart();
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grid);
    splitter->addWidget(chartStack_);
    // The table takes most of a new window, the chart the rest, until the settings file says
    // otherwise.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({600, 400});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void ArchiveTableWindow::createChart() {
    auto* chart = new QChart;
    // The legend beside the plot, and thin margins: the plot keeps the height.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chartView = new QChartView(chart);
    chartStack_ = new QStackedWidget;
    chartStack_->addWidget(chartView);
    chartView->setObjectName(QStringLiteral("graphWin"));
    chartView->setToolTip(QStringLiteral("Правая кнопка - меню."));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumHeight(kChartMinimumHeight);
    chartMenu = new QMenu(this);
    chartMenu->setObjectName(QStringLiteral("grapMenu"));
    // The menu's order, with each item's name, and the kind it shows.
    const std::array<std::pair<const char*, ChartKind>, kChartKinds> items{{
        {"N5", ChartKind::Heat},
        {"N3", ChartKind::Flow},
        {"N4", ChartKind::Temperature},
        {"N1", ChartKind::HeatTotal},
        {"N2", ChartKind::VolumeTotal},
    }};
    for (const auto& [name, kind] : items) {
        QAction* action = chartMenu->addAction(chartKindInfo(kind).menuText);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setData(int(kind));
        connect(action, &QAction::triggered, this, [this, kind] { setChartKind(kind); });
        chartKindActions << action;
    }
    chartMenu->addSeparator();
    chart3DAction = chartMenu->addAction(QStringLiteral("3D график"));
    chart3DAction->setObjectName(QStringLiteral("N12"));
    chart3DAction->setCheckable(true);
    connect(chart3DAction, &QAction::toggled, this, &ArchiveTableWindow::setChart3D);
    chartMenu->addSeparator();
    printChartAction = chartMenu->addAction(QStringLiteral("Печать"));
    printChartAction->setObjectName(QStringLiteral("N10"));
    printChartAction->setIcon(toolIcon(ToolIcon::Print));
    connect(printChartAction, &QAction::triggered, this, &ArchiveTableWindow::printChart);
    saveChartAction = chartMenu->addAction(QStringLiteral("Сохранить график..."));
    saveChartAction->setObjectName(QStringLiteral("saveChart"));
    connect(saveChartAction, &QAction::triggered, this, &ArchiveTableWindow::saveChart);
    setChartKind(ChartKind::HeatTotal);
    chartView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chartView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { chartMenu->popup(chartView->mapToGlobal(pos)); });
    // A new selection, by mouse or by keyboard, is charted at once.
    connect(grid, &QTableWidget::itemSelectionChanged, this, &ArchiveTableWindow::rebuildChart);
}

void ArchiveTableWindow::setChartKind(ChartKind kind) {
    chartKind_ = kind;
    for (QAction* action : chartKindActions)
        action->setChecked(action->data().toInt() == int(kind));
    rebuildChart();
}

void ArchiveTableWindow::rebuildChart() {
    ChartData data;
    data.title = chartKindInfo(chartKind_).title;
    int first = 0;
    int last = 0;
    if (selectedRowSpan(first, last))
        data = chartSeries(table_.header, table_.rows, first, last, chartKind_);
    shownChart_ = data;
    drawChart(chartView->chart(), data);
    if (chart3DView)
        chart3DView->showChart(data);
}

void ArchiveTableWindow::setChart3D(bool on) {
    if (on && !chart3DView) {
        chart3DView = new Chart3DView;
        chart3DView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chart3DView, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { chartMenu->popup(chart3DView->mapToGlobal(pos)); });
        chartStack_->addWidget(chart3DView);
        chart3DView->showChart(shownChart_);
    }
    const QSignalBlocker quiet(chart3DAction);
    chart3DAction->setChecked(on);
    chartStack_->setCurrentWidget(on ? static_cast<QWidget*>(chart3DView) : chartView);
}

void ArchiveTableWindow::printChart() {
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Печать графика"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        QPainter painter(target);
        paintChartOnPage(shownChart_, painter);
    });
    if (auto* bar = preview.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(QStringLiteral("Сохранить PDF…"));
        connect(pdf, &QAction::triggered, &preview, [this] { saveChartAs(QStringLiteral("pdf")); });
    }
    preview.exec();
}

void ArchiveTableWindow::saveChart() {
    saveChartAs({});
}

void ArchiveTableWindow::saveChartAs(const QString& suffix) {
    FileRequest request;
    request.owner = this;
    request.caption = QStringLiteral("Сохранить график");
    request.filter = suffix == QLatin1String("pdf")
                         ? QStringLiteral("PDF (*.pdf)")
                         : QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)");
    request.defaultSuffix = suffix.isEmpty() ? QStringLiteral("png") : suffix;
    const QString fileName = dialogs().saveFileName(request);
    if (fileName.isEmpty())
        return;
    const QString ending = QFileInfo(fileName).suffix().toLower();
    const ChartFormat format = ending == QLatin1String("svg")   ? ChartFormat::Svg
                               : ending == QLatin1String("pdf") ? ChartFormat::Pdf
                                                                : ChartFormat::Png;
    QString error;
    if (!writeChartImage(shownChart_, format, fileName, error))
        showMessage(this, QStringLiteral("Не удалось записать файл\n%1\n%2").arg(fileName, error),
                    kStorageErrorCaption, QMessageBox::Warning);
}

int ArchiveTableWindow::splitterTop() const {
    return splitter->sizes().value(0);
}

void ArchiveTableWindow::setSplitterTop(int top) {
    // The panes share what the handle leaves.
    const int room =
        std::max(splitter->height(), splitter->sizeHint().height()) - splitter->handleWidth();
    const int clamped = std::clamp(top, 0, std::max(0, room - kChartMinimumHeight));
    splitter->setSizes({clamped, room - clamped});
}

void ArchiveTableWindow::showTable(const DataTable& table) {
    table_ = table;
    const QSignalBlocker quiet(grid);
    grid->clearSelection();
    grid->clearContents();
    grid->setColumnCount(int(table.header.size()));
    grid->setHorizontalHeaderLabels(table.header);
    // An empty archive still shows one empty row under the header.
    grid->setRowCount(std::max<int>(int(table.rows.size()), 1));
    for (int row = 0; row < table.rows.size(); ++row) {
        const QStringList& cells = table.rows[row];
        for (int column = 0; column < cells.size(); ++column) {
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    grid->resizeColumnsToContents();
    // A chart of other rows under a new table would mislead: it waits for a new selection.
    shownChart_ = ChartData{};
    drawChart(chartView->chart(), shownChart_);
    if (chart3DView)
        chart3DView->showChart(shownChart_);
}

bool ArchiveTableWindow::selectedRowSpan(int& first, int& last) const {
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.isEmpty())
        return false;
    first = ranges.first().topRow();
    last = ranges.first().bottomRow();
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
    QApplication::clipboard()->setText(selectedRowsCopyText(gridRows(), first, last));
}

bool ArchiveTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copySelectedRows();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QList<QStringList> ArchiveTableWindow::gridRows() const {
    QList<QStringList> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

} // namespace kelvo
