#pragma once
// One running application per user and settings folder. A second start hands its message (the URLs
// it was given) over a local socket to the running one; the running one's receiver says whether it
// took the message, and the second start learns that answer (so it can tell its user when its
// files were not taken). Only the same user can reach the socket, a message is one line of at most
// 64 KiB, and anything longer is dropped.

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

    QString serverName() const { return name_; }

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
    // Becomes the running instance; false when the socket could not be made.
    bool listen();

private:
    QString name_;
    QLocalServer* server_ = nullptr;
    Receiver receiver_;
};

} // namespace kit::ui
