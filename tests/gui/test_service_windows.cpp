// The archive memory dump window and the sorting notice.
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpontaneKeyEvent>
#include <QTest>

#include "named_child.h"
#include "service/memory_dump_window.h"
#include "service/sorting_notice.h"

using namespace kelvo;

namespace {

// The heading starts with four blanks over the address column, then the sixteen column numbers;
// each dump line is a four-digit hex address followed by sixteen " XX" cells, as in kZeroRow.
const QString kHeading = QStringLiteral("     00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
const QString kZeroRow = QStringLiteral(" 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

// Expected text of a memo holding only zeros: the heading and four rows at addresses 0000 to 0030,
// so each memo shows 64 bytes.
QStringList zeroLines() {
    return {kHeading, "0000" + kZeroRow, "0010" + kZeroRow, "0020" + kZeroRow, "0030" + kZeroRow};
}

// Splitting on '\n' turns a trailing newline into an empty last element, so comparing against
// zeroLines() also requires the memo text to end without one.
QStringList linesOf(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class ServiceWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void dumpWindowLayout() {
        MemoryDumpWindow form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Дамп памяти архива"));
        QCOMPARE(form.size(), QSize(406, 233));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // The captions and memos are looked up by object name: "dm1" sits under the "Flash #0"
        // caption at the top, and "dm" sits under "Flash #1" lower down.
        const auto* hourlyCaption = test::child<QLabel>(&form, "Label1");
        const auto* hourlyDump = test::child<QPlainTextEdit>(&form, "dm1");
        const auto* dailyCaption = test::child<QLabel>(&form, "Label2");
        const auto* dailyDump = test::child<QPlainTextEdit>(&form, "dm");
        QCOMPARE(hourlyCaption->text(), QStringLiteral("Flash #0"));
        QCOMPARE(hourlyCaption->pos(), QPoint(0, 0));
        QCOMPARE(hourlyDump->geometry(), QRect(0, 16, 406, 97));
        QCOMPARE(dailyCaption->text(), QStringLiteral("Flash #1"));
        QCOMPARE(dailyCaption->pos(), QPoint(0, 120));
        QCOMPARE(dailyDump->geometry(), QRect(0, 136, 406, 97));
        QVERIFY(dailyDump->isReadOnly() && hourlyDump->isReadOnly());
    }

    void beforeAnyHeaderReadBothMemosShowZeros() {
        MemoryDumpWindow form;
        QCOMPARE(linesOf(test::child<QPlainTextEdit>(&form, "dm")), zeroLines());
        QCOMPARE(linesOf(test::child<QPlainTextEdit>(&form, "dm1")), zeroLines());
    }

    void memosFollowTheDumpBytes_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("daily block starts 12 34: dailyDump under Flash #1")
            << 0 << QByteArray("\x12\x34") << "dm" << 1
            << "0000 12 34 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
        QTest::newRow("last daily byte") << 63 << QByteArray("\xff") << "dm" << 4
                                         << "0030 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF";
        QTest::newRow("hourly block: hourlyDump under Flash #0")
            << 64 << QByteArray("\xab\x0c") << "dm1" << 1
            << "0000 AB 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
        QTest::newRow("hourly byte 0x1F") << 64 + 0x1f << QByteArray("\x5a") << "dm1" << 2
                                          << "0010 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 5A";
    }
    void memosFollowTheDumpBytes() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, memo);
        QFETCH(int, line);
        QFETCH(QString, text);
        MemoryDumpWindow form;
        // Value-initialised to zeros, so only the bytes written below differ from zeroLines().
        DumpBytes dump{};
        for (int i = 0; i < bytes.size(); ++i)
            dump[std::size_t(offset + i)] = std::uint8_t(bytes[i]);
        form.setDumpBytes(dump);
        // The bytes set must come back unchanged from dumpBytes().
        QCOMPARE(form.dumpBytes(), dump);

        // The memo column picks the memo that must change. The other memo must still show zeros,
        // so each 64-byte block feeds only its own memo.
        const auto* changed = test::child<QPlainTextEdit>(&form, memo == "dm" ? "dm" : "dm1");
        const auto* other = test::child<QPlainTextEdit>(&form, memo == "dm" ? "dm1" : "dm");
        QStringList expected = zeroLines();
        // Only the one line named by the row differs from the all-zero text.
        expected[line] = text;
        QCOMPARE(linesOf(changed), expected);
        QCOMPARE(linesOf(other), zeroLines());
    }

    // The window must ignore a close request that comes from outside the program.
    void dumpWindowStaysWhenTheWindowManagerClosesIt() {
        MemoryDumpWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // What a click on a close button that the window manager drew anyway delivers.
        QCloseEvent close;
        // Marking the event spontaneous makes it look as if it came from the window system rather
        // than from a call to close().
        QSpontaneKeyEvent::setSpontaneous(&close);
        // notify() delivers the event at once, so the window's visibility can be checked on the
        // next line without running the event loop.
        qApp->notify(&form, &close);
        QVERIFY(form.isVisible());
    }

    void sortingNotice() {
        SortingNotice notice;
        const QLabel* text = test::child<QLabel>(&notice, "lbl");
        QCOMPARE(text->text(), QStringLiteral("Производится сортировка данных."));
        QCOMPARE(text->geometry(), QRect(8, 16, 257, 17));
        QVERIFY(text->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(notice.size(), QSize(273, 47));
        QVERIFY(notice.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // grab() renders the notice into a pixmap. The test expects a black one-pixel frame: all
        // four corners, the middle of the top edge (136 is 273 / 2 rounded down) and the middle of
        // the left edge (23 is 47 / 2 rounded down). A pixel inside the frame must not be black.
        const QImage image = notice.grab().toImage();
        for (const QPoint corner : {QPoint(0, 0), QPoint(272, 0), QPoint(0, 46), QPoint(272, 46),
                                    QPoint(136, 0), QPoint(0, 23)})
            QVERIFY2(image.pixelColor(corner) == Qt::black,
                     qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        QVERIFY(image.pixelColor(QPoint(4, 4)) != Qt::black);
    }
};

QTEST_MAIN(ServiceWindowsTest)
#include "test_service_windows.moc"
