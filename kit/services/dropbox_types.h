#pragma once
// What the Dropbox session and its request clients hand to the screens: the metadata of an entry
// of the application's Dropbox folder, the error of a call that failed, and the checks every
// value from the service goes through before it is used.
//
// Paths are Dropbox paths inside the application's folder: "/" is the folder itself, "/a.pdf" a
// file in it. Names of entries come from the service, so a name is offered to the screens only
// when it is one plain file name (isPlainFileName): it may then be joined to a local folder
// without leaving it.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace kit::services {

struct DropboxMetadata {
    bool isDirectory = false;
    QString path;      // as Dropbox shows it, "/" for the application's folder
    QString filename;  // the last part of the path, "" for the application's folder
    QString rev;       // a file's revision identifier; "" for folders
    qint64 totalBytes = 0;
    QDateTime lastModifiedDate; // UTC; invalid for folders
    // A listed folder's entries, in the order the service gave them (files and folders directly in
    // it; entries whose name is not a plain file name are left out).
    std::vector<DropboxMetadata> contents;
};

struct DropboxError {
    enum class Kind {
        NotLinked,    // no account is linked, or the session is not configured
        Unauthorized, // Dropbox refused the link (revoked by the user); the session dropped it
        Network,      // no answer: no connection, refused, timed out
        NotFound,     // no such file or folder
        Conflict,     // the path holds something else (a folder where a file was asked, ...)
        InvalidPath,  // a path or file name that cannot be sent
        RateLimited,  // too many calls: try again later
        Service,      // any other refusal or failure of the service
        BadReply,     // an answer that cannot be understood, or a download cut short
        LocalFile,    // the local file could not be read or written
    };

    Kind kind = Kind::Service;
    int httpStatus = 0; // 0 when there was no answer
    QString summary;    // the service's own short description ("path/not_found/..."), if any
    QString path;       // the Dropbox path of the call

    // One line for the log: the kind, the status and the service's summary; never a token, and no
    // file or path names (they are the user's).
    QString description() const;
};

// Whether name is one plain file name: not empty, not "." or "..", no "/", "\\", NUL or other
// control character, and at most 255 bytes in UTF-8.
bool isPlainFileName(const QString& name);

// The form the service takes a path in: "" for the application's folder ("/"), the path itself
// otherwise. Returns false (leaving *out alone) for a path that does not start with "/", holds an
// empty, "." or ".." part or a control character.
bool dropboxApiPath(const QString& path, QString* out);

// Whether a and b name one entry. Dropbox compares paths without regard to case, and reports a
// file under the case of the name it already had.
bool sameDropboxPath(const QString& a, const QString& b);

// Compact JSON of args for the "Dropbox-API-Arg" header: header values are ASCII, so every
// character outside printable ASCII is written as a \uXXXX escape.
QByteArray dropboxApiArg(const QJsonObject& args);

} // namespace kit::services
