// Printing from the windows: the print range dialog, the report's preview and its PDF, and
// "Печать" in the current readings window.
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "dialogs/current_readings_dialog.h"
#include "dialogs/print_range_dialog.h"
#include "link/meter_link.h"
#include "named_child.h"
#include "program_windows_fixture.h"
#include "protocol/variant.h"
#include "scripted_dialogs.h"
#include "storage/device_description.h"
#include "support/archive_samples.h"
#include "support/pdf_pages.h"
#include "support/scripted_backend.h"
#include "support/windows_in_folder.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 20000;

// Runs `action` once a modal window of type T is up (a dialog's own event loop is running
// then); polls on a timer, as the modal loop leaves no other hook.
template <typename T> void whenModal(std::function<void(T*)> action) {
    // The timer has no parent. It frees itself with deleteLater once it finds the window, but
    // keeps polling every 20 ms if no such modal ever appears.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // The action runs inside the modal's own event loop, while the trigger() that opened the
        // window has not yet returned.
        action(modal);
        // A check that failed inside leaves the window open: it must not block the test.
        if (modal->isVisible())
            modal->reject();
    });
    poll->start();
}

// Counts the preview's pages, saves them with "Сохранить PDF…" when `pdf` is given, and
// closes it.
void inPreview(int& pages, const QString& pdf = {}) {
    // pages is captured by reference; this works because the caller is blocked in the modal loop
    // until the preview closes. pdf is captured by value.
    whenModal<QPrintPreviewDialog>([&pages, pdf](QPrintPreviewDialog* preview) {
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        // Retries until the preview reports at least one page, then counts them.
        QTRY_VERIFY_WITH_TIMEOUT(widget->pageCount() > 0, kTimeoutMs);
        pages = widget->pageCount();
        if (!pdf.isEmpty()) {
            // The action is found by its object name, and QVERIFY fails if it is missing. Saving
            // takes the file name the caller queued in dialogs.fileNames.
            auto* save = preview->findChild<QAction*>(QStringLiteral("savePdfAction"));
            QVERIFY(save);
            save->trigger();
        }
        preview->reject();
    });
}

MeterHeader headerOf(std::optional<Variant> variant, int kind) {
    // The meter number is 1234; the save dialog's proposed name is built from it. A nullopt
    // variant gives a header with no report form.
    MeterHeader header = sampleHeader(1234, kind);
    header.variant = variant;
    return header;
}

// Whether the print range dialog shows the tab `shown` and hides the tab `hidden`.
bool showsOnlyTab(const PrintRangeDialog* dialog, const char* shown, const char* hidden) {
    const auto* pages = child<QTabWidget>(dialog, "hdtPage");
    return pages->isTabVisible(pages->indexOf(child<QWidget>(dialog, shown))) &&
           !pages->isTabVisible(pages->indexOf(child<QWidget>(dialog, hidden)));
}

// The days ticked in the print range dialog's list.
QStringList tickedDays(const PrintRangeDialog* dialog) {
    const auto* days = child<QListWidget>(dialog, "clb");
    QStringList ticked;
    for (int i = 0; i < days->count(); ++i) {
        if (days->item(i)->checkState() == Qt::Checked)
            ticked << days->item(i)->text();
    }
    return ticked;
}

// Joins all pages and collapses runs of whitespace, so a phrase can be found even where it is
// broken across lines.
QString pdfText(const QString& path) {
    return pdfPages(path).join(QLatin1Char(' ')).simplified();
}

} // namespace

class PrintWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowsInFolder> windows_;

private slots:

    // Each test gets a fresh data folder and fresh windows over a scripted backend; cleanup frees
    // the folder.
    void init() {
        windows_ = std::make_unique<WindowsInFolder>();
        startProgramWindows(std::make_unique<ScriptedBackend>());
    }

    void cleanup() { windows_.reset(); }

    void dailyPrintAsksForTheDatesAndPreviewsThem() {
        // The heading names the archive's own meter, from its description in the data folder.
        DeviceDescription description;
        setDescriptionTexts(description, QStringLiteral("ул. Мира, 1"), QStringLiteral("ТСЖ"));
        QVERIFY(writeDescription(session().dataFolder().filePath("1234.info"), description).ok());
        // Ten sample daily records give the range dialog its defaults, 1 to 10 March 2007. The
        // first run only reads them and then cancels.
        session().replaceArchive(headerOf(Variant::R2K, 0), sampleRecords(10), {}, true);
        PrintRangeDialog* dialog = ui.printRange;

        bool asked = false;
        whenModal<PrintRangeDialog>([&](PrintRangeDialog* shown) {
            asked = true;
            QVERIFY(showsOnlyTab(shown, "hdtSheet", "hrdtSheet"));
            QCOMPARE(child<QDateEdit>(shown, "prnIvlFrom")->date(), QDate(2007, 3, 1));
            QCOMPARE(child<QDateEdit>(shown, "prnIvlTo")->date(), QDate(2007, 3, 10));
            child<QPushButton>(shown, "Button2")->click(); // "Отмена"
        });
        mainWindow::printAction()->trigger();
        QVERIFY(asked);

        int pages = 0;
        const QString pdf = windows_->base.filePath("daily.pdf");
        windows_->dialogs.fileNames.push_back(pdf);
        whenModal<PrintRangeDialog>([&](PrintRangeDialog* shown) {
            child<QDateEdit>(shown, "prnIvlFrom")->setDate(QDate(2007, 3, 5));
            child<QDateEdit>(shown, "prnIvlTo")->setDate(QDate(2007, 3, 6));
            // inPreview is registered inside the range dialog's action, so its poll starts only
            // then and catches the preview that "Печать" opens next.
            inPreview(pages, pdf);
            child<QPushButton>(shown, "Button1")->click(); // "Печать"
        });
        mainWindow::printAction()->trigger();
        QCOMPARE(pages, 1);
        // The save request's directory field carries the proposed file name, which is built from
        // the meter number 1234.
        QCOMPARE(windows_->dialogs.fileRequests.back().directory,
                 QStringLiteral("Отчет KELVO-3 N 1234.pdf"));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Адрес: ул. Мира, 1 Владелец: ТСЖ")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("05.03.2007")));
        QVERIFY(text.contains(QStringLiteral("06.03.2007")));
        QVERIFY(!text.contains(QStringLiteral("07.03.2007")));
        // ui.printRange is one window that lives across prints, so the chosen start date 5 March
        // is still in it afterwards.
        QVERIFY(child<QDateEdit>(dialog, "prnIvlFrom")->date() == QDate(2007, 3, 5));
    }

    void hourlyPrintListsTheDaysAnew() {
        // 72 hourly records over the three listed days, in the hourly kind, make the dialog show
        // the day list tab.
        session().replaceArchive(headerOf(Variant::R3K, 5), sampleRecords(72, true),
                                 {"01.03.2007", "02.03.2007", "03.03.2007"}, true);
        int pages = 0;
        whenModal<PrintRangeDialog>([&](PrintRangeDialog* shown) {
            QVERIFY(showsOnlyTab(shown, "hrdtSheet", "hdtSheet"));
            auto* days = child<QListWidget>(shown, "clb");
            QCOMPARE(days->count(), 3);
            QCOMPARE(tickedDays(shown), QStringList());
            child<QPushButton>(shown, "Button3")->click(); // "Выделить все "
            QCOMPARE(tickedDays(shown).size(), 3);
            child<QPushButton>(shown, "Button4")->click(); // "Убрать выделение"
            QCOMPARE(tickedDays(shown), QStringList());
            // Ticking the third and first days gives the two pages checked below.
            days->item(2)->setCheckState(Qt::Checked);
            days->item(0)->setCheckState(Qt::Checked);
            inPreview(pages);
            child<QPushButton>(shown, "Button1")->click();
        });
        mainWindow::printAction()->trigger();
        QCOMPARE(pages, 2);

        // Ticks are not kept from one print to the next.
        bool asked = false;
        whenModal<PrintRangeDialog>([&](PrintRangeDialog* shown) {
            asked = true;
            QCOMPARE(tickedDays(shown), QStringList());
            shown->reject();
        });
        mainWindow::printAction()->trigger();
        QVERIFY(asked);
    }

    void nothingToPrintOrNoForm() {
        // An empty archive: no dialog, no message.
        session().replaceArchive(headerOf(Variant::R1K, 0), RecordList(), {}, true);
        mainWindow::printAction()->trigger();
        QVERIFY(windows_->dialogs.messages.empty());

        // With records but no variant, the range dialog still opens; only after "Печать" does the
        // missing-form message appear, and it is the only one.
        session().replaceArchive(headerOf(std::nullopt, 0), sampleRecords(3), {}, true);
        whenModal<PrintRangeDialog>(
            [](PrintRangeDialog* shown) { child<QPushButton>(shown, "Button1")->click(); });
        mainWindow::printAction()->trigger();
        QCOMPARE(windows_->dialogs.messages.size(), std::size_t(1));
        QCOMPARE(windows_->dialogs.messages[0].request.text,
                 QStringLiteral("Для этого прибора нет формы отчета"));
    }

    void currentReadingsPrint() {
        int pages = 0;
        const QString pdf = windows_->base.filePath("current.pdf");
        windows_->dialogs.fileNames.push_back(pdf);
        // The handler is registered before showReadings because that call does not return until
        // the dialog closes; cValsPrint is the window's "Печать".
        whenModal<CurrentReadingsDialog>([&](CurrentReadingsDialog* shown) {
            inPreview(pages, pdf);
            child<QPushButton>(shown, "cValsPrint")->click();
        });
        ui.currentReadings->showReadings(headerOf(Variant::R1K, 0));
        QCOMPARE(pages, 1);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Текущие показания и интеграторы KELVO-3")),
                 qPrintable(text));
        // The printout carries today's date in dd.MM.yyyy form.
        QVERIFY(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    }
};

QTEST_MAIN(PrintWindowsTest)
#include "test_print_windows.moc"
