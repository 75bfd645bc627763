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
#include "program_windows_fixture.h"
#include "protocol/variant.h"
#include "scripted_dialogs.h"
#include "storage/device_description.h"
#include "support/archive_samples.h"
#include "support/pdf_pages.h"
#include "support/scripted_backend.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kTimeoutMs = 20000;

// Runs `action` once a modal window of type T is up (a dialog's own event loop is running
// then); polls on a timer, as the modal loop leaves no other hook.
template <typename T> void whenModal(std::function<void(T*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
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
    whenModal<QPrintPreviewDialog>([&pages, pdf](QPrintPreviewDialog* preview) {
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(widget->pageCount() > 0, kTimeoutMs);
        pages = widget->pageCount();
        if (!pdf.isEmpty()) {
            auto* save = preview->findChild<QAction*>(QStringLiteral("savePdfAction"));
            QVERIFY(save);
            save->trigger();
        }
        preview->reject();
    });
}

MeterHeader headerOf(std::uint8_t variant, int kind) {
    MeterHeader header = sampleHeader(1234, kind);
    header.variantCode = variant;
    return header;
}

QString pdfText(const QString& path) {
    return pdfPages(path).join(QLatin1Char(' ')).simplified();
}

} // namespace

class PrintWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> base_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<MeterLink> link_;
    QString startFolder_;

private slots:
    void initTestCase() { startFolder_ = QDir::currentPath(); }

    void init() {
        base_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(base_->path()));
        dialogs_ = std::make_unique<ScriptedDialogs>();
        link_ = std::make_unique<MeterLink>(std::make_unique<ScriptedBackend>());
        startProgramWindows(*link_);
    }

    void cleanup() {
        destroyProgramWindows(ui);
        dialogs_.reset();
        link_.reset();
        QDir::setCurrent(startFolder_);
        base_.reset();
    }

    void dailyPrintAsksForTheDatesAndPreviewsThem() {
        // The heading names the archive's own meter, from its description in the data folder.
        DeviceDescription description;
        setDescriptionTexts(description, QStringLiteral("ул. Мира, 1"), QStringLiteral("ТСЖ"));
        QVERIFY(writeDescription(QDir::current().filePath("1234.info"), description).ok());
        session().replaceArchive(headerOf(kVariantR2K, 0), sampleRecords(10), {}, true);
        PrintRangeDialog* dialog = ui.printRange;

        bool asked = false;
        whenModal<PrintRangeDialog>([&](PrintRangeDialog* shown) {
            asked = true;
            QVERIFY(shown->kindPages->isTabVisible(shown->kindPages->indexOf(shown->dailyPage)));
            QVERIFY(!shown->kindPages->isTabVisible(shown->kindPages->indexOf(shown->hourlyPage)));
            QCOMPARE(shown->fromDate->date(), QDate(2007, 3, 1));
            QCOMPARE(shown->toDate->date(), QDate(2007, 3, 10));
            shown->cancelButton->click();
        });
        ui.main->printAction->trigger();
        QVERIFY(asked);

        int pages = 0;
        const QString pdf = base_->filePath("daily.pdf");
        dialogs_->fileNames.push_back(pdf);
        whenModal<PrintRangeDialog>([&](PrintRangeDialog* shown) {
            shown->fromDate->setDate(QDate(2007, 3, 5));
            shown->toDate->setDate(QDate(2007, 3, 6));
            inPreview(pages, pdf);
            shown->printButton->click();
        });
        ui.main->printAction->trigger();
        QCOMPARE(pages, 1);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Адрес: ул. Мира, 1 Владелец: ТСЖ")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("05.03.2007")));
        QVERIFY(text.contains(QStringLiteral("06.03.2007")));
        QVERIFY(!text.contains(QStringLiteral("07.03.2007")));
        QVERIFY(dialog->fromDate->date() == QDate(2007, 3, 5));
    }

    void hourlyPrintListsTheDaysAnew() {
        session().replaceArchive(headerOf(kVariantR3K, 5), sampleRecords(72, true),
                                 {"01.03.2007", "02.03.2007", "03.03.2007"}, true);
        int pages = 0;
        whenModal<PrintRangeDialog>([&](PrintRangeDialog* shown) {
            QVERIFY(shown->kindPages->isTabVisible(shown->kindPages->indexOf(shown->hourlyPage)));
            QVERIFY(!shown->kindPages->isTabVisible(shown->kindPages->indexOf(shown->dailyPage)));
            QCOMPARE(shown->dayList->count(), 3);
            QCOMPARE(shown->tickedDays(), QStringList());
            shown->tickAllButton->click();
            QCOMPARE(shown->tickedDays().size(), 3);
            shown->untickAllButton->click();
            QCOMPARE(shown->tickedDays(), QStringList());
            shown->dayList->item(2)->setCheckState(Qt::Checked);
            shown->dayList->item(0)->setCheckState(Qt::Checked);
            inPreview(pages);
            shown->printButton->click();
        });
        ui.main->printAction->trigger();
        QCOMPARE(pages, 2);

        // Ticks are not kept from one print to the next.
        bool asked = false;
        whenModal<PrintRangeDialog>([&](PrintRangeDialog* shown) {
            asked = true;
            QCOMPARE(shown->tickedDays(), QStringList());
            shown->reject();
        });
        ui.main->printAction->trigger();
        QVERIFY(asked);
    }

    void nothingToPrintOrNoForm() {
        // An empty archive: no dialog, no message.
        session().replaceArchive(headerOf(kVariantR1K, 0), RecordList(), {}, true);
        ui.main->printAction->trigger();
        QVERIFY(dialogs_->messages.empty());

        session().replaceArchive(headerOf(0x55, 0), sampleRecords(3), {}, true);
        whenModal<PrintRangeDialog>([](PrintRangeDialog* shown) { shown->printButton->click(); });
        ui.main->printAction->trigger();
        QCOMPARE(dialogs_->messages.size(), std::size_t(1));
        QCOMPARE(dialogs_->messages[0].request.text,
                 QStringLiteral("Для этого прибора нет формы отчета"));
    }

    void currentReadingsPrint() {
        ui.currentReadings->values = headerOf(kVariantR1K, 0);
        int pages = 0;
        const QString pdf = base_->filePath("current.pdf");
        dialogs_->fileNames.push_back(pdf);
        inPreview(pages, pdf);
        ui.currentReadings->printButton->click();
        QCOMPARE(pages, 1);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Текущие показания и интеграторы KELVO-3")),
                 qPrintable(text));
        QVERIFY(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    }
};

QTEST_MAIN(PrintWindowsTest)
#include "test_print_windows.moc"
