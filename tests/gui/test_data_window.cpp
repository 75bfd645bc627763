// The data window's table: banded rows, the ambient-temperature warning, alignment, the
// header before the first fill, and the copy of the selected rows.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QValueAxis>

#include "chart_table.h"
#include "named_child.h"
#include "scripted_dialogs.h"
#include "storage/data_file.h"
#include "support/archive_samples.h"
#include "support/picture_checks.h"
#include "views/archive_table_delegate.h"
#include "views/archive_table_window.h"

using namespace kelvo;

namespace {

// The delegate's drawing decisions, open to the test.
struct DelegateProbe : ArchiveTableDelegate {
    using ArchiveTableDelegate::ArchiveTableDelegate;
    using ArchiveTableDelegate::initStyleOption;
};

// A table of `columns` columns whose rows carry the given ambient temperatures.
DataTable tableWithAmbient(int columns, const QStringList& ambients) {
    DataTable table;
    for (int column = 0; column < columns; ++column)
        table.header << QStringLiteral("c%1").arg(column);
    // The ambient column depends on the width: 10 columns puts it at 8, 11 columns at 9, and any
    // other width at 11. ambientWarning derives the same index in the same way.
    const int ambientAt = columns == 10 ? 8 : columns == 11 ? 9 : 11;
    for (int row = 0; row < ambients.size(); ++row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << QStringLiteral("%1.%2").arg(row).arg(column);
        // Row 0 gets "01.03.2007" and row 1 gets "02.03.2007". The tables built here have at most
        // four rows, so the day stays two digits.
        cells[0] = QStringLiteral("0%1.03.2007").arg(row + 1);
        cells[ambientAt] = ambients[row];
        table.rows << cells;
    }
    return table;
}

} // namespace

class DataWindowTest : public QObject {
    Q_OBJECT
private slots:
    void headerRowIsThereFromCreation() {
        // No showTable call is made, so the header row must exist from construction alone.
        ArchiveTableWindow window;
        const QStringList expected{"Дата/час", "Q",  "t1", "t2",     "V1",
                                   "V2",       "V3", "V4", "t окр.", "Бат."};
        const auto* grid = test::child<QTableWidget>(&window, "DGrid");
        // Ten columns, with "t окр." at index 8, which matches the ambient index tableWithAmbient
        // uses for that width.
        QCOMPARE(grid->columnCount(), 10);
        for (int column = 0; column < 10; ++column)
            QCOMPARE(grid->horizontalHeaderItem(column)->text(), expected[column]);
    }

    // Below -10 the row turns blue, above 50 red, with its ambient cell bold; the limits
    // themselves do not count, and a selected row shows no warning.
    void ambientWarning_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("ambient");
        QTest::addColumn<bool>("selected");
        // An invalid QColor means the test expects the palette's normal text colour, with no bold.
        QTest::addColumn<QColor>("colour"); // invalid: the normal text colour
        // -11 is below -10, so the row turns blue, while -10 in the next row sits on the limit and
        // stays normal.
        QTest::newRow("R1K -11") << 10 << "-11" << false << QColor(Qt::blue);
        QTest::newRow("R1K -10") << 10 << "-10" << false << QColor();
        QTest::newRow("R2K 51") << 11 << "51" << false << QColor(Qt::red);
        // 50 sits on the upper limit and gives no warning, while 51 turns the row red.
        QTest::newRow("R3K 50") << 13 << "50" << false << QColor();
        // The same 51 with the row selected must show no colour and no bold.
        QTest::newRow("R3K 51 selected") << 13 << "51" << true << QColor();
    }
    void ambientWarning() {
        QFETCH(int, columns);
        QFETCH(QString, ambient);
        QFETCH(bool, selected);
        QFETCH(QColor, colour);
        ArchiveTableWindow window;
        window.showTable(tableWithAmbient(columns, {ambient}));
        const auto* grid = test::child<QTableWidget>(&window, "DGrid");
        DelegateProbe probe;
        const int ambientAt = columns == 10 ? 8 : columns == 11 ? 9 : 11;
        // Every column of the row is checked. The colour must apply to the whole row, while bold
        // applies only at the ambient column.
        for (int column = 0; column < columns; ++column) {
            QStyleOptionViewItem option;
            option.initFrom(grid);
            // The selected state is set before the delegate runs, so the delegate sees it when
            // choosing colours.
            if (selected)
                option.state |= QStyle::State_Selected;
            // The normal colour is read from the grid's palette before initStyleOption can change
            // it.
            const QColor normal = option.palette.color(QPalette::Text);
            probe.initStyleOption(&option, grid->model()->index(0, column));
            QCOMPARE(option.palette.color(QPalette::Text), colour.isValid() ? colour : normal);
            QCOMPARE(option.font.bold(), colour.isValid() && column == ambientAt);
        }
    }

    // Data rows alternate from the first on; the date is centred, the values right-aligned.
    void bandsAndAlignment() {
        ArchiveTableWindow window;
        window.showTable(tableWithAmbient(10, {"1", "2", "3"}));
        const auto* grid = test::child<QTableWidget>(&window, "DGrid");
        DelegateProbe probe;
        for (int row = 0; row < 3; ++row) {
            for (int column : {0, 5}) {
                QStyleOptionViewItem option;
                option.initFrom(grid);
                probe.initStyleOption(&option, grid->model()->index(row, column));
                // Rows 0 and 2 take the ToolTipBase background and row 1 does not, so banding
                // starts at the first data row.
                QCOMPARE(option.backgroundBrush.color() ==
                             window.palette().color(QPalette::ToolTipBase),
                         row % 2 == 0);
                // Column 0 (the date) must be centred and column 5 (a value) right-aligned.
                QCOMPARE(option.displayAlignment & Qt::AlignHorizontal_Mask,
                         column == 0 ? Qt::AlignHCenter : Qt::AlignRight);
            }
        }
        QCOMPARE(grid->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    // "Копировать" and Ctrl+C copy whole selected rows, without a message.
    void copyOfTheSelectedRows_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("menu") << false;
        QTest::newRow("Ctrl+C") << true;
    }
    void copyOfTheSelectedRows() {
        QFETCH(bool, byKey);
        test::ScriptedDialogs dialogs;
        ArchiveTableWindow window;
        const DataTable table = tableWithAmbient(13, {"1", "2", "3", "4"});
        window.showTable(table);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* grid = test::child<QTableWidget>(&window, "DGrid");
        auto* copyAction = test::child<QAction>(&window, "N7");
        // Clearing first keeps clipboard text left by an earlier run from matching the expected
        // text.
        QApplication::clipboard()->clear();
        // Rows 1–2 across all 13 columns (0–12) are selected, so whole rows are copied.
        grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 12), true);
        if (byKey) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        } else {
            copyAction->trigger();
        }
        QString expected;
        // Every cell, the last included, is followed by a tab, and each row ends with a newline.
        for (int row : {1, 2}) {
            for (const QString& cell : table.rows[row])
                expected += cell + QLatin1Char('\t');
            expected += QLatin1Char('\n');
        }
        QCOMPARE(QApplication::clipboard()->text(), expected);
        // ScriptedDialogs records any message the window shows, and the copy must show none.
        QVERIFY(dialogs.messages.empty());
        // The popup menu holds the copy action and nothing else.
        QCOMPARE(test::child<QMenu>(&window, "PopupMenu1")->actions(), QList<QAction*>{copyAction});
        QCOMPARE(copyAction->text(), QStringLiteral("Копировать"));
    }

    // The chart follows the selection and the menu's kind, and is cleared by a new table.
    void chartOfTheSelectedRows() {
        ArchiveTableWindow window;
        // Gives the chart enough room to lay itself out before the picture check below.
        window.resize(900, 700);
        const DataTable table = test::chartTable(5);
        window.showTable(table);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* grid = test::child<QTableWidget>(&window, "DGrid");
        auto* chartView = test::child<QChartView>(&window, "graphWin");
        QAction* heatTotalAction = test::child<QAction>(&window, "N1");
        QAction* flowAction = test::child<QAction>(&window, "N3");
        QStringList menu;
        for (const QAction* action : test::child<QMenu>(&window, "grapMenu")->actions())
            menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(menu, (QStringList{"Потребленное тепло", "Расход", "Температура",
                                    "Потребленное тепло (интегр.)", "Объем", "-", "3D график", "-",
                                    "Печать", "Сохранить график..."}));
        // Before any selection the heat-total kind is checked and the chart has no series.
        QVERIFY(heatTotalAction->isChecked());
        QVERIFY(chartView->chart()->series().isEmpty());

        // Selecting all five rows across columns 0–9 gives one heat series of five points.
        grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 4, 9), true);
        QCOMPARE(chartView->chart()->series().size(), 1);
        QCOMPARE(chartView->chart()->title(),
                 QStringLiteral("Интегрированная потребленная тепловая энергия (ГКал)"));
        auto* heat = static_cast<QLineSeries*>(chartView->chart()->series().first());
        QCOMPARE(heat->name(), QStringLiteral("Q1"));
        QCOMPARE(heat->count(), 5);
        QCOMPARE(heat->at(4).y(), 116.0);

        flowAction->trigger(); // "Расход"
        QCOMPARE(window.chartKind(), ChartKind::Flow);
        // Choosing "Расход" checks that action and unchecks the heat-total action, so only one
        // kind is checked at a time.
        QVERIFY(flowAction->isChecked() && !heatTotalAction->isChecked());
        QCOMPARE(chartView->chart()->series().size(), 4);
        QCOMPARE(static_cast<QLineSeries*>(chartView->chart()->series().first())->count(), 4);

        // Drawn: the first series' red is in the picture (KELVO_SCREENSHOTS=FOLDER keeps it).
        // The chart lays itself out from the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(test::showsRed(chartView->grab().toImage()), 20000);
        if (const QString shots = qEnvironmentVariable("KELVO_SCREENSHOTS"); !shots.isEmpty())
            window.grab().save(shots + QStringLiteral("/data-window.png"));

        // Saved as the name's ending says, and printed through a preview that can save a PDF.
        QTemporaryDir folder;
        test::ScriptedDialogs dialogs;
        // ScriptedDialogs answers the save dialog with this name, and the ".svg" ending chooses
        // the format.
        dialogs.fileNames = {folder.filePath("chart.svg")};
        test::child<QAction>(&window, "saveChart")->trigger();
        // A size over 1000 bytes shows that a real picture was written, not an empty file.
        QVERIFY(QFile(folder.filePath("chart.svg")).size() > 1000);
        QStringList previewTools;
        // The print preview is modal, so trigger() would not return until it closes. This timer
        // runs inside the preview's loop every 20 ms and closes it.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            for (const QAction* action : preview->findChild<QToolBar*>()->actions())
                previewTools << action->text();
            // The timer stops before the reject, so it cannot fire again once the preview is gone.
            closer.stop();
            preview->reject();
        });
        closer.start();
        test::child<QAction>(&window, "N10")->trigger();
        // The preview's toolbar must offer saving a PDF.
        QVERIFY(previewTools.contains(QStringLiteral("Сохранить PDF…")));

        // Showing a table again, even the same one, clears the chart.
        window.showTable(table);
        QVERIFY(chartView->chart()->series().isEmpty());
    }

    // The value axis shows no more decimals than the column, and no two ticks with one label.
    void axisDecimalsAsTheTable_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("decimals");
        QTest::newRow("heat, 2 decimals") << "Q" << QStringList{"3.65", "3.66", "3.66"} << 2;
        QTest::newRow("ambient, whole degrees") << "t окр." << QStringList{"-5", "-5", "-6"} << 0;
        // All three values are equal, yet the tick labels must still differ.
        QTest::newRow("one value") << "Q" << QStringList{"3.65", "3.65", "3.65"} << 2;
    }
    void axisDecimalsAsTheTable() {
        QFETCH(QString, header);
        QFETCH(QStringList, cells);
        QFETCH(int, decimals);
        DataTable table;
        table.header = QStringList{"Дата", header};
        for (int row = 0; row < cells.size(); ++row)
            table.rows << QStringList{QStringLiteral("0%1.03.2007").arg(row + 1), cells[row]};
        ArchiveTableWindow window;
        window.showTable(table);
        // A "Q" header is charted as heat total, and any other header as temperature.
        window.setChartKind(header.startsWith('Q') ? ChartKind::HeatTotal : ChartKind::Temperature);
        test::child<QTableWidget>(&window, "DGrid")
            ->setRangeSelected(QTableWidgetSelectionRange(0, 0, int(cells.size()) - 1, 1), true);
        const auto axes = test::child<QChartView>(&window, "graphWin")->chart()->axes(Qt::Vertical);
        QCOMPARE(axes.size(), 1);
        const auto* axis = static_cast<const QValueAxis*>(axes.first());
        QCOMPARE(axis->labelFormat(), QStringLiteral("%.%1f").arg(decimals));
        // Each tick's value is recomputed as evenly spaced between min and max and formatted with
        // the axis's own format. For example, min 3.64, max 3.67 and four ticks give 3.64, 3.65,
        // 3.66 and 3.67. The set drops duplicates, so a smaller count means two ticks share a
        // label.
        QSet<QString> labels;
        for (int tick = 0; tick < axis->tickCount(); ++tick)
            labels << QString::asprintf(qPrintable(axis->labelFormat()),
                                        axis->min() + tick * (axis->max() - axis->min()) /
                                                          (axis->tickCount() - 1));
        QCOMPARE(labels.size(), axis->tickCount());
    }

    // With no rows selected there is nothing to chart: saving and printing say so and neither
    // asks for a file nor opens a preview.
    void noRowsNoChartFile_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("save") << "saveChart";
        QTest::newRow("print") << "N10";
    }
    void noRowsNoChartFile() {
        QFETCH(QString, action);
        ArchiveTableWindow window;
        window.showTable(test::chartTable(5));
        QTemporaryDir folder;
        test::ScriptedDialogs dialogs;
        // A file name is ready for the save dialog, so a request would have produced a file. The
        // missing file and the empty request list together show that no dialog was asked for.
        dialogs.fileNames = {folder.filePath("chart.png")};
        // A preview, were it opened, would wait for the user: the test closes it and fails.
        bool previewOpened = false;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // Any modal widget found here counts as an opened preview.
            if (auto* preview = QApplication::activeModalWidget()) {
                previewOpened = true;
                preview->close();
            }
        });
        closer.start();
        // The action's object name is passed as Latin-1 bytes for the child lookup.
        test::child<QAction>(&window, action.toLatin1().constData())->trigger();
        QVERIFY(!previewOpened);
        QVERIFY(dialogs.fileRequests.empty());
        QVERIFY(!QFile::exists(folder.filePath("chart.png")));
        // Exactly one message is shown, and it asks the user to select rows.
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QCOMPARE(dialogs.messages.front().request.text,
                 QStringLiteral("Выберите строки таблицы для графика"));
    }

    // A picture never replaces an archive: a data file picked in the save dialog is refused
    // with a message and stays as it was; any other file is replaced.
    void chartIsNeverSavedOverADataFile_data() {
        QTest::addColumn<bool>("dataFile");
        QTest::newRow("a data file") << true;
        QTest::newRow("an old picture") << false;
    }
    void chartIsNeverSavedOverADataFile() {
        QFETCH(bool, dataFile);
        ArchiveTableWindow window;
        window.showTable(test::chartTable(5));
        test::child<QTableWidget>(&window, "DGrid")
            ->setRangeSelected(QTableWidgetSelectionRange(0, 0, 4, 1), true);
        QTemporaryDir folder;
        // Both rows use the same ".kvd" name, so only the file's contents separate the refused
        // case from the replaced one.
        const QString target = folder.filePath("a.kvd");
        const QByteArray before =
            dataFile ? encodeDataFile(test::sampleHeader(), test::sampleRecords(3)) : "old picture";
        QVERIFY(test::writeBytes(target, before));
        test::ScriptedDialogs dialogs;
        dialogs.fileNames = {target};
        test::child<QAction>(&window, "saveChart")->trigger();
        QCOMPARE(dialogs.messages.size(), std::size_t(dataFile ? 1 : 0));
        // The bytes stay unchanged exactly when the target was a data file, and an old picture is
        // overwritten.
        QCOMPARE(test::readBytes(target) == before, dataFile);
    }
};

QTEST_MAIN(DataWindowTest)
#include "test_data_window.moc"
