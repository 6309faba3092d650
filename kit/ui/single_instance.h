#pragma once
// One running application per user and settings folder. A second start hands its message (the URL
// it was given) over a local socket to the running one and ends; the running one gets the message
// as messageReceived. Only the same user can reach the socket, a message is one line of at most
// 64 KiB, and anything longer is dropped.

#include <QByteArray>
#include <QObject>
#include <QString>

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

    // Hands message to a running instance; true when it took it (this process should then end).
    bool handToRunningInstance(const QByteArray& message, int timeoutMs = 3000);
    // Becomes the running instance; false when the socket could not be made.
    bool listen();

signals:
    void messageReceived(const QByteArray& message);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace kit::ui
