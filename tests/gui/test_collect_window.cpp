// SPDX-License-Identifier: GPL-3.0-or-later
// "Опрос приборов": the list as a table, a run through the collection engine with simulated
// meters, its reports, going on from an interrupted run's report, and closing while a run goes.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "collect/collect_table.h"
#include "collect/collect_window.h"
#include "named_child.h"
#include "protocol/variant.h"
#include "scripted_dialogs.h"
#include "session/archive_session.h"
#include "sim/simulated_backend.h"
#include "support/meter_images.h"
#include "support/port_mapping.h"

using namespace kelvo;

namespace {

using Meters = std::map<QString, std::shared_ptr<SimulatedMeter>>;

std::shared_ptr<SimulatedMeter> meter(int number) {
    return std::make_shared<SimulatedMeter>(
        test::meterImages(Variant::R1K, QDate(2026, 12, 12), 5, 24, number), FaultPlan{});
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList columnTexts(const CollectTable* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A window on a session of its own data folder whose ports reach `ports`, which a test may
// change between runs (a meter plugged in).
struct Fixture {
    QTemporaryDir root;
    ArchiveSession session{DataFolder(root.filePath("KELDATA"))};
    std::shared_ptr<Meters> ports;
    CollectWindow window;
    explicit Fixture(Meters meters)
        : ports(std::make_shared<Meters>(std::move(meters))),
          window(session, nullptr,
                 [ports = ports] { return std::make_unique<SimulatedBackend>(*ports); }) {
        session.setPorts(test::testPorts());
        // A line that a loaded machine makes late is tried again at once.
        test::child<QSpinBox>(&window, "collectRetryWait")->setValue(0);
    }
    QString data() const { return root.filePath("KELDATA"); }
};

// A night round whose last two lines share the port COM4; the first line is line 2.
const QByteArray kRound = "# ночной обход\nCOM1\t0\t101\nCOM4\t0\t104\tкрыша\nCOM4\t5\t104\n";

QStringList reportLineNumbers(const QString& path) {
    QStringList numbers;
    const QStringList rows = QString::fromUtf8(readFile(path)).split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < rows.size(); ++i)
        numbers << rows[i].section('\t', 0, 0);
    return numbers;
}

void runToEnd(CollectWindow& window) {
    QSignalSpy finished(&window, &CollectWindow::runFinished);
    test::child<QPushButton>(&window, "collectStart")->click();
    QVERIFY(window.isRunning());
    QVERIFY(finished.wait(60000));
}

} // namespace

class CollectWindowTest : public QObject {
    Q_OBJECT
private slots:
    // An opened list runs as it is: the report names that file, and each row tells its end.
    void openedListRunsAndReports() {
        Fixture f({{"COM1", meter(101)}, {"COM2", meter(102)}, {"COM3", meter(103)}});
        const QString list = f.root.filePath("round.tsv");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# ночной обход\nCOM1\t0\t101\tподвал\nCOM2\t5\nCOM3\t0\t999\n");
        file.close();
        test::ScriptedDialogs dialogs;
        dialogs.fileNames.push_back(list);
        f.window.openList();
        CollectTable* table = f.window.table();
        QCOMPARE(columnTexts(table, CollectTable::Port), QStringList({"COM1", "COM2", "COM3"}));
        QCOMPARE(columnTexts(table, CollectTable::Kind), QStringList({"0", "5", "0"}));

        runToEnd(f.window);
        QVERIFY2(columnTexts(table, CollectTable::State) ==
                     QStringList({"прочитано", "прочитано", "ошибка"}),
                 qPrintable(columnTexts(table, CollectTable::State).join(", ") + " / " +
                            columnTexts(table, CollectTable::Message).join(" / ")));
        QCOMPARE(table->item(2, CollectTable::Message)->text(),
                 QStringLiteral("На порту COM3 прибор 103, а ожидался 999"));
        QCOMPARE(QDir(f.data()).entryList({"*.kvd"}, QDir::Files).size(), 2);
        QVERIFY(QDir(f.data()).entryList({"*-list.tsv"}, QDir::Files).isEmpty());

        const QStringList report = QString::fromUtf8(readFile(f.window.reportPath())).split('\n');
        QVERIFY2(report.value(0).startsWith(QStringLiteral("# список: %1 sha256: ").arg(list)),
                 qPrintable(report.value(0)));
        QVERIFY(report.value(2).startsWith("2\tCOM1\t101\t0\tпрочитано\t"));
        QVERIFY(readFile(f.window.htmlReportPath()).contains("Прочитано 2 из 3, ошибок 1"));
        QVERIFY(test::child<QLabel>(&f.window, "collectSummary")
                    ->text()
                    .startsWith("Прочитано 2 из 3, ошибок 1, прервано 0, пропущено 0"));
        QVERIFY(!test::child<QPushButton>(&f.window, "collectOpenReport")->isHidden());
        QVERIFY(test::child<QPushButton>(&f.window, "collectStart")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&f.window, "collectStop")->isEnabled());
        QVERIFY(dialogs.messages.empty());
    }

    // A table typed in is kept as a list of its own beside the reports, so that the report
    // can name it and a resume can find it; saving writes the list a file would hold.
    void typedListIsKeptBesideTheReport() {
        Fixture f({{"COM2", meter(202)}});
        test::ScriptedDialogs dialogs;
        CollectTable* table = f.window.table();
        table->addLine(QStringLiteral("COM2"));
        table->item(0, CollectTable::Kind)->setText(QStringLiteral("0"));
        table->item(0, CollectTable::Note)->setText(QStringLiteral("котельная"));
        QVERIFY(f.window.windowTitle().endsWith(" *"));

        runToEnd(f.window);
        const QStringList lists = QDir(f.data()).entryList({"*-list.tsv"}, QDir::Files);
        QCOMPARE(lists.size(), 1);
        const QString listPath = QDir(f.data()).filePath(lists[0]);
        QCOMPARE(readFile(listPath), QByteArray("COM2\t0\t\tкотельная\n"));
        QVERIFY(readFile(f.window.reportPath()).startsWith("# список: " + listPath.toUtf8()));
        QCOMPARE(columnTexts(table, CollectTable::State), QStringList({"прочитано"}));

        const QString saved = f.root.filePath("saved.tsv");
        dialogs.fileNames.push_back(saved);
        QVERIFY(f.window.saveList());
        QCOMPARE(readFile(saved), readFile(listPath));
        QVERIFY(!f.window.windowTitle().endsWith(" *"));
    }

    // A run stopped while COM4 had no meter goes on from its report once the meter is there:
    // the list the report names is opened in place of an edited table, its line read before
    // shows as read, and only the other two are read, into a report of their own that names
    // the same list, so that it can be gone on from in turn.
    void continueReadsWhatTheInterruptedRunLeft() {
        Fixture f({{"COM1", meter(101)}});
        test::ScriptedDialogs dialogs;
        const QString list = f.root.filePath("round.tsv");
        writeFile(list, kRound);
        dialogs.fileNames.push_back(list);
        f.window.openList();
        test::child<QSpinBox>(&f.window, "collectRetryWait")->setValue(3600);
        QSignalSpy finished(&f.window, &CollectWindow::runFinished);
        test::child<QPushButton>(&f.window, "collectStart")->click();
        CollectTable* table = f.window.table();
        QTRY_VERIFY_WITH_TIMEOUT(
            table->item(0, CollectTable::State)->text() == QStringLiteral("прочитано") &&
                table->item(1, CollectTable::Message)->text().contains("Аппаратная ошибка!"),
            60000);
        test::child<QPushButton>(&f.window, "collectStop")->click();
        if (finished.isEmpty())
            QVERIFY(finished.wait(60000));
        QCOMPARE(columnTexts(table, CollectTable::State),
                 QStringList({"прочитано", "прервано", "пропущено"}));
        // The technician keeps the report where he likes.
        const QString stopped = f.root.filePath("stopped.tsv");
        QVERIFY(QFile::rename(f.window.reportPath(), stopped));
        const QByteArray stoppedReport = readFile(stopped);
        table->addLine(QStringLiteral("COM2"));

        (*f.ports)["COM4"] = meter(104);
        test::child<QSpinBox>(&f.window, "collectRetryWait")->setValue(0);
        dialogs.answers.push_back(QMessageBox::Yes); // drop the edited table
        dialogs.fileNames.push_back(stopped);
        test::child<QPushButton>(&f.window, "collectContinue")->click();
        QVERIFY(f.window.isRunning());
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QCOMPARE(dialogs.messages[0].request.text,
                 QStringLiteral("Изменения списка не сохранены. Открыть другой список?"));
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Опрос приборов — %1").arg(list));
        QCOMPARE(columnTexts(table, CollectTable::Port), QStringList({"COM1", "COM4", "COM4"}));
        QCOMPARE(table->item(0, CollectTable::State)->text(), QStringLiteral("прочитано"));
        QVERIFY(finished.wait(60000));

        QCOMPARE(columnTexts(table, CollectTable::State),
                 QStringList({"прочитано", "прочитано", "прочитано"}));
        QCOMPARE(QDir(f.data()).entryList({"*.kvd"}, QDir::Files).size(), 3);
        QCOMPARE(reportLineNumbers(f.window.reportPath()), QStringList({"3", "4"}));
        QCOMPARE(readFile(f.window.reportPath()).split('\n').value(0),
                 stoppedReport.split('\n').value(0));
        QCOMPARE(readFile(stopped), stoppedReport);
        QVERIFY(test::child<QLabel>(&f.window, "collectSummary")
                    ->text()
                    .startsWith("Прочитано 2 из 2, ошибок 0, прервано 0, пропущено 0"));
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
    }

    // A report that cannot be gone on from, or that leaves nothing to read, is refused with
    // the reason, and nothing is read: the table keeps what it showed. `states` are the
    // report's words for the list's three lines.
    void continueRefusesAReportItCannotGoOnFrom_data() {
        QTest::addColumn<QByteArray>("listNow");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<bool>("chooseTheList");
        QTest::addColumn<QString>("message");
        const QStringList stopped{"прочитано", "прервано", "пропущено"};
        const QString changed = QStringLiteral("Список изменился после прерванного опроса");
        QTest::newRow("a line added") << kRound + "COM2\t0\n" << stopped << false << changed;
        QTest::newRow("a line changed in place")
            << QByteArray(kRound).replace("COM4\t5", "COM4\t0") << stopped << false << changed;
        QTest::newRow("the list chosen instead of the report")
            << kRound << stopped << true << QStringLiteral("это не отчет об опросе");
        QTest::newRow("every line read already")
            << kRound << QStringList{"прочитано", "прочитано", "прочитано"} << false
            << QStringLiteral("все приборы списка прочитаны");
    }
    void continueRefusesAReportItCannotGoOnFrom() {
        QFETCH(QByteArray, listNow);
        QFETCH(QStringList, states);
        QFETCH(bool, chooseTheList);
        QFETCH(QString, message);
        Fixture f({{"COM1", meter(101)}, {"COM4", meter(104)}});
        test::ScriptedDialogs dialogs;
        const QString list = f.root.filePath("round.tsv");
        const QString report = f.root.filePath("stopped.tsv");
        QByteArray reportText =
            "# список: " + list.toUtf8() +
            " sha256: " + QCryptographicHash::hash(kRound, QCryptographicHash::Sha256).toHex() +
            "\nстрока\tпорт\tприбор\tвид\tсостояние\tзаписей\tблоков\tпопыток\t"
            "секунд\tфайл\tсообщение\tпримечание\n";
        const QStringList rows{"2\tCOM1\t101\t0\t%1\t5\t4\t1\t0.3\t\t\t\n",
                               "3\tCOM4\t104\t0\t%1\t0\t0\t1\t0.1\t\t\tкрыша\n",
                               "4\tCOM4\t104\t5\t%1\t0\t0\t0\t0.0\t\t\t\n"};
        for (int i = 0; i < 3; ++i)
            reportText += rows[i].arg(states[i]).toUtf8();
        writeFile(report, reportText);
        writeFile(list, listNow);
        f.window.table()->addLine(QStringLiteral("COM1"));

        dialogs.fileNames.push_back(chooseTheList ? list : report);
        dialogs.answers.push_back(QMessageBox::Yes); // drop the edited table
        test::child<QPushButton>(&f.window, "collectContinue")->click();
        QVERIFY(!f.window.isRunning());
        QCOMPARE(dialogs.messages.size(), std::size_t(2));
        const MessageRequest& refusal = dialogs.messages[1].request;
        QVERIFY2(refusal.text.contains(message), qPrintable(refusal.text));
        QCOMPARE(refusal.caption, QStringLiteral("Опрос приборов"));
        QCOMPARE(refusal.icon, QMessageBox::Warning);
        QCOMPARE(columnTexts(f.window.table(), CollectTable::Port), QStringList({"COM1"}));
        QVERIFY(f.window.windowTitle().endsWith("новый список *"));
        QVERIFY(!QFile::exists(f.data()));
    }

    // A line waiting to try again keeps the run going: closing asks, "Нет" keeps it, "Да"
    // stops it and the window goes once the run has ended, with the line interrupted.
    void closingWhileRunningAsksFirst() {
        // No meter answers on COM4: the port does not open.
        Fixture f({{"COM9", meter(1)}});
        test::ScriptedDialogs dialogs;
        f.window.table()->addLine(QStringLiteral("COM4"));
        f.window.table()->item(0, CollectTable::Kind)->setText(QStringLiteral("0"));
        test::child<QSpinBox>(&f.window, "collectRetryWait")->setValue(3600);
        f.window.show();
        QSignalSpy stopped(&f.window, &CollectWindow::stoppedForClose);
        test::child<QPushButton>(&f.window, "collectStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            f.window.table()->item(0, CollectTable::Message)->text().contains("Аппаратная ошибка!"),
            60000);

        dialogs.answers.push_back(QMessageBox::No);
        QVERIFY(!f.window.close());
        QVERIFY(f.window.isVisible());
        QVERIFY(f.window.isRunning());
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QCOMPARE(dialogs.messages[0].request.text,
                 QStringLiteral("Идет опрос приборов. Остановить его и закрыть окно?"));

        dialogs.answers.push_back(QMessageBox::Yes);
        f.window.close();
        if (stopped.isEmpty())
            QVERIFY(stopped.wait(60000));
        QVERIFY(!f.window.isRunning());
        QVERIFY(!f.window.isVisible());
        QCOMPARE(columnTexts(f.window.table(), CollectTable::State), QStringList({"прервано"}));
    }
};

QTEST_MAIN(CollectWindowTest)
#include "test_collect_window.moc"
