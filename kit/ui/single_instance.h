#pragma once
// One running application per user and settings folder. A second start hands its message (the URLs
// it was given) over a local socket to the running one; the running one's receiver says whether it
// took the message, and the second start learns that answer (so it can tell its user when its
// files were not taken). A message is one line of at most 64 KiB, and anything longer is dropped.
//
// The socket lies in a folder of the user's own: the session's runtime folder ($XDG_RUNTIME_DIR)
// when it is a folder that only this user can enter, or else a folder in the temporary folder
// named with the user's id, made for this user alone. Nothing another user left (a run as root
// killed on the way out) can stand in its place, be taken for it or keep it from being made; a
// socket left there by one of our own runs that ended is replaced.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace kit::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessage = 64 * 1024;

    // key tells instances apart (the settings file, so that a test's home never reaches the user's
    // running application).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's path; empty when the user has no folder of their own to put it in.
    QString serverName() const { return name_; }
    // The folder of the user's own that sockets go in, made when missing: the runtime folder, or
    // "inkwright-UID" in the temporary folder. Empty when neither is a folder that belongs to this
    // user alone (one that someone else made or may enter is never used).
    static QString privateSocketFolder();

    enum class HandOver {
        Taken,    // the running instance took the message
        Refused,  // it answered, but could not take it
        NoAnswer, // none listens, or it did not answer in time
    };
    // Hands message to a running instance and waits for its answer.
    HandOver handToRunningInstance(const QByteArray& message, int timeoutMs = 3000);

    // What the running instance does with a message; returns whether it took it. Without one,
    // every message is taken.
    using Receiver = std::function<bool(const QByteArray& message)>;
    void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
    // Becomes the running instance; false when the socket could not be made, and listenError()
    // then says why, naming the socket.
    bool listen();
    QString listenError() const { return listenError_; }
    // Stops taking messages (the application is on its way out): a second start then waits for the
    // data folder to be free instead of handing its files to an instance that is ending.
    void close();

private:
    QString name_;
    QString listenError_;
    QLocalServer* server_ = nullptr;
    Receiver receiver_;
};

} // namespace kit::ui
