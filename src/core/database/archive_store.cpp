// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_store.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

#include "archive_database.h"
#include "protocol/variant.h"
#include "record_batch.h"
#include "storage/header_image.h"

namespace kelvo {
namespace {

// "file" is also returned for any value that matches no case.
QString sourceWord(ReadSource source) {
    switch (source) {
    case ReadSource::Port:
        return QStringLiteral("port");
    case ReadSource::Card:
        return QStringLiteral("card");
    case ReadSource::File:
        break;
    }
    return QStringLiteral("file");
}

} // namespace

struct ArchiveStore::Statements {
    explicit Statements(const QSqlDatabase& db) : findRead(db), upsertMeter(db), insertRead(db) {}

    // The && stops at the first prepare that fails, leaving the later statements unprepared.
    // failure() then reports the first statement that carries an error.
    bool prepare() {
        return findRead.prepare(QStringLiteral("SELECT id FROM reads WHERE sha256 = ?")) &&
               upsertMeter.prepare(QStringLiteral(
                   "INSERT INTO meters (number, variant, address, owner) VALUES (?, ?, ?, ?) "
                   "ON CONFLICT (number) DO UPDATE SET variant = excluded.variant, "
                   "address = excluded.address, owner = excluded.owner")) &&
               insertRead.prepare(QStringLiteral(
                   "INSERT INTO reads (meter, kind, read_time, source, file_name, header, "
                   "sha256) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    }

    // The statements are checked in prepare order, so the error of the failing prepare is the one
    // reported. With no error on any of them, the result is a failure with an empty cause.
    Status failure(const ArchiveDatabase& database) const {
        for (const QSqlQuery* query : {&findRead, &upsertMeter, &insertRead}) {
            if (query->lastError().isValid())
                return queryFailure(database, *query);
        }
        return database.failure({});
    }

    QSqlQuery findRead;
    QSqlQuery upsertMeter;
    QSqlQuery insertRead;
    bool prepared = false;
};

QString fileHash(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

ArchiveStore::ArchiveStore(ArchiveDatabase& database, RecordBatch* batch)
    : database_(database), batch_(batch),
      statements_(std::make_unique<Statements>(database.connection())) {
    // A constructor cannot return a Status, so the outcome is kept here and add reports it on
    // every call.
    statements_->prepared = statements_->prepare();
}

ArchiveStore::~ArchiveStore() = default;

Status ArchiveStore::add(const ArchiveToStore& archive, bool& added) {
    added = false;
    Statements& s = *statements_;
    if (!s.prepared)
        return s.failure(database_);
    // The SHA-256 of the file's bytes is the duplicate test. A file already imported is found by
    // its hash, and add returns Ok with `added` false without touching meters or reads.
    const QString hash = fileHash(archive.fileBytes);
    s.findRead.bindValue(0, hash);
    if (!s.findRead.exec())
        return queryFailure(database_, s.findRead);
    const bool known = s.findRead.next();
    // finish() releases the result set so the prepared statement can be executed again for the
    // next archive.
    s.findRead.finish();
    if (known)
        return {};
    const MeterHeader& header = archive.header;
    // The upsert overwrites variant, address and owner on each new read, so the meter's row holds
    // the description given with its latest new file.
    s.upsertMeter.bindValue(0, header.meterNumber);
    s.upsertMeter.bindValue(1, variantName(header.variant));
    s.upsertMeter.bindValue(2, archive.address);
    s.upsertMeter.bindValue(3, archive.owner);
    if (!s.upsertMeter.exec())
        return queryFailure(database_, s.upsertMeter);
    s.insertRead.bindValue(0, header.meterNumber);
    s.insertRead.bindValue(1, int(header.archiveKind));
    s.insertRead.bindValue(2, header.readTime);
    s.insertRead.bindValue(3, sourceWord(archive.source));
    s.insertRead.bindValue(4, archive.fileName);
    s.insertRead.bindValue(5, QString::fromLatin1(encodeHeaderImage(header).toHex()));
    s.insertRead.bindValue(6, hash);
    // RETURNING id puts the new read's key in the first row, and next() moves onto that row.
    if (!s.insertRead.exec() || !s.insertRead.next())
        return queryFailure(database_, s.insertRead);
    const qint64 readId = s.insertRead.value(0).toLongLong();
    s.insertRead.finish();
    // Given a batch, the records wait for the caller's flush. Without one, a one-archive batch is
    // flushed at once inside the same transaction.
    if (batch_) {
        batch_->add(archive, readId);
    } else {
        RecordBatch own;
        own.add(archive, readId);
        if (Status stored = own.flush(database_); !stored.ok())
            return stored;
    }
    added = true;
    return {};
}

} // namespace kelvo
