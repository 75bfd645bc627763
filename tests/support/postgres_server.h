// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kelvo::test {

// A PostgreSQL server of a test's own: a fresh cluster in a temporary folder that listens on
// a Unix socket in that folder and on no TCP port, with one database. It is stopped, and its
// folder removed, with the object; no test reaches a server it did not start.
//
// The server refuses to run as root: as root (CI), the cluster belongs to the user "postgres"
// and its tools run as that user.
class PostgresServer {
public:
    static constexpr char kUser[] = "kelvo";
    static constexpr char kDatabase[] = "kelvo_test";

    PostgresServer() : folder_(QDir::tempPath() + QStringLiteral("/kelvo-pg-XXXXXX")) {}
    // The server another process started and keeps (the one of a whole test run), listening in
    // `socketFolder`: this object neither starts nor stops it.
    explicit PostgresServer(const QString& socketFolder) : runningAt_(socketFolder) {}
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    ~PostgresServer() { stop(); }

    // Creates the cluster, starts the server and creates the database; false with what went
    // wrong.
    bool start(QString& error) {
        if (!runningAt_.isEmpty())
            return true;
        if (!folder_.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        if (::geteuid() == 0 && !handOverToPostgres(error))
            return false;
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QLatin1String(kUser),
                  QStringLiteral("--auth=trust"), QStringLiteral("--no-sync"),
                  QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C")},
                 error))
            return false;
        if (!startServer(error))
            return false;
        return run(QStringLiteral("createdb"),
                   {QStringLiteral("-h"), socketFolder(), QStringLiteral("-U"),
                    QLatin1String(kUser), QLatin1String(kDatabase)},
                   error);
    }

    // Another empty database on the same server, for a test case of its own.
    bool createDatabase(const QString& name, QString& error) const {
        return run(QStringLiteral("createdb"),
                   {QStringLiteral("-h"), socketFolder(), QStringLiteral("-U"),
                    QLatin1String(kUser), name},
                   error);
    }

    // Where the server's socket is: the host of a connection.
    QString socketFolder() const { return runningAt_.isEmpty() ? folder_.path() : runningAt_; }
    // The database as a connection URI in the libpq form.
    QString uri(const QString& database = QLatin1String(kDatabase)) const {
        return QStringLiteral("postgresql://%1@/%2?host=%3")
            .arg(QLatin1String(kUser), database, socketFolder());
    }
    QString log() const {
        QFile file(folder_.filePath(QStringLiteral("server.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Starts a server that stop() ended, with its databases as they were.
    bool startServer(QString& error) {
        // No TCP at all, the socket in the test's folder, and no fsync: the cluster is thrown
        // away with the test.
        const QString options =
            QStringLiteral("-c listen_addresses='' -k %1 -F").arg(socketFolder());
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"),
                  folder_.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options,
                  QStringLiteral("-w"), QStringLiteral("start")},
                 error))
            return false;
        started_ = true;
        return true;
    }

    void stop() {
        if (!started_)
            return;
        started_ = false;
        QString ignored;
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"), QStringLiteral("fast"),
             QStringLiteral("-w"), QStringLiteral("stop")},
            ignored);
    }

private:
    QString dataFolder() const { return folder_.filePath(QStringLiteral("data")); }

    // Debian keeps the server's programs out of PATH, in the folder of their version.
    static QString program(const QString& name) {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        for (const QString& version :
             versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
            const QString path = versions.filePath(version + QStringLiteral("/bin/") + name);
            if (QFileInfo(path).isExecutable())
                return path;
        }
        return name;
    }

    bool handOverToPostgres(QString& error) {
        const passwd* postgres = ::getpwnam("postgres");
        if (!postgres || ::chown(QFile::encodeName(folder_.path()).constData(), postgres->pw_uid,
                                 postgres->pw_gid) != 0) {
            error = QStringLiteral("no user postgres to run the server as");
            return false;
        }
        asPostgres_ = true;
        return true;
    }

    bool run(const QString& name, const QStringList& arguments, QString& error) const {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (asPostgres_)
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                      QStringLiteral("--"), program(name)} +
                              arguments);
        else
            process.start(program(name), arguments);
        // initdb and the start take seconds on a slow machine; the limit only stops a hang.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            error = name + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()) +
                    process.errorString();
            return false;
        }
        return true;
    }

    QTemporaryDir folder_;
    QString runningAt_;
    bool asPostgres_ = false;
    bool started_ = false;
};

} // namespace kelvo::test
