#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include "card/card_import.h"
#include "common/date_interval.h"
#include "common/status.h"
#include "database/archive_store.h"
#include "database/database_target.h"
#include "database/database_writer.h"
#include "link/port_backend.h"
#include "link/port_table.h"
#include "protocol/archive_record.h"
#include "protocol/archive_request.h"
#include "protocol/header_reader.h"
#include "protocol/meter_header.h"
#include "protocol/raw_blocks.h"
#include "storage/data_file.h"
#include "storage/data_folder.h"
#include "storage/device_description.h"

namespace kelvo {

class MeterLink;
class RequestRunner;

// One archive's whole work: the records, the header of its meter, the list of its hourly
// dates, whether it is kept in a file, the archive kind and the day shown, the port the
// requests go to with the worker that runs them, and the data folder it saves to and reads
// descriptions from. It carries the rules of taking over a reading, a fresh header, a card cell
// and a loaded file. The windows show it and ask the user; the command line and the tests use
// it without windows, several at once. Every change is announced.
class ArchiveSession : public QObject {
    Q_OBJECT
public:
    // Requests reach the meter through `backend`; a serial port when none is given.
    explicit ArchiveSession(DataFolder folder = {}, std::unique_ptr<PortBackend> backend = {},
                            QObject* parent = nullptr);
    ~ArchiveSession() override;

    const RecordList& records() const { return records_; }
    const MeterHeader& header() const { return header_; }
    // The blocks the records in memory were decoded from (a read, a card cell); empty for a
    // loaded file. A save puts them beside the data file.
    const RawBlockSet& rawBlocks() const { return rawBlocks_; }
    const QStringList& hourlyDates() const { return hourlyDates_; }
    bool dataSaved() const { return dataSaved_; }

    const QString& portName() const { return portName_; }
    void setPortName(const QString& portName);
    // What the port names stand for; each request resolves its port here when it starts.
    const PortTable& ports() const { return ports_; }
    void setPorts(const PortTable& ports) { ports_ = ports; }

    // The kind of archive the next read asks for and the table is laid out by (ArchiveKind;
    // -1 while none is chosen).
    int archiveKind() const { return archiveKind_; }
    void setArchiveKind(int kind);

    // The hourly day shown: an index into hourlyDates() (-1 with none) and its text.
    int dayIndex() const { return dayIndex_; }
    QString chosenDay() const { return hourlyDates_.value(dayIndex_); }
    // Shows day `index`; false (nothing changes) when there is no such day.
    bool chooseDay(int index);

    const DataFolder& dataFolder() const { return dataFolder_; }
    void setDataFolder(const DataFolder& folder);
    // The address and owner of the archive's meter, as its data folder holds them.
    DeviceDescription description() const;

    MeterLink& link() const { return *link_; }
    RequestRunner& runner() const { return *runner_; }
    bool requestRunning() const;

    // How a reading, a fresh header, a card cell or a file was taken over.
    enum class TakeOver {
        Nothing,     // nothing came: everything stays as it was
        Header,      // a header-only read: the header is the fresh one, the archive as it was
        Archive,     // the header, the records and (kinds 0 and 5) the hourly dates are new
        NeedsConsent // another meter's unsaved archive would go: ask, then try again
    };
    Q_ENUM(TakeOver)

    // ---- Taking results over (the requests below end here too). `consentToDrop` says the
    // user agreed to lose an unsaved archive of another meter. ----

    // A finished archive request of `kind`. Takes the records out of `reading` unless it
    // returns NeedsConsent, when `reading` stays whole for the second try.
    TakeOver takeReading(ArchiveReading& reading, int kind, bool consentToDrop = false);

    // A header-only read meets the archive in memory: the same meter's archive takes the
    // `refreshed` header (its own with the meter's new values); otherwise `replacement`
    // becomes the header of a read of `kind` at `readTime`, and another meter's archive goes.
    TakeOver takeFreshHeader(const MeterHeader& replacement, const MeterHeader& refreshed, int kind,
                             const QDateTime& readTime, bool consentToDrop = false);

    // The current readings request: the header blocks it brought, read at `readTime`.
    TakeOver takeHeaderBlocks(const HeaderBlocks& blocks, int kind, const QDateTime& readTime,
                              bool consentToDrop = false);

    // A loaded data file becomes the archive in memory, with its own kind; whether the archive
    // is saved stays as it was.
    TakeOver takeFile(StoredArchive archive, bool consentToDrop = false);

    // A cell read from the memory card becomes the archive, sorted, as kind 7 with its hourly
    // dates, or with `toDaily` one record per day as kind 0. A cell that holds no meter's
    // archive (cleared, never written) changes nothing.
    TakeOver importCardCell(const CellImage& cell, bool toDaily, const QDateTime& readTime,
                            bool consentToDrop = false);

    // Replaces the whole archive at once, as a test or a later import brings it.
    void replaceArchive(const MeterHeader& header, RecordList records,
                        const QStringList& hourlyDates, bool saved);

    // ---- Files of the data folder. ----

    // Writes the archive to `fileName` (relative to the data folder), keeping the old content
    // as its backup, and marks it saved. The database's write follows on its own writer and
    // ends in databaseWriteEnded(); the status is the file's.
    Status save(const QString& fileName);
    // Saves under the proposed name in the data folder (made when missing), never replacing a
    // file: the path taken, or why nothing was saved. The database as for save().
    Result<QString> saveAsNew();
    // Saves whose database write has not ended yet.
    int databaseWritesRunning() const { return databaseWritesRunning_; }
    // The name a save proposes: meter, read time, kind.
    QString proposedFileName() const;
    // Loads `fileName` (relative to the data folder) as takeFile() takes it over.
    Result<TakeOver> load(const QString& fileName, bool consentToDrop = false);

    // The archive has just been written to a file.
    void markSaved();

    // The database the saves also go to, as the program's start found it chosen.
    void setDatabaseChoice(const DatabaseChoice& choice) { databaseChoice_ = choice; }
    // The settings page's choice from now on (empty for the default, SQLite in the data
    // folder); the environment's still comes first.
    void setDatabaseSetting(const QString& setting) { databaseChoice_.setting = setting; }
    // How long a SQLite database locked by another program is waited for (0: as usual).
    void setDatabaseBusyWaitMs(int waitMs) { databaseBusyWaitMs_ = waitMs; }
    DatabaseTarget databaseTarget() const;
    // The writers its saves, and the windows' reads and imports of the database, queue on: the
    // session's own unless the program hands it the ones it shares.
    DatabaseWriters& databaseWriters() { return *writers_; }
    void setDatabaseWriters(DatabaseWriters* writers) {
        writers_ = writers ? writers : ownWriters_.get();
    }

    // ---- Requests to the meter, one at a time on the session's worker. Each returns false
    // (nothing starts) while another runs, and ends in requestFinished(). ----

    // What a request ended with. The take-over has happened unless it is NeedsConsent: then
    // the reading waits for takePending().
    struct RequestOutcome {
        enum class Kind { Archive, CurrentValues, Search };
        Kind kind = Kind::Archive;
        Status status;
        TakeOver taken = TakeOver::Nothing;
        DumpBytes dumpBytes{};
        bool archiveCame = false; // records came in: the table is built anew
        // A search: the port (1..4) the meter answered on, 0 for none, and the ports that
        // would not open, in the order they were tried.
        int foundPort = 0;
        QList<Status> unavailablePorts;
        // What the user is told beside the records (ArchiveReading::notes).
        QStringList notes;
    };

    // The archive of archiveKind() (`interval` for kind 2; kind 8 joins the data folder's
    // daily records of the meter); `onHeaderBlock` is told block 0 of
    // both memories as they arrive, on the worker's thread.
    bool startArchiveRead(const std::optional<DateInterval>& interval = {},
                          DumpSink onHeaderBlock = {});
    // The header alone, as the current readings of the meter.
    bool startCurrentValuesRead(DumpSink onHeaderBlock = {});
    // Tries `portNames` in turn; the port that answered becomes the session's port.
    bool startMeterSearch(const QStringList& portNames);
    // The user's answer to NeedsConsent: the waiting reading is taken over (true) or dropped.
    TakeOver takePending(bool consentToDrop);
    // The user's "Отмена".
    void cancelRequest();

signals:
    void headerChanged();
    void recordsChanged();
    void hourlyDatesChanged();
    void dataSavedChanged(bool saved);
    void portNameChanged(const QString& portName);
    void archiveKindChanged(int kind);
    void dayChanged(int index);
    void dataFolderChanged();
    // A save has written its data file; the database's write may still be running.
    void archiveSaved();
    // The database's write of a save has ended: Ok, or StorageFailed with "Архив сохранен в
    // файл, но не записан в базу: CAUSE" (the file stays on the folder's list for the next).
    void databaseWriteEnded(const kelvo::Status& status);
    // Records of a request are about to replace the archive (the table will be built anew).
    void archiveArriving();
    void requestFinished(const kelvo::ArchiveSession::RequestOutcome& outcome);

private:
    // Would replacing the archive in memory with one of meter `incoming` drop another meter's
    // unsaved archive?
    bool dropsUnsavedOtherMeter(const MeterHeader& incoming) const;
    void setHeader(const MeterHeader& header);
    void setRecords(RecordList records);
    void setHourlyDates(const QStringList& dates);
    void setDataSaved(bool saved);
    void finishArchiveRead(ArchiveReading reading, int kind);
    void finishCurrentValuesRead(const HeaderBlocks& blocks, int kind);
    Result<QString> keep(const QString& fileName);

    RecordList records_;
    RawBlockSet rawBlocks_;
    MeterHeader header_;
    QStringList hourlyDates_;
    bool dataSaved_ = true;
    QString portName_ = QStringLiteral("COM1");
    PortTable ports_;
    int archiveKind_ = -1;
    int dayIndex_ = -1;
    DataFolder dataFolder_;
    DatabaseChoice databaseChoice_;
    int databaseBusyWaitMs_ = 0;
    int databaseWritesRunning_ = 0;
    std::unique_ptr<DatabaseWriters> ownWriters_ = std::make_unique<DatabaseWriters>();
    DatabaseWriters* writers_ = ownWriters_.get();
    // Where the archive in memory came from, as the database records it.
    ReadSource source_ = ReadSource::Port;
    std::unique_ptr<MeterLink> link_;
    std::unique_ptr<RequestRunner> runner_;

    // A reading that waits for the user's answer, with what taking it over needs.
    struct PendingReading {
        ArchiveReading reading;
        HeaderBlocks blocks;
        bool headerOnly = false;
        int kind = 0;
        QDateTime readTime;
    };
    std::optional<PendingReading> pending_;
};

} // namespace kelvo
