// The 3D view of the data window's chart. It needs a display with OpenGL, so CTest runs it
// under xvfb-run with a label of its own.
#include <Q3DSurface>
#include <dlfcn.h>

#include <QAction>
#include <QChartView>
#include <QLabel>
#include <QStackedWidget>
#include <QSurface3DSeries>
#include <QTableWidget>
#include <QTest>

#include "chart_table.h"
#include "named_child.h"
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

        chart3DAction->trigger();
        QVERIFY(!chart3DView->isVisible());
        QVERIFY(test::child<QChartView>(&window, "graphWin")->isVisible());
    }
};

QTEST_MAIN(Chart3DTest)
#include "test_chart_3d.moc"
