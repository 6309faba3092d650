#include "kit/ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/stat.h>
#include <unistd.h>

namespace kit::ui {

namespace {

// A folder (not a link to one) of this user's that no one else may enter.
bool isOwnPrivateFolder(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString temporarySocketFolder()
{
    return QDir::tempPath() + QStringLiteral("/inkwright-%1").arg(::geteuid());
}

} // namespace

QString SingleInstance::privateSocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isOwnPrivateFolder(runtime))
        return runtime;
    const QString own = temporarySocketFolder();
    // Made for this user alone, or there already: either way it is looked at before it is used.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isOwnPrivateFolder(own) ? own : QString();
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
{
    const QString folder = privateSocketFolder();
    if (folder.isEmpty())
        return;
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    name_ = folder + QStringLiteral("/inkwright-%1").arg(QString::fromLatin1(hash));
}

SingleInstance::~SingleInstance() = default;

SingleInstance::HandOver SingleInstance::handToRunningInstance(const QByteArray& message, int timeoutMs)
{
    if (name_.isEmpty() || message.size() > kMaxMessage || message.contains('\n'))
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
    listenError_.clear();
    if (name_.isEmpty()) {
        listenError_ = QStringLiteral("there is no folder of your own to put its socket in: %1 belongs to another "
                                      "user or can be entered by others")
                           .arg(temporarySocketFolder());
        return false;
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // Only this user's runs put anything in the folder, and the caller holds the data folder's
        // claim: a socket under the name was left by one of ours that ended, so it can go.
        QLocalServer::removeServer(name_);
        if (!server->listen(name_)) {
            // The server's own words say little when a file or folder stands in the socket's place.
            struct stat st = {};
            const bool foreign = ::lstat(QFile::encodeName(name_).constData(), &st) == 0 && !S_ISSOCK(st.st_mode);
            listenError_ = QStringLiteral("%1: %2").arg(
                name_, foreign ? QStringLiteral("a file or folder that is not a socket lies in its place")
                               : server->errorString());
            delete server;
            return false;
        }
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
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

void SingleInstance::close()
{
    if (!server_)
        return;
    // Closing removes the socket; the server (and a connection it is answering) goes once the
    // event that led here is over.
    server_->close();
    server_->deleteLater();
    server_ = nullptr;
}

} // namespace kit::ui
