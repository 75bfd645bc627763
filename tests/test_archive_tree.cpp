/*
 * Builds folders of data files and checks how the archive tree groups them under meters, which
 * entries it leaves out, and what adding, deleting and copying a file do. Fixtures are written
 * with encodeDataFile and read back with scanArchiveTree, then flattened by treeLines so each test
 * compares one list of strings. The user-facing texts of the file operations are checked as
 * constants.
 */
#include <cmath>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "storage/archive_tree.h"
#include "storage/data_file.h"
#include "storage/tree_operations.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The tree as the command line prints it: meter lines, file lines indented by two blanks.
QStringList treeLines(const ArchiveTree& tree) {
    QStringList lines;
    for (const TreeMeterNode& meter : tree.meters()) {
        lines << meter.text;
        for (const TreeFileNode& file : meter.files)
            lines << "  " + file.text + "\t" + file.fileName;
    }
    return lines;
}

QByteArray dataFile(int meter, int kind, const QDateTime& readTime) {
    // One record is enough: the tree shows the header's meter, kind and read time.
    return encodeDataFile(sampleHeader(meter, kind, readTime), sampleRecords(1));
}

QDateTime at(int day, int hour, int minute, int second) {
    // Every fixture date falls in March 2007; only the day and time vary.
    return QDateTime(QDate(2007, 3, day), QTime(hour, minute, second));
}

// Two meters with daily, hourly and card files, one read at midnight, and entries that are no
// data files. Written in an order other than the names' so the listing order shows.
void makeFixture(const QString& folder) {
    const QDir dir(folder);
    QVERIFY(writeBytes(dir.filePath("c-77-hourly.kvd"), dataFile(77, 5, at(6, 0, 0, 0))));
    QVERIFY(writeBytes(dir.filePath("b-1234-card.kvd"), dataFile(1234, 7, at(7, 9, 5, 1))));
    QVERIFY(writeBytes(dir.filePath("a-1234-daily.kvd"), dataFile(1234, 0, at(5, 14, 7, 33))));
    QVERIFY(writeBytes(dir.filePath("d-1234-interval.kvd"), dataFile(1234, 2, at(8, 0, 0, 1))));
    QVERIFY(writeBytes(dir.filePath("e-77-last-month.kvd"), dataFile(77, 3, at(9, 23, 59, 59))));
    // Entries the scan must skip: a data file cut to 111 bytes, a folder with the data extension,
    // a whole data file under another extension, and a 1400-byte file of zeros.
    QVERIFY(writeBytes(dir.filePath("aa-short.kvd"), dataFile(5, 0, at(1, 1, 1, 1)).left(111)));
    QVERIFY(dir.mkdir("ab-folder.kvd"));
    QVERIFY(writeBytes(dir.filePath("ac-other.txt"), dataFile(5, 0, at(1, 1, 1, 1))));
    QVERIFY(writeBytes(dir.filePath("1234.info"), QByteArray(1400, '\0')));
}

// Kinds 0 and 2 get one letter, kinds 3, 5 and 7 another. The date is followed by the time with an
// unpadded hour; the time is left out for a read at exactly midnight, while 0:00:01 still shows
// it.
const QStringList kFixtureTree = {
    "1234",
    "  С 05.03.2007 14:07:33\ta-1234-daily.kvd",
    "  Ч 07.03.2007 9:05:01\tb-1234-card.kvd",
    "  С 08.03.2007 0:00:01\td-1234-interval.kvd",
    "77",
    "  Ч 06.03.2007\tc-77-hourly.kvd",
    "  Ч 09.03.2007 23:59:59\te-77-last-month.kvd",
};

} // namespace

class ArchiveTreeTest : public QObject {
    Q_OBJECT
private slots:
    void fixtureFolder() {
        QTemporaryDir dir;
        makeFixture(dir.path());
        QCOMPARE(treeLines(scanArchiveTree(dir.path())), kFixtureTree);
    }

    void emptyAndMissingFolders() {
        QTemporaryDir dir;
        QVERIFY(scanArchiveTree(dir.path()).isEmpty());
        QVERIFY(scanArchiveTree(dir.filePath("missing")).isEmpty());
    }

    void readTimeThatIsNoDate() {
        MeterHeader h = sampleHeader(5, 0);
        h.readTime = NAN;
        // A NaN and a far out-of-range read time both fall back to the same date, with no time.
        QCOMPARE(fileNodeText(h), QStringLiteral("С 30.12.1899"));
        h.readTime = 1e300;
        QCOMPARE(fileNodeText(h), QStringLiteral("С 30.12.1899"));
    }

    void addOneFile() {
        QTemporaryDir dir;
        makeFixture(dir.path());
        ArchiveTree tree = scanArchiveTree(dir.path());
        QVERIFY(writeBytes(dir.filePath("z.kvd"), dataFile(1234, 0, at(5, 14, 7, 33))));
        QVERIFY(writeBytes(dir.filePath("y.kvd"), dataFile(9, 6, at(10, 8, 0, 0))));
        // An added file goes at the end of its meter's list even when another file has the same
        // text, and a new meter goes after the existing ones. Files the scan would skip are
        // refused, and the tree is left as it was.
        QVERIFY(addDataFile(tree, dir.path(), "z.kvd"));
        QVERIFY(addDataFile(tree, dir.path(), "y.kvd"));
        QVERIFY(!addDataFile(tree, dir.path(), "aa-short.kvd"));
        QVERIFY(!addDataFile(tree, dir.path(), "ab-folder.kvd"));
        QStringList expected = kFixtureTree;
        // Same meter and second as another file: a second node with the same text.
        expected.insert(4, "  С 05.03.2007 14:07:33\tz.kvd");
        expected << "9"
                 << "  Ч 10.03.2007 8:00:00\ty.kvd";
        QCOMPARE(treeLines(tree), expected);
    }

    void deleteTakesOnlyTheDataFile() {
        QTemporaryDir dir;
        makeFixture(dir.path());
        // A file with the same name but another extension must survive the delete.
        QVERIFY(writeBytes(dir.filePath("a-1234-daily.BAK"), "old"));
        QVERIFY(deleteDataFile(dir.path(), "a-1234-daily.kvd"));
        QVERIFY(!QFileInfo::exists(dir.filePath("a-1234-daily.kvd")));
        QVERIFY(QFileInfo::exists(dir.filePath("a-1234-daily.BAK")));
        QVERIFY(QFileInfo::exists(dir.filePath("1234.info")));
        // A second delete of the same file fails, and a folder named like a data file is refused
        // and stays.
        QVERIFY(!deleteDataFile(dir.path(), "a-1234-daily.kvd"));
        QVERIFY(!deleteDataFile(dir.path(), "ab-folder.kvd"));
        QVERIFY(QFileInfo(dir.filePath("ab-folder.kvd")).isDir());
        QCOMPARE(kDeleteQuestion,
                 QStringLiteral("Действительно желаете удалить\nвыбранную запись"));
        QCOMPARE(kDeleteQuestionCaption, QStringLiteral("Удалить?"));
        QCOMPARE(kDeleteFailedMessage, QStringLiteral("Невозможно удалить запись!"));
        QCOMPARE(kRecordErrorCaption, QStringLiteral("Ошибка!"));
    }

    void copyReplacesTheTargetFile() {
        QTemporaryDir dir;
        QTemporaryDir removable;
        makeFixture(dir.path());
        const QString copy = QDir(removable.path()).filePath("a-1234-daily.kvd");
        // A stale copy already in the target folder is overwritten with the source's bytes.
        QVERIFY(writeBytes(copy, "an older copy"));
        QVERIFY(copyDataFile(dir.path(), "a-1234-daily.kvd", removable.path()));
        QCOMPARE(readBytes(copy), readBytes(dir.filePath("a-1234-daily.kvd")));
        // Copying fails for a missing source, for a folder, and for a target folder that does not
        // exist.
        QVERIFY(!copyDataFile(dir.path(), "missing.kvd", removable.path()));
        QVERIFY(!copyDataFile(dir.path(), "ab-folder.kvd", removable.path()));
        QVERIFY(!copyDataFile(dir.path(), "a-1234-daily.kvd", removable.filePath("missing")));
        QCOMPARE(kCopyDoneMessage, QStringLiteral("Запись скопирована на диск A:"));
        QCOMPARE(kCopyDoneCaption, QStringLiteral("Удачно!"));
        QCOMPARE(kCopyFailedMessage, QStringLiteral("Невозможно скопировать запись!"));
    }
};

QTEST_GUILESS_MAIN(ArchiveTreeTest)
#include "test_archive_tree.moc"
