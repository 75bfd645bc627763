#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include "card/card_import.h"
#include "protocol/archive_record.h"
#include "protocol/archive_request.h"
#include "protocol/header_reader.h"
#include "protocol/meter_header.h"
#include "storage/data_file.h"

namespace kelvo {

// The archive in memory: its records, the header of its meter, the list of its hourly dates,
// whether it is kept in a file, and the port the requests go to. It carries the rules of
// taking over a reading, a fresh header and a loaded file; the windows show it and ask it, the
// command line and the tests use it without windows. Every change is announced.
class ArchiveSession : public QObject {
    Q_OBJECT
public:
    explicit ArchiveSession(QObject* parent = nullptr);
    ~ArchiveSession() override;

    const RecordList& records() const { return records_; }
    const MeterHeader& header() const { return header_; }
    const QStringList& hourlyDates() const { return hourlyDates_; }
    bool dataSaved() const { return dataSaved_; }
    const QString& portName() const { return portName_; }
    void setPortName(const QString& portName);

    // How a reading or a fresh header was taken over.
    enum class TakeOver {
        Nothing,     // no header came: everything stays as it was
        Header,      // a header-only read: the header is the fresh one, the archive as it was
        Archive,     // the header, the records and (kinds 0 and 5) the hourly dates are new
        NeedsConsent // another meter's unsaved archive would go: ask, then try again
    };

    // A finished archive request of `kind`; `consentToDrop` says the user agreed to lose an
    // unsaved archive of another meter. Takes the records out of `reading`.
    TakeOver takeReading(ArchiveReading& reading, int kind, bool consentToDrop = false);

    // A header-only read meets the archive in memory: the same meter's archive takes the
    // `refreshed` header (its own with the meter's new values); otherwise `replacement`
    // becomes the header of a read of `kind` at `readTime`, and another meter's archive goes.
    TakeOver takeFreshHeader(const MeterHeader& replacement, const MeterHeader& refreshed, int kind,
                             const QDateTime& readTime, bool consentToDrop = false);

    // The current readings request: the header blocks it brought, read at `readTime`.
    TakeOver takeHeaderBlocks(const HeaderBlocks& blocks, int kind, const QDateTime& readTime,
                              bool consentToDrop = false);

    // A loaded data file becomes the archive in memory; whether it is saved stays as it was.
    void takeFile(StoredArchive archive);

    // The archive has just been written to a file.
    void markSaved();

    // A cell read from the memory card becomes the archive, sorted, as kind 7 with its hourly
    // dates, or with `toDaily` one record per day as kind 0. Returns the kind.
    int importCardCell(const CellImage& cell, bool toDaily, const QDateTime& readTime);

    // Replaces the whole archive at once, as a test or a later import brings it.
    void replaceArchive(const MeterHeader& header, RecordList records,
                        const QStringList& hourlyDates, bool saved);

signals:
    void headerChanged();
    void recordsChanged();
    void hourlyDatesChanged();
    void dataSavedChanged(bool saved);
    void portNameChanged(const QString& portName);

private:
    void setHeader(const MeterHeader& header);
    void setRecords(RecordList records);
    void setHourlyDates(const QStringList& dates);
    void setDataSaved(bool saved);

    RecordList records_;
    MeterHeader header_;
    QStringList hourlyDates_;
    bool dataSaved_ = true;
    QString portName_ = QStringLiteral("COM1");
};

} // namespace kelvo
