#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include <QString>

namespace kelvo {

// How an operation of the core ended: a request to the meter, one step of it, a card
// operation or a file. What it concerns and the system's own words travel with it as values;
// the sentence the user reads is made above the core (messages/status_messages.h), so the
// window and the command line say the same.
enum class StatusCode {
    Ok,
    PortUnavailable, // the port could not be opened or configured
    PortLost,        // the device went away while the port was open
    NoAnswer,        // the port is there, the meter did not answer as it should
    Cancelled,       // the user stopped the operation
    CardUnavailable, // no card reader could be activated
    CardFailed,      // a transfer on the card's bus failed
    StorageFailed,   // a file or folder could not be read or written
};

// What exactly went wrong, where the code alone does not say it.
enum class Problem : std::uint8_t {
    None,
    // A port that would not open.
    DeviceMissing,   // no such device, or no hardware behind its node
    AccessDenied,    // the user may not open it
    PortBusy,        // another program holds it
    RefusesSettings, // it opened but does not take the meter's line settings
    // A converter on the network that could not be reached or set up, or a line that broke.
    ConnectionRefused,
    HostNotFound,
    ConnectTimedOut,
    NetworkUnreachable,
    ConnectionClosed,
    NetworkFailed,
    NoRfc2217,   // the converter does not take the line's settings over the network
    DeviceGone,  // a device that went away while it was open
    LineFlooded, // the line kept sending past every bound: no exchange can get through it
    // A file or folder of the program's own (StorageFailed); the subject is its path.
    NothingToSave,
    FileNotWritten,
    NameTaken, // a new file's name was somebody's already: nothing was written
    AllNamesTaken,
    OldFileNotKept, // the place is the backup's path
    FileNotOpened,
    NotAnArchive,
    DataFolderNotMade,
    SettingsNotWritten,
    DescriptionNotWritten,
    DescriptionBusy,     // another program is changing it
    NotStoredInDatabase, // the file is kept; the cause is the database's failure, worded
    // A blocks file that is none (StorageFailed); the cause is the number it is about.
    BlocksTooShort,
    BlocksUnsigned,
    BlocksVersionUnknown,
    BlocksLengthWrong,
    BlocksTooLarge,
    // Reasons of the program's own, where no system call failed (a status's reason()).
    NotRegularFile, // a folder, a FIFO, a device or a socket where a file belongs
    FolderInTheWay, // a folder stands where the backup goes
    ControlCharactersInPath,
    FolderNotMade,
    FileBusy, // another program holds its lock
    // A card reader that could not be used (CardUnavailable) or a transfer that failed
    // (CardFailed); the subject is the port's device or the card folder's file.
    CardPortMissing,
    CardPortDenied,
    CardPortFailed, // the place is the driver's step that failed
    CardFolderMissing,
    CardFileNotOpened,
    CardFileWrongSize, // the cause is the size it has
    CardFileNotWritten,
    // The archive database (StorageFailed); the subject is its file or address.
    DatabaseNotOpened,
    DatabaseNewer,  // made by a newer program: the cause is its schema's version
    DatabaseFailed, // a statement or a transaction: the cause is the database's words
    BadDatabaseAddress,
    PasswordInAddress,
    NoStoredRecords,     // the subject is the meter's number
    StoredHeaderDamaged, // the subject is the meter's number
    // Reasons a database could not be used, where its driver said nothing.
    NoDatabaseDriver, // the place is the driver's name
    NoPostgresConnection,
    NoSqliteConnection,
    BadTableName,
    // What SQLite said, in words the user can act on.
    DatabaseBusy,
    DatabaseReadOnly,
    DatabaseDiskFull,
    DatabaseDiskFailed,
};

class Status {
public:
    Status() = default;
    // A failure that its area still words itself: `cause` is the sentence the user reads.
    Status(StatusCode code, QString cause = {}) : code_(code), cause_(std::move(cause)) {}
    Status(StatusCode code, Problem problem, QString subject, QString place = {},
           QString cause = {}, Problem reason = Problem::None)
        : code_(code), problem_(problem), subject_(std::move(subject)), place_(std::move(place)),
          cause_(std::move(cause)), reason_(reason) {}
    // A failure of the program's own files: `cause` is the system's words.
    static Status storage(Problem problem, QString subject, QString cause = {}) {
        return {StatusCode::StorageFailed, problem, std::move(subject), {}, std::move(cause)};
    }
    // The same failure told as a failure of another step (a settings file, not just a file).
    Status as(Problem problem) const {
        Status told = *this;
        told.problem_ = problem;
        return told;
    }
    // The same failure told as what it cost a larger step (NotStoredInDatabase): that step's
    // words come first, this failure's follow.
    Status within(Problem step) const {
        Status told = *this;
        told.step_ = step;
        return told;
    }
    Problem step() const { return step_; }

    StatusCode code() const { return code_; }
    bool ok() const { return code_ == StatusCode::Ok; }
    // Ended as asked or as the user stopped it: nothing to report.
    bool okOrCancelled() const { return ok() || code_ == StatusCode::Cancelled; }
    Problem problem() const { return problem_; }
    // What the status concerns, as the user named it: a port's name, a file's path.
    const QString& subject() const { return subject_; }
    // Where that is when the name does not say it: the device or address a port stands for.
    const QString& place() const { return place_; }
    // The system's own words for the failure (the file system's, the card driver's), or the
    // whole sentence of an area that words its failures itself.
    const QString& cause() const { return cause_; }
    // Why, where it is the program's own finding rather than the system's (NotRegularFile).
    Problem reason() const { return reason_; }

    bool operator==(StatusCode code) const { return code_ == code; }

private:
    StatusCode code_ = StatusCode::Ok;
    Problem problem_ = Problem::None;
    QString subject_;
    QString place_;
    QString cause_;
    Problem reason_ = Problem::None;
    Problem step_ = Problem::None;
};

// A value and how getting it ended; the value holds what came even when the status is a
// failure (a read that broke off keeps its records).
template <class T> struct Result {
    Status status;
    T value{};
    bool ok() const { return status.ok(); }
};

// How a result ended: a Status itself, or a value that carries one as its `status` (Result<T>,
// what a request to the meter brought back).
template <class T> const Status& statusOf(const T& result) {
    if constexpr (std::is_same_v<T, Status>)
        return result;
    else
        return result.status;
}

} // namespace kelvo
