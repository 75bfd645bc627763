// Start-up: the windows, their order and captions, the "dump" argument, the main window's
// frame, the about box.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include "dialogs/tcardman.h"
#include "link/meter_link.h"
#include "dialogs/tdcon.h"
#include "dialogs/tcfvals.h"
#include "dialogs/tsetivlfrm.h"
#include "reports/tcvalsrep.h"
#include "reports/tdtpreview.h"
#include "reports/tdtpreviewr2k.h"
#include "reports/tdtpreviewr3k.h"
#include "reports/thrpreview.h"
#include "reports/thrpreviewr3k.h"
#include "dialogs/tprnivl.h"
#include "service/tdampform.h"
#include "service/tsmsg.h"
#include "main/forms.h"
#include "main/program.h"
#include "main/start_arguments.h"
#include "dialogs/taboutform.h"
#include "main/tform1.h"
#include "dialogs/tconfig.h"
#include "dialogs/tdevdescr.h"
#include "support/scripted_backend.h"
#include "views/tdf.h"

using namespace kelvo;

namespace {

constexpr int kTimeoutMs = 10000;

QStringList itemTexts(const QWidget* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QString hintOf(const QString& name) {
    const QObject* control = Form1->findChild<QObject*>(name);
    return control ? control->property("toolTip").toString() : QStringLiteral("<missing>");
}

bool isChecked(const QString& name) {
    return Form1->findChild<QAction*>(name)->isChecked();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

    // Activation reaches the windows through the event loop, after activateWindow() returns.
    static void showTransferDialogThenActivateMainWindow() {
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), Form1, kTimeoutMs);
        DCon->show();
        DCon->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), DCon, kTimeoutMs);
        Form1->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), Form1, kTimeoutMs);
    }

private slots:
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
    void startShowsTheDumpWindowOnlyForDump() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, dumpShown);
        Program program(arguments);
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(Form1->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(dampForm->isVisible(), dumpShown);
        if (dumpShown) {
            QVERIFY(QTest::qWaitForWindowExposed(dampForm));
            QVERIFY(!dampForm->isModal());
            QCOMPARE(dampForm->dm->toPlainText().count(QLatin1Char('\n')), 4);
        }
    }

    void windowsAreCreatedOnceInTheirOrder() {
        MeterLink link(std::make_unique<test::ScriptedBackend>());
        const QList<QWidget*> forms = createForms(link);

        struct Expected {
            const char* className;
            QWidget* global;
            const char* globalName;
            QString caption;
        };
        const std::vector<Expected> expected = {
            {"kelvo::TForm1", Form1, "Form1", "Velmor V9.00.01 "},
            {"kelvo::TDCon", DCon, "DCon", "Передача данных V 2.22 RVT"},
            {"kelvo::TcValsRep", cValsRep, "cValsRep", ""},
            {"kelvo::TcfVals", cfVals, "cfVals", "Текущие показания"},
            {"kelvo::TdtPreview", dtPreview, "dtPreview", ""},
            {"kelvo::TsetIvlFrm", setIvlFrm, "setIvlFrm", "Иитервал "},
            {"kelvo::TDF", DF, "DF", "..."},
            {"kelvo::TprnIvl", prnIvl, "prnIvl", "Выбор диапазона печати"},
            {"kelvo::ThrPreview", hrPreview, "hrPreview", ""},
            {"kelvo::TcardMan", cardMan, "cardMan", "Менеджер карт ZK"},
            {"kelvo::TsMsg", sMsg, "sMsg", ""},
            {"kelvo::TaboutForm", aboutForm, "aboutForm", ""},
            {"kelvo::TdampForm", dampForm, "dampForm", "Дамп памяти архива"},
            {"kelvo::ThrPreviewR3K", hrPreviewR3K, "hrPreviewR3K", ""},
            {"kelvo::TdtPreviewR3K", dtPreviewR3K, "dtPreviewR3K", ""},
            {"kelvo::Tconfig", config, "config", "Настройки программы"},
            {"kelvo::TdevDescr", devDescr, "devDescr", ""},
            {"kelvo::TdtPreviewR2K", dtPreviewR2K, "dtPreviewR2K", ""},
        };
        QCOMPARE(forms.size(), qsizetype(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QWidget* form = forms[qsizetype(i)];
            const QByteArray where =
                QByteArray::number(qulonglong(i)) + " " + expected[i].globalName;
            QVERIFY2(form == expected[i].global, where);
            QCOMPARE(form->metaObject()->className(), expected[i].className);
            QCOMPARE(form->objectName(), QString::fromLatin1(expected[i].globalName));
            QCOMPARE(form->windowTitle(), expected[i].caption);
        }

        // The data window lives in the main window's client area; every other window is a
        // window of its own that closes with the main window, and nothing shows by itself.
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QCOMPARE(Form1->mdiArea->subWindowList().size(), 1);
        QCOMPARE(Form1->mdiArea->subWindowList().first()->widget(), DF);
        QVERIFY(Form1->mdiArea->subWindowList().first()->isMaximized());
        QVERIFY(DF->isVisible());
        for (QWidget* form : forms.mid(1)) {
            if (form == DF)
                continue;
            QVERIFY2(form->isWindow() && form->parentWidget() == Form1,
                     form->objectName().toUtf8());
            QVERIFY2(!form->isVisible(), form->objectName().toUtf8());
        }

        destroyForms();
        QVERIFY(!Form1 && !DCon && !DF && !aboutForm && !dampForm && !dtPreviewR2K);
    }

    void mainWindowFrame() {
        Program program({});
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QCOMPARE(Form1->windowIconText(), QStringLiteral("Архив показаний KELVO-3"));
        // A maximised child window's caption joins the main window's, as multi-document
        // windows show it.
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Velmor V9.00.01  - [...]"));

        QCOMPARE(itemTexts(Form1->MainMenu1), (QStringList{"Файл", "Данные", "Порт", "?"}));
        QCOMPARE(itemTexts(Form1->N1),
                 (QStringList{"Сохранить", "Открыть", "-", "Печать", "-", "Настройки", "Закрыть"}));
        QCOMPARE(itemTexts(Form1->N3),
                 (QStringList{"Запрос данных с прибора", "-", "Текущие показания"}));
        QCOMPARE(itemTexts(Form1->N2),
                 (QStringList{"COM1", "COM2", "COM3", "COM4", "-", "Наити прибор"}));
        QCOMPARE(itemTexts(Form1->comsel), (QStringList{"COM1", "COM2", "COM3", "COM4"}));
        QCOMPARE(Form1->N4->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(Form1->N16->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(Form1->N15->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        for (const char* port : {"COM11", "COM12"})
            QVERIFY2(isChecked(port), port);
        for (const char* port : {"COM21", "COM31", "COM41", "COM22", "COM32", "COM42"})
            QVERIFY2(!isChecked(port), port);

        QCOMPARE(Form1->RefCombo->count(), 8);
        QCOMPARE(Form1->RefCombo->itemText(0), QStringLiteral("Все суточные показания"));
        QCOMPARE(Form1->RefCombo->itemText(2), QStringLiteral("Суточные за указанный промежуток"));
        QCOMPARE(Form1->RefCombo->itemText(3), QStringLiteral("* Почасовые за прошедший месяц"));
        QCOMPARE(Form1->RefCombo->itemText(6), QStringLiteral("* Почасовые за указанную дату"));
        QCOMPARE(Form1->RefCombo->itemText(7), QStringLiteral("Данные из карты ZK"));
        QCOMPARE(Form1->RefCombo->currentIndex(), -1);
        QCOMPARE(Form1->dtl->text(), QStringLiteral("KELVO-3 R1K"));
        QVERIFY(!Form1->DSel->isEnabled());
        QVERIFY(!Form1->bkBut->isEnabled());
        QVERIFY(!Form1->fwBut->isEnabled());
        QVERIFY(!Form1->ToolButton8->isEnabled());
        QVERIFY(!Form1->ToolButton9->isEnabled());
        QVERIFY(Form1->cdiPanel->isHidden());
        QCOMPARE(Form1->cbarIntegrators->windowTitle(), QStringLiteral("Показания"));
        QCOMPARE(Form1->cbarTree->windowTitle(), QStringLiteral("По номерам и датам..."));
        QVERIFY(Form1->sb1->isVisible());
    }

    void toolHints_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("ToolButton1") << "ToolButton1"
                                     << "Сохранить данные в файл";
        QTest::newRow("FileOpenButton") << "FileOpenButton"
                                        << "Загрузить данные из файла";
        QTest::newRow("ToolButton13") << "ToolButton13"
                                      << "";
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
        Program program({});
        QCOMPARE(hintOf(control), hint);
    }

    void statusLineSurvivesMenuTips() {
        Program program({});
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->setStatusText(QStringLiteral("Считано записей: 12"));
        // What a menu sends for every item the pointer passes over.
        QStatusTipEvent tip({});
        QCoreApplication::sendEvent(Form1, &tip);
        QCOMPARE(Form1->statusText(), QStringLiteral("Считано записей: 12"));
        QVERIFY(Form1->sb1->findChild<QLabel*>(QStringLiteral("sb1Text"))->isVisible());
    }

    void activatingTheMainWindowHidesTheTransferDialog() {
        Program program({});
        showTransferDialogThenActivateMainWindow();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!DCon->isVisible());
    }

    void aRunningRequestKeepsItsTransferDialog() {
        Program program({});
        Form1->setRequestRunning(true);
        showTransferDialogThenActivateMainWindow();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(DCon->isVisible());

        // Closing the dialog of a running request cancels it instead of hiding "Отмена".
        QVERIFY(!DCon->link()->cancelRequested());
        DCon->close();
        QVERIFY(DCon->isVisible());
        QVERIFY(DCon->link()->cancelRequested());

        Form1->setRequestRunning(false);
        DCon->close();
        QVERIFY(!DCon->isVisible());
    }

    void aboutBoxOpensCentredAndClosesOnAClickOnItsPicture() {
        Program program({});
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QCOMPARE(aboutForm->Image1->pixmap().size(), QSize(257, 280));
        QCOMPARE(aboutForm->size(), QSize(258, 283));
        QVERIFY(!aboutForm->aboutMode);

        bool wasShownOnTop = false;
        bool escapeKeptIt = false;
        bool closedByClick = false;
        QPoint centreOffset;
        QTimer::singleShot(0, aboutForm, [&] {
            wasShownOnTop = aboutForm->isVisible() && aboutForm->isModal() &&
                            aboutForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                            aboutForm->windowFlags().testFlag(Qt::FramelessWindowHint);
            centreOffset = aboutForm->frameGeometry().center() -
                           aboutForm->screen()->availableGeometry().center();
            QTest::keyClick(aboutForm, Qt::Key_Escape);
            escapeKeptIt = aboutForm->isVisible();
            QTest::mouseClick(aboutForm->Image1, Qt::LeftButton);
            closedByClick = !aboutForm->isVisible();
            if (!closedByClick)
                aboutForm->done(QDialog::Rejected); // never leave the test blocked
        });
        Form1->abfClick();
        QVERIFY(wasShownOnTop);
        QVERIFY(escapeKeptIt);
        QVERIFY(closedByClick);
        QVERIFY2(centreOffset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centreOffset.x()).arg(centreOffset.y())));
    }

    void closeInTheFileMenuClosesTheMainWindow() {
        Program program({});
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->N6->trigger();
        QVERIFY(!Form1->isVisible());
    }

    void aboutBoxOutsideAboutModeIgnoresClicks() {
        Program program({});
        aboutForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(aboutForm));
        QTest::mouseClick(aboutForm->Image1, Qt::LeftButton);
        QVERIFY(aboutForm->isVisible());
        aboutForm->hide();
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
