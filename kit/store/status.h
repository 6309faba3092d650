#pragma once
// The one error discipline of the store: every operation that can fail reports a Status. A Status is
// a small value (a code, a message for the log, and the files to blame when the cause lies in
// particular files); Ok is the default.

#include <QString>
#include <QStringList>

namespace kit::store {

struct Status {
    enum class Code {
        Ok,
        NotOpen,          // the store (or context) is closed
        UnknownEntity,    // the model has no such entity
        UnknownAttribute, // the entity has no such attribute, or it cannot be used that way
        InvalidPredicate, // the predicate text could not be parsed, or its arguments do not fit
        Busy,             // another connection held the file for longer than the busy timeout
        Io,               // the file could not be read or written (the disk reported an error)
        ReadOnly,         // the file or its folder may not be written (permissions, a read-only disk)
        Full,             // the disk (or a quota) is full
        Corrupt,          // the file is damaged, or is not a database at all
        NotAStore,        // the file is a sound database of another program
        NotAFile,         // the path names a folder, a pipe or a device, not a regular file
        Invalid,          // a caller error that is none of the above (bad path, wrong thread...)
        Error,            // any other failure of the database engine
    };

    Code code = Code::Ok;
    QString message;
    // The files that keep the operation from going through, when the cause lies in them (the
    // journal files another user's run left beside the store, say); empty otherwise.
    QStringList files;

    bool ok() const { return code == Code::Ok; }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    static Status failure(Code code, QString message, QStringList files = {})
    {
        return {code, std::move(message), std::move(files)};
    }
};

// "Io: disk I/O error (while saving)" and the like, for logs.
QString describe(const Status& status);

} // namespace kit::store
