#pragma once

#include <QWidget>

#include "chart/chart_series.h"
#include "table/data_table.h"

class QAction;
class QChartView;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTableWidget;

namespace kelvo {

class Chart3DView;

// The data window: the table of the archive in memory above the chart of its selected rows.
class ArchiveTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveTableWindow(QWidget* parent = nullptr);

    // Puts the selected rows on the clipboard: a tab after each cell, a line feed after each
    // row; no message.
    void copySelectedRows();

    ChartKind chartKind() const { return chartKind_; }
    // Switches between the 2D chart and the 3D view of the same series. Printing and saving
    // take the picture shown.
    void setChart3D(bool on);
    void setChartKind(ChartKind kind);
    // Draws the chart of the kind over the rows selected now.
    void rebuildChart();
    // Prints the chart in landscape through a print preview, which can also save a PDF.
    // Both ask for rows first when none is selected.
    void printChart();
    // Writes the chart as PNG, SVG or PDF, by the name's ending.
    void saveChart();

    // The height of the table above the splitter, in pixels; set clamped to the window, and
    // kept through later resizes of the window.
    int splitterTop() const;
    void setSplitterTop(int top);

    // Shows a laid-out archive: the header row and its data rows, at least one (empty) row.
    void showTable(const DataTable& table);
    const DataTable& table() const { return table_; }
    // Where the table's rows come from, named on printed and saved charts.
    void setChartSource(const ChartSource& source) { chartSource_ = source; }
    // The data rows as the grid shows them, the empty row of an empty table included.
    QList<QStringList> gridRows() const;

    // The line under the table: what the continuity check says of the archive, with the link
    // "подробнее" after it when `withDetails`; empty hides the line.
    void showContinuity(const QString& text, bool withDetails);
    // Selects these data rows (those the table has) and scrolls to the first of them.
    void selectRows(const QList<int>& rows);

signals:
    // "подробнее" of the continuity line was clicked.
    void continuityDetailsRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createChart();
    void saveChartAs(const QString& suffix);
    // True when rows are selected; otherwise says to select them.
    bool haveChartRows();
    // The chart shown, with the title line that paper and files carry.
    ChartData chartOnPaper() const;
    // The first and last selected data rows; false when nothing is selected.
    bool selectedRowSpan(int& first, int& last) const;
    // Gives the table the height last placed, as far as the chart's least height allows.
    void applyWantedTop();

    QSplitter* splitter_;
    QTableWidget* grid_;
    QLabel* continuityLine_;
    QChartView* chartView_;
    // The chart's context menu: one checkable item per kind, in the menu's order.
    QMenu* chartMenu_;
    QList<QAction*> chartKindActions_;
    QAction* chart3DAction_;
    // Made when "3D график" is chosen, released when the chart goes back to 2D: the 3D view
    // needs a display with OpenGL and holds much memory.
    Chart3DView* chart3DView_ = nullptr;
    // The table's context menu and its one command, also on Ctrl+C.
    QMenu* tableMenu_;
    DataTable table_;
    ChartKind chartKind_ = ChartKind::HeatTotal;
    ChartData shownChart_;
    ChartSource chartSource_;
    QStackedWidget* chartStack_ = nullptr;
    // The table's height as the settings file or the user placed it; -1 until then.
    int wantedTop_ = -1;
};

} // namespace kelvo
