// The 3D view of the data window's chart. It needs a display with OpenGL, so CTest runs it
// under xvfb-run with a label of its own.
#include <Q3DSurface>
#include <dlfcn.h>

#include <QAction>
#include <QChartView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSurface3DSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValue3DAxis>

#include "chart_table.h"
#include "named_child.h"
#include "scripted_dialogs.h"
#include "support/picture_checks.h"
#include "views/archive_table_window.h"
#include "views/chart_3d_view.h"

using namespace kelvo;

class Chart3DTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Mesa unloads its software renderer before the leak check at exit, which then cannot
        // name the library whose leaks it finds; kept loaded, the suppression file names it.
        dlopen("swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    }

    void threeDimensionalViewOfTheSameSeries() {
        ArchiveTableWindow window;
        window.resize(900, 700);
        const DataTable table = test::chartTable(6);
        window.showTable(table);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::child<QTableWidget>(&window, "DGrid")
            ->setRangeSelected(QTableWidgetSelectionRange(0, 0, 5, 9), true);
        test::child<QAction>(&window, "N2")->trigger(); // "Объем"
        QVERIFY(!window.findChild<Chart3DView*>());     // made only when first chosen

        auto* chart3DAction = test::child<QAction>(&window, "N12");
        chart3DAction->trigger();
        auto* chart3DView = window.findChild<Chart3DView*>();
        QVERIFY(chart3DView);
        QVERIFY(chart3DAction->isChecked());
        QTRY_VERIFY(chart3DView->isVisible());
        const QList<QSurface3DSeries*> series = chart3DView->surface()->seriesList();
        QCOMPARE(series.size(), 4);
        QCOMPARE(series.first()->name(), QStringLiteral("V1"));
        QCOMPARE(series.first()->dataProxy()->rowCount(), 2);
        QCOMPARE(series.first()->dataProxy()->columnCount(), 6);
        // The legend names the series as the 2D chart does.
        QVERIFY(test::child<QLabel>(chart3DView, "graphLegend3D")
                    ->text()
                    .contains(QStringLiteral("V4")));
        // Drawn: the first ribbon's red shows (KELVO_SCREENSHOTS=FOLDER keeps the picture).
        const auto render = [&] {
            return chart3DView->surface()->renderToImage(0, QSize(800, 500));
        };
        QTRY_VERIFY_WITH_TIMEOUT(test::showsRed(render()), 20000);
        if (const QString shots = qEnvironmentVariable("KELVO_SCREENSHOTS"); !shots.isEmpty())
            render().save(shots + QStringLiteral("/chart-3d.png"));

        // Back in 2D the 3D graph, with all it holds, is released.
        const QPointer<Chart3DView> released = chart3DView;
        chart3DAction->trigger();
        QVERIFY(test::child<QChartView>(&window, "graphWin")->isVisible());
        QTRY_VERIFY(released.isNull());
    }

    // The time axis names its points by the rows' labels, at most ten of them; an hourly page
    // says its date in the axis title. The kind's title stands above the view.
    void timeAxisShowsTheLabels_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("days") << 6 << QString()
                              << QStringList{"01.03.2007", "02.03.2007", "03.03.2007",
                                             "04.03.2007", "05.03.2007", "06.03.2007"};
        QTest::newRow("hours") << 24 << "05.03.2007"
                               << QStringList{"0:00",  "3:00",  "6:00",  "9:00", "12:00",
                                              "15:00", "18:00", "21:00", ""};
    }
    void timeAxisShowsTheLabels() {
        QFETCH(int, rows);
        QFETCH(QString, day);
        QFETCH(QStringList, labels);
        DataTable table = test::chartTable(rows);
        if (!day.isEmpty())
            for (int row = 0; row < rows; ++row)
                table.rows[row][0] = QStringLiteral("%1:00").arg(row);
        ArchiveTableWindow window;
        window.resize(900, 700);
        ChartSource source;
        source.day = day;
        window.setChartSource(source);
        window.showTable(table);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::child<QTableWidget>(&window, "DGrid")
            ->setRangeSelected(QTableWidgetSelectionRange(0, 0, rows - 1, 9), true);
        window.setChart3D(true);
        auto* view = window.findChild<Chart3DView*>();
        QTRY_VERIFY(view->isVisible());
        QValue3DAxis* axis = view->surface()->axisX();
        QTRY_COMPARE(axis->labels(), labels);
        QCOMPARE(axis->isTitleVisible(), !day.isEmpty());
        QCOMPARE(axis->title(), day);
        QCOMPARE(test::child<QLabel>(view, "graphTitle3D")->text(),
                 QStringLiteral("Интегрированная потребленная тепловая энергия (ГКал)"));
    }

    // A right click anywhere on the 3D plot opens the chart's menu; a right drag turns the
    // view and opens nothing.
    void rightClickOpensTheMenu_data() {
        QTest::addColumn<int>("moved");
        QTest::addColumn<bool>("menu");
        QTest::newRow("click") << 0 << true;
        QTest::newRow("3 px, still a click") << 3 << true;
        QTest::newRow("drag") << 40 << false;
    }
    void rightClickOpensTheMenu() {
        QFETCH(int, moved);
        QFETCH(bool, menu);
        ArchiveTableWindow window;
        window.resize(900, 700);
        window.showTable(test::chartTable(6));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setChart3D(true);
        auto* view = window.findChild<Chart3DView*>();
        QTRY_VERIFY(view->isVisible());
        QWindow* plot = view->surface();
        QVERIFY(QTest::qWaitForWindowExposed(plot));
        QSignalSpy asked(view, &Chart3DView::menuRequested);
        const QPoint from(plot->width() / 2, plot->height() / 2);
        QTest::mousePress(plot, Qt::RightButton, {}, from);
        QTest::mouseMove(plot, from + QPoint(moved, 0));
        QTest::mouseRelease(plot, Qt::RightButton, {}, from + QPoint(moved, 0));
        QCOMPARE(asked.size(), menu ? 1 : 0);
        auto* chartMenu = test::child<QMenu>(&window, "grapMenu");
        if (menu) {
            QTRY_VERIFY(chartMenu->isVisible());
            chartMenu->close();
        } else {
            QVERIFY(!chartMenu->isVisible());
        }
    }

    // In 3D, saving writes the 3D picture under the title line, not the 2D chart.
    void savedPictureIsTheOneShown() {
        ArchiveTableWindow window;
        window.resize(900, 700);
        window.showTable(test::chartTable(6));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::child<QTableWidget>(&window, "DGrid")
            ->setRangeSelected(QTableWidgetSelectionRange(0, 0, 5, 9), true);
        QTemporaryDir folder;
        test::ScriptedDialogs dialogs;
        dialogs.fileNames = {folder.filePath("2d.png"), folder.filePath("3d.png")};
        test::child<QAction>(&window, "saveChart")->trigger();
        window.setChart3D(true);
        auto* view = window.findChild<Chart3DView*>();
        QTRY_VERIFY(view->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(test::showsRed(view->picture(QSize(400, 300))), 20000);
        test::child<QAction>(&window, "saveChart")->trigger();
        const QImage flat(folder.filePath("2d.png"));
        const QImage deep(folder.filePath("3d.png"));
        QCOMPARE(deep.size(), flat.size());
        QVERIFY(test::showsRed(deep));
        QVERIFY(deep != flat);
        if (const QString shots = qEnvironmentVariable("KELVO_SCREENSHOTS"); !shots.isEmpty())
            deep.save(shots + QStringLiteral("/chart-3d-saved.png"));
    }
};

QTEST_MAIN(Chart3DTest)
#include "test_chart_3d.moc"
