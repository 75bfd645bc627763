// Start-up: the windows, their order and captions, the "dump" argument, the main window's
// frame, the about box.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "common/program_version.h"
#include "dialogs/about_box.h"
#include "dialogs/card_manager_dialog.h"
#include "dialogs/current_readings_dialog.h"
#include "dialogs/date_interval_dialog.h"
#include "dialogs/meter_description_dialog.h"
#include "dialogs/print_range_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/transfer_dialog.h"
#include "help/user_guide_window.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "main/main_window.h"
#include "main/program.h"
#include "main/program_windows.h"
#include "main/start_arguments.h"
#include "program_windows_fixture.h"
#include "qt_dialog_seam.h"
#include "scripted_dialogs.h"
#include "service/memory_dump_window.h"
#include "service/sorting_notice.h"
#include "storage/data_file.h"
#include "storage/user_settings.h"
#include "support/archive_samples.h"
#include "support/scripted_backend.h"
#include "views/archive_table_window.h"

using namespace kelvo;

namespace {

// Ten seconds for the QTRY waits, since window activation depends on the window manager.
constexpr int kTimeoutMs = 10000;

// Separators become "-", so a whole menu's layout, separators included, can be compared as one
// string list.
QStringList itemTexts(const QWidget* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Reads the "toolTip" property through QObject, so the same lookup works for widgets and for
// actions. A control that isn't found gives "<missing>", which keeps an absent control apart from
// one whose hint is empty.
QString hintOf(const QString& name) {
    const QObject* control = ui.main->findChild<QObject*>(name);
    return control ? control->property("toolTip").toString() : QStringLiteral("<missing>");
}

// Assumes an action of that name exists; the result of findChild is used without a check.
bool isChecked(const QString& name) {
    return ui.main->findChild<QAction*>(name)->isChecked();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

    // Activation reaches the windows through the event loop, after activateWindow() returns.
    static void showTransferDialogThenActivateMainWindow() {
        // The main window must be active first, so that the later activation of the transfer
        // dialog is a real change of active window.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), ui.main, kTimeoutMs);
        ui.transfer->show();
        ui.transfer->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), ui.transfer, kTimeoutMs);
        // Re-activating the main window while the transfer dialog is up is the event the two
        // calling tests examine.
        ui.main->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), ui.main, kTimeoutMs);
    }

private slots:
    // isDumpStart accepts only a list whose sole element is exactly "dump": case counts, blanks
    // are not trimmed, an empty argument before it is not skipped, and a second word spoils it.
    void dumpArgumentMustBeExact_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("dump");
        QTest::newRow("dump") << QStringList{"dump"} << true;
        QTest::newRow("capitals") << QStringList{"DUMP"} << false;
        QTest::newRow("leading blank") << QStringList{" dump"} << false;
        QTest::newRow("trailing blank") << QStringList{"dump "} << false;
        QTest::newRow("further word") << QStringList{"dump", "x"} << false;
        QTest::newRow("one quoted argument with a further word") << QStringList{"dump x"} << false;
        QTest::newRow("empty argument before") << QStringList{"", "dump"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void dumpArgumentMustBeExact() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, dump);
        QCOMPARE(isDumpStart(arguments), dump);
    }

    void startShowsTheDumpWindowOnlyForDump_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("dumpShown");
        QTest::newRow("dump") << QStringList{"dump"} << true;
        QTest::newRow("DUMP") << QStringList{"DUMP"} << false;
        QTest::newRow("' dump'") << QStringList{" dump"} << false;
        QTest::newRow("dump x") << QStringList{"dump", "x"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    // A data file opened from the desktop: the one argument, relative to the starting folder
    // (not to the data folder the program then enters). A refused file is said, and the
    // program still starts.
    void startOpensAFileGivenAsItsArgument_data() {
        // The first row encodes a valid file from a sample header with three sample records. The
        // second row's five bytes are not a data file, so no records load and one error message is
        // expected.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("records");
        QTest::newRow("a data file")
            << encodeDataFile(test::sampleHeader(1234, 0), test::sampleRecords(3)) << 3;
        QTest::newRow("not a data file") << QByteArray("short") << 0;
    }
    void startOpensAFileGivenAsItsArgument() {
        QFETCH(QByteArray, content);
        QFETCH(int, records);
        // The temporary folder becomes the current folder, so the relative argument
        // "stick/archive.kvd" resolves inside it. The program must resolve it before it changes to
        // its data folder.
        QTemporaryDir start;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(start.path()));
        QDir().mkdir("stick");
        QVERIFY(test::writeBytes(start.filePath("stick/archive.kvd"), content));
        // Collects the message requests the program makes into dialogs.messages, which the checks
        // below read.
        test::ScriptedDialogs dialogs;
        {
            // Scoped so that Program and its windows are destroyed before the current folder is
            // restored.
            Program program({QStringLiteral("stick/archive.kvd")}, testConfiguration());
            ui = program.windows();
            QVERIFY(QTest::qWaitForWindowExposed(ui.main));
            QCOMPARE(int(session().records().size()), records);
            if (records > 0) {
                QVERIFY(dialogs.messages.empty());
                // The status line names only the file, not its folder, and counts the three loaded
                // records.
                QCOMPARE(ui.main->statusText(),
                         QStringLiteral("Загружено 3 строки из файла archive.kvd."));
            } else {
                QCOMPARE(dialogs.messages.size(), std::size_t(1));
                // The refusal names the full path, resolved against the starting folder.
                QCOMPARE(dialogs.messages[0].request.text,
                         QStringLiteral("Ошибка при открытии файла %1: это не файл архива")
                             .arg(start.filePath("stick/archive.kvd")));
            }
        }
        // Restores the folder so that later tests resolve paths as before.
        QDir::setCurrent(before);
    }

    // A settings file the program will not read (one beyond a megabyte) is said in the status
    // bar, and the windows start with the defaults.
    void unreadSettingsAreSaidInTheStatusBar() {
        QTemporaryDir config;
        // XDG_CONFIG_HOME is saved and then pointed at the temporary folder, so the program looks
        // for its settings under KELVO/kelvo-archive.conf there.
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString settings = config.filePath("KELVO/kelvo-archive.conf");
        QVERIFY(QDir().mkpath(config.filePath("KELVO")));
        QVERIFY(test::writeBytes(settings, "[ports]\nCOM1=\"/nonexistent/chosen\"\n"));
        // The file is grown to one byte beyond the limit. Its small valid content stays at the
        // front, so the size alone is what causes the refusal.
        QVERIFY(QFile::resize(settings, kLargestSettingsFile + 1));
        {
            Program program({}, testConfiguration());
            ui = program.windows();
            QVERIFY(QTest::qWaitForWindowExposed(ui.main));
            QCOMPARE(ui.main->statusText(),
                     QStringLiteral("Файл настроек больше 1 МБ, он не прочитан: ") + settings);
        }
        // Restores the saved environment value for the tests that follow.
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    void startShowsTheDumpWindowOnlyForDump() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, dumpShown);
        // Any other single word is taken for a file to open, which is then refused.
        test::ScriptedDialogs dialogs;
        // ScriptedDialogs takes the refusal message, so no real message box blocks the test.
        Program program(arguments, testConfiguration());
        ui = program.windows();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        // The main window starts maximised whatever the arguments are.
        QVERIFY(ui.main->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(ui.memoryDump->isVisible(), dumpShown);
        if (dumpShown) {
            QVERIFY(QTest::qWaitForWindowExposed(ui.memoryDump));
            QVERIFY(!ui.memoryDump->isModal());
            // Four newlines mean five lines, the heading and four rows, as in the dump window's
            // own layout.
            QCOMPARE(test::child<QPlainTextEdit>(ui.memoryDump, "dm")
                         ->toPlainText()
                         .count(QLatin1Char('\n')),
                     4);
        }
    }

    void windowsAreCreatedOnceInTheirOrder() {
        // Builds every window with a scripted backend instead of a real Program.
        startProgramWindows(std::make_unique<test::ScriptedBackend>());
        const QList<QWidget*> forms = ui.inCreationOrder();

        struct Expected {
            const char* className;
            const char* objectName;
            QString caption;
        };
        // The order of this list is the expected creation order. Captions are compared exactly,
        // including trailing blanks such as "Интервал ".
        const std::vector<Expected> expected = {
            {"kelvo::MainWindow", "Form1", "Velmor V9.00.01 "},
            {"kelvo::TransferDialog", "DCon", "Передача данных V 2.22 RVT"},
            {"kelvo::CurrentReadingsDialog", "cfVals", "Текущие показания"},
            {"kelvo::DateIntervalDialog", "setIvlFrm", "Интервал "},
            {"kelvo::ArchiveTableWindow", "DF", "..."},
            {"kelvo::PrintRangeDialog", "prnIvl", "Выбор диапазона печати"},
            {"kelvo::CardManagerDialog", "cardMan", "Менеджер карт ZK"},
            {"kelvo::SortingNotice", "sMsg", ""},
            {"kelvo::AboutBox", "aboutForm", ""},
            {"kelvo::MemoryDumpWindow", "dampForm", "Дамп памяти архива"},
            {"kelvo::SettingsDialog", "config", "Настройки программы"},
            {"kelvo::MeterDescriptionDialog", "devDescr", ""},
            {"kelvo::UserGuideWindow", "userGuide", "Руководство пользователя"},
            {"kelvo::CollectWindow", "collectWindow", "Опрос приборов — новый список"},
        };
        // The lengths are checked first, so the index used in the loop stays in range.
        QCOMPARE(forms.size(), qsizetype(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QWidget* form = forms[qsizetype(i)];
            // Index and object name label any failing entry in the QVERIFY2 message.
            const QByteArray where =
                QByteArray::number(qulonglong(i)) + " " + expected[i].objectName;
            QVERIFY2(form, where);
            QCOMPARE(form->metaObject()->className(), expected[i].className);
            QCOMPARE(form->objectName(), QString::fromLatin1(expected[i].objectName));
            QCOMPARE(form->windowTitle(), expected[i].caption);
        }

        // The data window lives in the main window's client area; every other window is a
        // window of its own that closes with the main window, and nothing shows by itself.
        ui.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        // The MDI area must hold exactly one subwindow, the archive table, and it must be
        // maximised.
        QCOMPARE(mainWindow::mdiArea()->subWindowList().size(), 1);
        QCOMPARE(mainWindow::mdiArea()->subWindowList().first()->widget(), ui.archiveTable);
        QVERIFY(mainWindow::mdiArea()->subWindowList().first()->isMaximized());
        QVERIFY(ui.archiveTable->isVisible());
        // mid(1) skips the main window, which is the first window created.
        for (QWidget* form : forms.mid(1)) {
            if (form == ui.archiveTable)
                continue;
            QVERIFY2(form->isWindow() && form->parentWidget() == ui.main,
                     form->objectName().toUtf8());
            QVERIFY2(!form->isVisible(), form->objectName().toUtf8());
        }

        // A QPointer becomes null once its object is deleted. destroyProgramWindows must therefore
        // reset the ui pointers and also delete the owned windows, such as the about box.
        QPointer<QWidget> aboutBox = ui.aboutBox;
        destroyProgramWindows(ui);
        QVERIFY(!ui.main && !ui.transfer && !ui.archiveTable);
        QVERIFY(aboutBox.isNull());
    }

    // A real message box sits over the window the user works in, and one without a caption
    // of its own carries the program's name.
    void messageBoxWithoutCaptionShowsTheProgramName() {
        Program program({}, testConfiguration());
        ui = program.windows();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        // The box is expected to attach to the active window, so the main window is made active
        // first.
        ui.main->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), ui.main, kTimeoutMs);
        QString title;
        const QWidget* parent = nullptr;
        // Looks for the box until it is up, then answers it.
        QTimer answer;
        // Polls every 20 ms because message() runs its own modal loop and does not return until
        // the box is closed. The lambda records the box's caption and parent, then closes it,
        // which lets message() return.
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            title = box->windowTitle();
            parent = box->parentWidget();
            answer.stop();
            box->close();
        });
        answer.start();
        // No parent and an empty caption: the box must fall back to the active window as its
        // parent and to the program's name as its caption.
        QtDialogSeam().message({nullptr, QStringLiteral("Скопировано"), QString()});
        QCOMPARE(title, QStringLiteral("Архив показаний KELVO-3"));
        QCOMPARE(parent, ui.main);
    }

    // The label at the right of the tool bar and F1 open the guide, which is in the program.
    void userGuideOpensFromTheLabelAndF1() {
        Program program({}, testConfiguration());
        ui = program.windows();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        QCOMPARE(mainWindow::webLabel()->text(), QStringLiteral("Руководство"));
        QVERIFY(!ui.userGuide->isVisible());
        QTest::mouseClick(mainWindow::webLabel(), Qt::LeftButton);
        QVERIFY(ui.userGuide->isVisible());
        // Over the middle of the main window, not in the screen's corner over its menu.
        const QRect area = ui.main->screen()->availableGeometry();
        const QRect guide = ui.userGuide->frameGeometry();
        QVERIFY(area.contains(guide.topLeft()));
        if (guide.width() < area.width())
            QVERIFY(qAbs(guide.center().x() - ui.main->frameGeometry().center().x()) <= 1);
        if (guide.height() < area.height())
            QVERIFY(qAbs(guide.center().y() - ui.main->frameGeometry().center().y()) <= 1);
        const QString text =
            test::child<QTextBrowser>(ui.userGuide, "userGuideText")->toPlainText();
        // These topics must appear in the guide's text, which shows that the guide's content is
        // built into the program.
        for (const char* topic : {"dialout", "kelvo-cli", "Настройки → Порты", "График",
                                  "Печать отчетов", "Карта памяти ZK", "Дамп памяти",
                                  "Если связь не работает", "* Почасовые за указанную дату"})
            QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
        ui.userGuide->hide();
        // Window shortcuts such as F1 fire only in the active window, so the main window is
        // activated again before the key is sent.
        ui.main->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), ui.main, kTimeoutMs);
        QTest::keyClick(ui.main, Qt::Key_F1);
        QVERIFY(ui.userGuide->isVisible());
    }

    void mainWindowFrame() {
        Program program({}, testConfiguration());
        ui = program.windows();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        QCOMPARE(ui.main->windowIconText(), QStringLiteral("Архив показаний KELVO-3"));
        // A maximised child window's caption joins the main window's, as multi-document
        // windows show it.
        QCOMPARE(ui.main->windowTitle(), QStringLiteral("Velmor V9.00.01  - [...]"));

        QCOMPARE(itemTexts(mainWindow::mainMenu()), (QStringList{"Файл", "Данные", "Порт", "?"}));
        QCOMPARE(itemTexts(mainWindow::fileMenu()),
                 (QStringList{"Сохранить", "Открыть", "-", "Печать", "-", "Настройки", "Закрыть"}));
        QCOMPARE(itemTexts(mainWindow::dataMenu()),
                 (QStringList{"Запрос данных с прибора", "-", "Текущие показания", "-",
                              "Опрос приборов..."}));
        QCOMPARE(itemTexts(mainWindow::portMenu()),
                 (QStringList{"COM1", "COM2", "COM3", "COM4", "-", "Найти прибор"}));
        QCOMPARE(itemTexts(mainWindow::portPopup()), (QStringList{"COM1", "COM2", "COM3", "COM4"}));
        QCOMPARE(mainWindow::saveAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(mainWindow::openAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(mainWindow::printAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        // Of the four port actions, only the one named COM12 starts checked.
        QVERIFY(isChecked(QStringLiteral("COM12")));
        for (const char* port : {"COM22", "COM32", "COM42"})
            QVERIFY2(!isChecked(port), port);
        // The menu and the pop-up share one action per port.
        QCOMPARE(mainWindow::portPopup()->actions(), mainWindow::portActions()->actions());

        // Nine archive kinds. The current index of -1 means none is chosen at start.
        QCOMPARE(mainWindow::archiveKindCombo()->count(), 9);
        QCOMPARE(mainWindow::archiveKindCombo()->itemText(0),
                 QStringLiteral("Все суточные показания"));
        QCOMPARE(mainWindow::archiveKindCombo()->itemText(2),
                 QStringLiteral("Суточные за указанный промежуток"));
        QCOMPARE(mainWindow::archiveKindCombo()->itemText(3),
                 QStringLiteral("* Почасовые за прошедший месяц"));
        QCOMPARE(mainWindow::archiveKindCombo()->itemText(6),
                 QStringLiteral("* Почасовые за указанную дату"));
        QCOMPARE(mainWindow::archiveKindCombo()->itemText(7), QStringLiteral("Данные из карты ZK"));
        QCOMPARE(mainWindow::archiveKindCombo()->itemText(8),
                 QStringLiteral("Суточные с последнего чтения"));
        QCOMPARE(mainWindow::archiveKindCombo()->currentIndex(), -1);
        QCOMPARE(mainWindow::variantLabel()->text(), QStringLiteral("KELVO-3 R1K"));
        // At start the day selector, day stepping and both copy actions are disabled, and the
        // integrators panel is hidden.
        QVERIFY(!mainWindow::dayCombo()->isEnabled());
        QVERIFY(!mainWindow::previousDayAction()->isEnabled());
        QVERIFY(!mainWindow::nextDayAction()->isEnabled());
        QVERIFY(!mainWindow::copyPageAction()->isEnabled());
        QVERIFY(!mainWindow::copyAllAction()->isEnabled());
        QVERIFY(mainWindow::integratorsPanel()->isHidden());
        QCOMPARE(mainWindow::integratorsBand()->windowTitle(), QStringLiteral("Показания"));
        QCOMPARE(mainWindow::treeBand()->windowTitle(), QStringLiteral("По номерам и датам..."));
        QVERIFY(mainWindow::mainStatusBar()->isVisible());
    }

    // bkBut and fwBut expect an empty hint, which hintOf keeps apart from "<missing>".
    void toolHints_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("ToolButton1") << "ToolButton1"
                                     << "Сохранить данные в файл";
        QTest::newRow("FileOpenButton") << "FileOpenButton"
                                        << "Загрузить данные из файла";
        QTest::newRow("ToolButton13") << "ToolButton13"
                                      << "Печать";
        QTest::newRow("RefCombo") << "RefCombo"
                                  << "Выбор типа архивных данных для считывания";
        QTest::newRow("ToolButton2") << "ToolButton2"
                                     << "Запрос данных с прибора";
        QTest::newRow("ToolButton5") << "ToolButton5"
                                     << "Получить текущие показания прибора";
        QTest::newRow("ToolButton4") << "ToolButton4"
                                     << "Данные из карты ZK";
        QTest::newRow("csb") << "csb"
                             << "Выбрать коммуникационный порт";
        QTest::newRow("DSel") << "DSel"
                              << "Выбор даты архива почасовых показаний";
        QTest::newRow("bkBut") << "bkBut"
                               << "";
        QTest::newRow("fwBut") << "fwBut"
                               << "";
        QTest::newRow("ToolButton8") << "ToolButton8"
                                     << "Копировать страницу в буфер обмена";
        QTest::newRow("ToolButton9") << "ToolButton9"
                                     << "Копировать все данные в буфер обмена";
        QTest::newRow("SpeedButton1") << "SpeedButton1"
                                      << "Показать интеграторы в отдельном окне";
    }
    void toolHints() {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        Program program({}, testConfiguration());
        ui = program.windows();
        // Tooltips are properties, so the window does not need to be exposed before they are read.
        QCOMPARE(hintOf(control), hint);
    }

    void statusLineSurvivesMenuTips() {
        Program program({}, testConfiguration());
        ui = program.windows();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        ui.main->setStatusText(QStringLiteral("Считано записей: 12"));
        // What a menu sends for every item the pointer passes over.
        QStatusTipEvent tip({});
        QCoreApplication::sendEvent(ui.main, &tip);
        QCOMPARE(ui.main->statusText(), QStringLiteral("Считано записей: 12"));
        QVERIFY(mainWindow::mainStatusBar()
                    ->findChild<QLabel*>(QStringLiteral("sb1Text"))
                    ->isVisible());
    }

    void activatingTheMainWindowHidesTheTransferDialog() {
        Program program({}, testConfiguration());
        ui = program.windows();
        showTransferDialogThenActivateMainWindow();
        // A failing QTRY inside the helper returns only from the helper, so the test must check
        // currentTestFailed itself before continuing.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!ui.transfer->isVisible());
    }

    void aRunningRequestKeepsItsTransferDialog() {
        Program program({}, testConfiguration());
        ui = program.windows();
        // A request that runs until it is cancelled.
        bool done = false;
        // The job waits 600 seconds on the link, far beyond kTimeoutMs, so the request is still
        // running when the dialog is checked. The completion handler sets done.
        QVERIFY(session().runner().start<Status>(
            [](MeterLink& link) {
                link.waitMs(600000);
                return Status(StatusCode::Cancelled);
            },
            [&](Status) { done = true; }));
        showTransferDialogThenActivateMainWindow();
        if (QTest::currentTestFailed())
            return;
        // While a request runs, activating the main window does not hide its transfer dialog.
        QVERIFY(ui.transfer->isVisible());

        // Closing the dialog of a running request cancels it instead of hiding "Отмена".
        QVERIFY(!ui.transfer->link()->cancelRequested());
        // close() on this dialog leaves it visible and sets the link's cancel flag instead.
        ui.transfer->close();
        QVERIFY(ui.transfer->isVisible());
        QVERIFY(ui.transfer->link()->cancelRequested());

        // done must become true within ten seconds, well short of the 600-second wait, so the
        // cancel cuts the request short.
        QTRY_VERIFY_WITH_TIMEOUT(done, kTimeoutMs);
        // Once the request has finished, the dialog hides.
        QVERIFY(!ui.transfer->isVisible());
    }

    void aboutBoxOpensCentredAndClosesOnAClickOnItsPicture() {
        Program program({}, testConfiguration());
        ui = program.windows();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        auto* picture = test::child<QLabel>(ui.aboutBox, "Image1");
        QCOMPARE(picture->pixmap().size(), QSize(257, 280));
        // The box is one pixel wider and three pixels taller than its picture.
        QCOMPARE(ui.aboutBox->size(), QSize(258, 283));
        QCOMPARE(test::child<QLabel>(ui.aboutBox, "versionLabel")->text(),
                 QStringLiteral("версия ") + programVersion());

        bool wasShownOnTop = false;
        bool escapeKeptIt = false;
        bool closedByClick = false;
        QPoint centreOffset;
        // showAboutBox blocks in a modal loop, so the checks run in this zero-delay callback
        // inside that loop, once the box is up. The results are stored and asserted after
        // showAboutBox returns.
        QTimer::singleShot(0, ui.aboutBox, [&] {
            wasShownOnTop = ui.aboutBox->isVisible() && ui.aboutBox->isModal() &&
                            ui.aboutBox->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                            ui.aboutBox->windowFlags().testFlag(Qt::FramelessWindowHint);
            centreOffset = ui.aboutBox->frameGeometry().center() -
                           ui.aboutBox->screen()->availableGeometry().center();
            QTest::keyClick(ui.aboutBox, Qt::Key_Escape);
            escapeKeptIt = ui.aboutBox->isVisible();
            QTest::mouseClick(picture, Qt::LeftButton);
            closedByClick = !ui.aboutBox->isVisible();
            if (!closedByClick)
                ui.aboutBox->done(QDialog::Rejected); // never leave the test blocked
        });
        ui.main->showAboutBox();
        QVERIFY(wasShownOnTop);
        QVERIFY(escapeKeptIt);
        QVERIFY(closedByClick);
        // The box's frame centre must lie within two pixels, summed over x and y, of the centre of
        // the screen's available area.
        QVERIFY2(centreOffset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centreOffset.x()).arg(centreOffset.y())));
    }

    void closeInTheFileMenuClosesTheMainWindow() {
        Program program({}, testConfiguration());
        ui = program.windows();
        QVERIFY(QTest::qWaitForWindowExposed(ui.main));
        mainWindow::closeAction()->trigger();
        QVERIFY(!ui.main->isVisible());
    }

    // Opened with plain show() rather than through showAboutBox, the box must stay up when its
    // picture is clicked.
    void aboutBoxOutsideAboutModeIgnoresClicks() {
        Program program({}, testConfiguration());
        ui = program.windows();
        ui.aboutBox->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.aboutBox));
        QTest::mouseClick(test::child<QLabel>(ui.aboutBox, "Image1"), Qt::LeftButton);
        QVERIFY(ui.aboutBox->isVisible());
        // Hidden by hand, because the click above must not close it.
        ui.aboutBox->hide();
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
