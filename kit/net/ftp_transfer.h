#pragma once
// One file sent to or fetched from an FTP server through libcurl. The transfer runs on a thread of
// its own, so the screen never waits for the network; its progress and its end are told on the
// main thread, posted through the kit clock (kit::clock().postToMain), never from inside the call
// that started it.
//
// How to use:
//     auto send = kit::net::FtpTransfer::upload(url, {user, password}, kit::net::FtpSecurity::ExplicitTls, file);
//     send->setProgressHandler([](qint64 sent, qint64 total) { ... });
//     send->start([](const kit::net::FtpResult& r) { if (!r.ok()) kit::log(r.detail); });
//
// The address names the remote file, its path percent-encoded ("ftp://host/dir/a%20b.pdf"); the
// login travels separately and is never put into the address or the log. Data moves in chunks of
// 32768 bytes. A transfer gives up after 60 s without a connection, an answer of the server or a
// byte moved; those waits belong to the transfer library, like the network itself, and do not go
// through the kit clock.
//
// libcurl is opened when the first transfer runs (curl_library.h), on that transfer's thread; when it
// cannot be, every transfer fails with FtpError::Open and says so in its detail.
//
// Threading: main thread only.

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <filesystem>
#include <functional>
#include <memory>

namespace kit::net {

enum class FtpSecurity {
    Plain,       // no encryption at all: only for servers on this computer (the caller decides)
    ExplicitTls, // ftp:// upgraded with "AUTH TLS" before the login; fails when the server cannot
    ImplicitTls, // ftps://: encrypted from the first byte
};

struct FtpLogin {
    QString user;
    QString password;
};

enum class FtpError {
    None,
    BadAddress,   // not an ftp:// or ftps:// address with a host and a file name
    Open,         // no connection, no encryption, login refused, the server refused the file, or the
                  // transfer library could not be loaded
    FileRead,     // the local file to send could not be opened or read
    FileWrite,    // the local file to receive into could not be created or written
    NetworkWrite, // sending to the server failed part-way
    NetworkRead,  // receiving from the server failed part-way, or ended before the whole file
};

struct FtpResult {
    FtpError error = FtpError::None;
    // What went wrong, for the log: the transfer library's words, never the login.
    QString detail;
    // Bytes moved over the network.
    qint64 bytes = 0;

    bool ok() const { return error == FtpError::None; }
};

class FtpTransfer {
public:
    using ProgressHandler = std::function<void(qint64 bytes, qint64 total)>; // total -1: unknown
    using DoneHandler = std::function<void(const FtpResult&)>;

    // Sends the file source to destination, replacing a remote file of that name.
    static std::unique_ptr<FtpTransfer> upload(const QUrl& destination, FtpLogin login, FtpSecurity security,
                                               std::filesystem::path source);
    // Fetches source into the file destination, created or emptied first. When the transfer fails,
    // whatever arrived stays in destination: the caller decides what to do with a partial file.
    static std::unique_ptr<FtpTransfer> download(const QUrl& source, FtpLogin login, FtpSecurity security,
                                                 std::filesystem::path destination);

    // Stops a transfer still running at once (its connections are cut, not waited for); no handler
    // runs afterwards.
    ~FtpTransfer();
    FtpTransfer(const FtpTransfer&) = delete;
    FtpTransfer& operator=(const FtpTransfer&) = delete;

    // Told as bytes move (at most one report waits to be delivered at a time).
    void setProgressHandler(ProgressHandler handler);
    // Starts the transfer; done runs once at its end, after a last progress report. Once only.
    void start(DoneHandler done);
    bool isRunning() const;

    class Driver;

private:
    FtpTransfer();
    static std::unique_ptr<FtpTransfer> make(bool upload, const QUrl& url, FtpLogin login, FtpSecurity security,
                                             std::filesystem::path file);
    std::unique_ptr<Driver> driver_;
};

// Tests only: transfers from now on use the library of that file name (loaded at once) in place of
// libcurl; an empty name goes back to libcurl.
void setCurlLibraryNameForTests(const QString& name);

} // namespace kit::net
