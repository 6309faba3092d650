#include "kit/ui/single_instance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace kit::ui {

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    name_ = QStringLiteral("inkwright-%1").arg(QString::fromLatin1(hash));
}

SingleInstance::~SingleInstance() = default;

SingleInstance::HandOver SingleInstance::handToRunningInstance(const QByteArray& message, int timeoutMs)
{
    if (message.size() > kMaxMessage || message.contains('\n'))
        return HandOver::NoAnswer;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return HandOver::NoAnswer;
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOver::NoAnswer;
    // The running instance answers once it has the whole line and has acted on it.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return HandOver::NoAnswer;
    }
    const QByteArray answer = socket.readLine().trimmed();
    if (answer == "ok")
        return HandOver::Taken;
    return answer == "refused" ? HandOver::Refused : HandOver::NoAnswer;
}

bool SingleInstance::listen()
{
    if (server_)
        return true;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // A socket left by an instance that ended without cleaning up: nobody answered on it
        // (handToRunningInstance failed), so it can go.
        QLocalServer::removeServer(name_);
        if (!server->listen(name_)) {
            delete server;
            return false;
        }
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kMaxMessage)
                        socket->abort();
                    return;
                }
                QByteArray line = socket->readLine(kMaxMessage + 2);
                if (line.endsWith('\n'))
                    line.chop(1);
                // The answer waits for the receiver: "ok" means the message was taken, not merely
                // read. The receiver may show a window or an alert, so the socket is guarded.
                const QPointer<QLocalSocket> guarded(socket);
                const bool taken = !receiver_ || receiver_(line);
                if (!guarded)
                    return;
                guarded->write(taken ? "ok\n" : "refused\n");
                guarded->flush();
                guarded->disconnectFromServer();
            });
        }
    });
    return true;
}

} // namespace kit::ui
