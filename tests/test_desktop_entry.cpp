// The set-up's desktop entry: a data file double-clicked in the file manager opens in the
// program, which keeps its data folder in the home folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class DesktopEntryTest : public QObject {
    Q_OBJECT
private slots:
    void entryOpensDataFilesFromTheHomeFolder() {
        QTemporaryDir dataHome;
        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        env.insert(QStringLiteral("HOME"), QStringLiteral("/home/техник"));
        env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral("/opt/kelvo build"));
        setup.setProcessEnvironment(env);
        setup.start(qEnvironmentVariable("KELVO_SOURCE_DIR") +
                        QStringLiteral("/scripts/install-desktop-entry"),
                    {});
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitCode(), 0);

        QFile entry(dataHome.filePath("applications/kelvo-archive.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(
            QStringLiteral("Exec=\"/opt/kelvo build/apps/kelvo-archive/kelvo-archive\" %f")));
        QVERIFY(lines.contains(QStringLiteral("Path=/home/техник")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=application/x-kelvo-archive;")));

        QVERIFY(QFile::exists(dataHome.filePath("mime/packages/kelvo-archive.xml")));
        QFile globs(dataHome.filePath("mime/globs2"));
        if (!globs.open(QIODevice::ReadOnly))
            QSKIP("update-mime-database is not installed");
        QVERIFY(globs.readAll().contains("application/x-kelvo-archive:*.kvd"));
    }

    // The installed entry starts the program from the PATH and names no folder: the program
    // itself goes to ~/KELDATA when the launcher's folder is / or not writable.
    void installedEntryHasNoStartFolder() {
        QFile entry(qEnvironmentVariable("KELVO_INSTALLED_ENTRY"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("Exec=kelvo-archive %f")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=application/x-kelvo-archive;")));
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith(QLatin1String("Path=")), qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "test_desktop_entry.moc"
