/*
 * Checks the 1251 code page conversion and the 1400-byte device description image.
 * setDescriptionTexts fits an address and an owner into their slots and reports cuts and
 * replacements in a DescriptionFit, and descriptionFitWarning turns that report into text.
 * writeDescription and readDescription move the image to and from a file named by
 * descriptionFileName. descriptionAddress and descriptionOwner read the slots back as text.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "common/cp1251.h"
#include "messages/status_messages.h"
#include "storage/device_description.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The address slot holds 199 characters and ends in the zero at index 199; the owner slot starts
// here and holds 1199 characters, ending in the zero at index 1399.
constexpr int kSize = 1400;
constexpr int kOwnerAt = 200;

} // namespace

class DeviceDescriptionTest : public QObject {
    Q_OBJECT
private slots:
    // Every byte except zero survives the trip from 1251 to Unicode and back with nothing
    // replaced. The sample letters and signs must map to exactly the listed bytes, and an
    // unassigned byte still reads as a character of its own.
    void codePage1251() {
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all.append(char(b));
        const Cp1251Text back = toCp1251(fromCp1251(all));
        QCOMPARE(back.bytes, all);
        QVERIFY(!back.replaced);
        QCOMPARE(toCp1251(u"АяЁё№€").bytes, QByteArray("\xC0\xFF\xA8\xB8\xB9\x88"));
        QCOMPARE(fromCp1251("\x98"), QString(QChar(0x0098))); // undefined in 1251
    }

    // Each character with no 1251 form becomes one '?' and sets replaced. A surrogate pair counts
    // as one character, and the zero character and a lone surrogate are replaced too.
    void unmappedCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CJK") << QStringLiteral("a漢b") << QByteArray("a?b");
        QTest::newRow("surrogate pair is one character")
            << QStringLiteral("x😀y") << QByteArray("x?y");
        QTest::newRow("zero character") << QString(QChar(0)) << QByteArray("?");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void unmappedCharacters() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const Cp1251Text encoded = toCp1251(text);
        QCOMPARE(encoded.bytes, bytes);
        QVERIFY(encoded.replaced);
    }

    void savedAndReadBack() {
        QTemporaryDir dir;
        // descriptionFileName adds ".info" to the meter number.
        const QString path = dir.filePath(descriptionFileName("1234"));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("1234.info"));
        DeviceDescription d;
        const DescriptionFit fit =
            setDescriptionTexts(d, QStringLiteral("г. Минск, ул. Ленина, 1 — кв. №5"),
                                QStringLiteral("ЖЭС-3, Иванов И.И."));
        // All three flags are false, since the long dash and № have 1251 forms and the texts fit,
        // and in that case the warning is empty.
        QVERIFY(!fit.address.cut && !fit.address.replaced && !fit.owner.cut);
        QVERIFY(descriptionFitWarning(fit).isEmpty());
        QVERIFY(writeDescription(path, d).ok());
        const QByteArray file = readBytes(path);
        // The file always holds the whole image in 1251 bytes, with the address from offset 0 and
        // the owner from kOwnerAt.
        QCOMPARE(file.size(), kSize);
        QVERIFY(file.startsWith("\xE3. \xCC\xE8\xED\xF1\xEA"));
        QCOMPARE(file.mid(kOwnerAt, 4), QByteArray("\xC6\xDD\xD1-"));

        // Texts already in other are replaced by what the file holds.
        DeviceDescription other;
        setDescriptionTexts(other, QStringLiteral("чужой адрес"), QStringLiteral("чужой"));
        QVERIFY(readDescription(path, other));
        QCOMPARE(descriptionAddress(other), QStringLiteral("г. Минск, ул. Ленина, 1 — кв. №5"));
        QCOMPARE(descriptionOwner(other), QStringLiteral("ЖЭС-3, Иванов И.И."));
    }

    void textsAreFittedToTheirSlots_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("savedAddress");
        QTest::addColumn<QString>("savedOwner");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("replaced");
        // 199 and 1199 letters fill the slots exactly, and any letters past that are dropped and
        // set cut. In "replaced part cut off" the unmappable character lies past the end, so it is
        // cut before it can be replaced. Tabs, line breaks, CR LF pairs and U+2028 each become one
        // space.
        const QString a199(199, QChar(u'а')), o1199(1199, QChar(u'в'));
        QTest::newRow("exactly full") << a199 << o1199 << a199 << o1199 << false << false;
        QTest::newRow("too long") << a199 + "б" << o1199 + "гд" << a199 << o1199 << true << false;
        QTest::newRow("no 1251 form") << "ул. 漢"
                                      << "Ω"
                                      << "ул. ?"
                                      << "?" << false << true;
        QTest::newRow("replaced part cut off") << a199 + "漢"
                                               << "" << a199 << "" << true << false;
        QTest::newRow("single lines") << "a\tb\nc\r\nd"
                                      << "x\u2028y\rz"
                                      << "a b c d"
                                      << "x y z" << false << false;
    }
    void textsAreFittedToTheirSlots() {
        QFETCH(QString, address);
        QFETCH(QString, owner);
        QFETCH(QString, savedAddress);
        QFETCH(QString, savedOwner);
        QFETCH(bool, cut);
        QFETCH(bool, replaced);
        DeviceDescription d;
        // Filling the image with 0x55 first shows that setDescriptionTexts writes the zeros at 199
        // and 1399 itself instead of relying on a zeroed image.
        d.image.fill(0x55);
        const DescriptionFit fit = setDescriptionTexts(d, address, owner);
        QCOMPARE(descriptionAddress(d), savedAddress);
        QCOMPARE(descriptionOwner(d), savedOwner);
        QCOMPARE(fit.address.cut || fit.owner.cut, cut);
        QCOMPARE(fit.address.replaced || fit.owner.replaced, replaced);
        QCOMPARE(descriptionFitWarning(fit).isEmpty(), !cut && !replaced);
        QCOMPARE(d.image[199], std::uint8_t(0));
        QCOMPARE(d.image[kSize - 1], std::uint8_t(0));
    }

    void shortFileLeavesNoOtherText() {
        QTemporaryDir dir;
        const QString path = dir.filePath("77.info");
        // Bytes missing from a short file count as empty, so the longer address and the owner set
        // before the read leave nothing behind.
        QVERIFY(writeBytes(path, "\xC4\xEE\xEC 5")); // "Дом 5", no terminator, no owner
        DeviceDescription d;
        setDescriptionTexts(d, QStringLiteral("адрес прибора 1234, длиннее"),
                            QStringLiteral("владелец 1234"));
        QVERIFY(readDescription(path, d));
        QCOMPARE(descriptionAddress(d), QStringLiteral("Дом 5"));
        QCOMPARE(descriptionOwner(d), QString());
    }

    void slotWithoutTerminatorEndsAtTheSlot() {
        DeviceDescription d;
        // With no zero anywhere, each slot ends at its own length of 199 or 1199 characters.
        d.image.fill('x');
        QCOMPARE(descriptionAddress(d), QString(199, QChar(u'x')));
        QCOMPARE(descriptionOwner(d), QString(1199, QChar(u'x')));
    }

    void missingOrUnreadableFileKeepsTheDescription() {
        QTemporaryDir dir;
        // 4.info does not exist and 5.info is a folder, so both reads fail and keep the texts set
        // before. Writing over the folder fails with StorageFailed and gives a message.
        QVERIFY(QDir(dir.path()).mkdir("5.info"));
        DeviceDescription d;
        setDescriptionTexts(d, QStringLiteral("адрес"), QStringLiteral("владелец"));
        QVERIFY(!readDescription(dir.filePath("4.info"), d));
        QVERIFY(!readDescription(dir.filePath("5.info"), d));
        QCOMPARE(descriptionAddress(d), QStringLiteral("адрес"));
        const Status written = writeDescription(dir.filePath("5.info"), d);
        QCOMPARE(written.code(), StatusCode::StorageFailed);
        QVERIFY(!statusMessage(written).text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(DeviceDescriptionTest)
#include "test_device_description.moc"
