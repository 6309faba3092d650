#pragma once
// An FTP server on 127.0.0.1 for the tests, on the test thread's event loop: passive mode only,
// the commands a client needs to log in and move one file (USER, PASS, PWD, CWD, TYPE, EPSV, PASV,
// SIZE, STOR, RETR, QUIT), everything else refused. It keeps its files in memory and can be told
// to refuse a login, a file or encryption, and to break a download off part-way.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FakeFtpServer : public QObject {
public:
    FakeFtpServer()
    {
        control_.listen(QHostAddress::LocalHost, 0);
        connect(&control_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = control_.nextPendingConnection())
                startSession(socket);
        });
    }

    bool isListening() const { return control_.isListening(); }
    quint16 port() const { return control_.serverPort(); }
    // "ftp://127.0.0.1:PORT" + path.
    QString address(const QString& path = QStringLiteral("/")) const
    {
        return QStringLiteral("ftp://127.0.0.1:%1%2").arg(control_.serverPort()).arg(path);
    }

    // Accepted logins (user name -> password); every login is accepted while this is empty.
    std::map<QString, QString> accounts;
    // The files, by the name a client stores or fetches them under (as sent, without a leading "/").
    std::map<QString, QByteArray> files;
    // The user each file was last stored by.
    std::map<QString, QString> storedBy;
    // Every command received, in order, as sent ("USER bob", "PASS secret", "STOR a.pdf").
    QStringList commands;

    // ---- faults ----
    // Names whose STOR is refused (553).
    QSet<QString> refusedNames;
    // A RETR sends only this many bytes, then closes the data connection and answers 426 (or 226
    // when the server does not admit it).
    std::optional<qint64> cutDownloadsAfter;
    bool admitsCuts = true;
    // Whether SIZE and the RETR reply tell the file's size (a client then knows when bytes are missing).
    bool tellsSizes = true;

    int commandCount(const QString& verb) const
    {
        int n = 0;
        for (const QString& command : commands)
            if (command.section(QLatin1Char(' '), 0, 0) == verb)
                ++n;
        return n;
    }

private:
    struct Session {
        QPointer<QTcpSocket> control;
        QByteArray pending;
        QString user;
        bool loggedIn = false;
        std::unique_ptr<QTcpServer> passive;
        QPointer<QTcpSocket> data;
        QByteArray received;
        // The transfer waiting for its data connection: "STOR name" or "RETR name".
        QString transfer;
    };

    void startSession(QTcpSocket* socket)
    {
        socket->setParent(this);
        auto session = std::make_shared<Session>();
        session->control = socket;
        sessions_.push_back(session);
        connect(socket, &QTcpSocket::readyRead, this, [this, session] { readCommands(*session); });
        reply(*session, "220 ready");
    }

    static void reply(Session& session, const QByteArray& line)
    {
        if (session.control)
            session.control->write(line + "\r\n");
    }

    void readCommands(Session& session)
    {
        session.pending += session.control->readAll();
        for (int end = session.pending.indexOf("\r\n"); end >= 0; end = session.pending.indexOf("\r\n")) {
            const QString line = QString::fromUtf8(session.pending.left(end));
            session.pending.remove(0, end + 2);
            handle(session, line);
        }
    }

    void handle(Session& session, const QString& line)
    {
        commands << line;
        const QString verb = line.section(QLatin1Char(' '), 0, 0).toUpper();
        QString argument = line.section(QLatin1Char(' '), 1);
        if (argument.startsWith(QLatin1Char('/')))
            argument.remove(0, 1);
        if (verb == QLatin1String("USER")) {
            session.user = argument;
            reply(session, "331 password please");
        } else if (verb == QLatin1String("PASS")) {
            const auto known = accounts.find(session.user);
            session.loggedIn = accounts.empty() || (known != accounts.end() && known->second == argument);
            reply(session, session.loggedIn ? "230 logged in" : "530 login incorrect");
        } else if (!session.loggedIn && verb != QLatin1String("QUIT")) {
            reply(session, "530 please log in");
        } else if (verb == QLatin1String("PWD")) {
            reply(session, "257 \"/\"");
        } else if (verb == QLatin1String("CWD")) {
            reply(session, "250 ok");
        } else if (verb == QLatin1String("TYPE")) {
            reply(session, "200 ok");
        } else if (verb == QLatin1String("EPSV") || verb == QLatin1String("PASV")) {
            openPassive(session, verb == QLatin1String("EPSV"));
        } else if (verb == QLatin1String("SIZE")) {
            const auto file = files.find(argument);
            if (!tellsSizes)
                reply(session, "502 not implemented");
            else if (file == files.end())
                reply(session, "550 no such file");
            else
                reply(session, "213 " + QByteArray::number(file->second.size()));
        } else if (verb == QLatin1String("STOR")) {
            if (refusedNames.contains(argument)) {
                reply(session, "553 not allowed");
                return;
            }
            session.transfer = QStringLiteral("STOR ") + argument;
            reply(session, "150 send the data");
            beginTransfer(session);
        } else if (verb == QLatin1String("RETR")) {
            const auto file = files.find(argument);
            if (file == files.end()) {
                reply(session, "550 no such file");
                return;
            }
            session.transfer = QStringLiteral("RETR ") + argument;
            reply(session, tellsSizes ? "150 opening (" + QByteArray::number(file->second.size()) + " bytes)"
                                      : QByteArray("150 opening"));
            beginTransfer(session);
        } else if (verb == QLatin1String("QUIT")) {
            reply(session, "221 bye");
            session.control->disconnectFromHost();
        } else {
            reply(session, "502 not implemented");
        }
    }

    void openPassive(Session& session, bool extended)
    {
        session.passive = std::make_unique<QTcpServer>();
        session.passive->listen(QHostAddress::LocalHost, 0);
        session.data = nullptr;
        session.received.clear();
        Session* s = &session;
        connect(session.passive.get(), &QTcpServer::newConnection, this, [this, s] {
            QTcpSocket* socket = s->passive->nextPendingConnection();
            if (!socket)
                return;
            socket->setParent(this);
            s->data = socket;
            connect(socket, &QTcpSocket::readyRead, this, [s, socket] { s->received += socket->readAll(); });
            connect(socket, &QTcpSocket::disconnected, this, [this, s, socket] {
                s->received += socket->readAll();
                dataClosed(*s, socket);
            });
            beginTransfer(*s);
        });
        const quint16 port = session.passive->serverPort();
        if (extended)
            reply(session, "229 extended passive (|||" + QByteArray::number(port) + "|)");
        else
            reply(session, "227 passive (127,0,0,1," + QByteArray::number(port / 256) + ","
                               + QByteArray::number(port % 256) + ")");
    }

    // Starts a RETR once both its command and its data connection are there.
    void beginTransfer(Session& session)
    {
        if (!session.data || !session.transfer.startsWith(QLatin1String("RETR ")))
            return;
        const QString name = session.transfer.mid(5);
        QByteArray bytes = files[name];
        if (cutDownloadsAfter)
            bytes = bytes.left(*cutDownloadsAfter);
        session.data->write(bytes);
        session.data->disconnectFromHost();
    }

    void dataClosed(Session& session, QTcpSocket* socket)
    {
        socket->deleteLater();
        if (session.data == socket)
            session.data = nullptr;
        const QString transfer = std::exchange(session.transfer, QString());
        if (transfer.startsWith(QLatin1String("STOR "))) {
            files[transfer.mid(5)] = session.received;
            storedBy[transfer.mid(5)] = session.user;
            reply(session, "226 stored");
        } else if (transfer.startsWith(QLatin1String("RETR "))) {
            reply(session, cutDownloadsAfter && admitsCuts ? "426 connection closed, transfer aborted" : "226 sent");
        }
        session.received.clear();
    }

    QTcpServer control_;
    std::vector<std::shared_ptr<Session>> sessions_;
};
