#pragma once
// A web server on 127.0.0.1 for the recovery request: it records the request line of each GET and
// answers with the status it is told, or keeps silent. Waiting runs the event loop until the
// awaited thing has happened; no test waits on time.

#include <QEventLoop>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

class FakeHttpServer : public QObject {
public:
    FakeHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    bool isListening() const { return server_.isListening(); }
    // "http://127.0.0.1:PORT" + path.
    QString address(const QString& path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

    // The status of the answers; none keeps the server silent.
    std::optional<int> status = 200;

    // The request targets received, as sent ("/sendrecovery.php?email=...").
    QStringList targets;

    // The query values of a received target, decoded as a PHP script decodes them.
    static QString queryValue(const QString& target, const QString& name)
    {
        const QString query = target.section(QLatin1Char('?'), 1);
        for (const QString& pair : query.split(QLatin1Char('&'))) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            if (key == name) {
                QByteArray raw = pair.section(QLatin1Char('='), 1).toLatin1();
                raw.replace('+', ' ');
                return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
            }
        }
        return {};
    }

    // Runs the event loop until `count` requests have arrived.
    void waitForRequests(int count)
    {
        while (targets.size() < count) {
            QEventLoop loop;
            waiting_ = &loop;
            loop.exec();
            waiting_ = nullptr;
        }
    }

private:
    void serve(QTcpSocket* socket)
    {
        buffer_ += socket->readAll();
        const int end = buffer_.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer_.left(buffer_.indexOf("\r\n")).split(' ');
        buffer_.clear();
        if (requestLine.size() >= 2)
            targets << QString::fromLatin1(requestLine.at(1));
        if (status) {
            const QByteArray body = "ok";
            socket->write("HTTP/1.1 " + QByteArray::number(*status) + " Status\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nLocation: http://127.0.0.1:1/\r\n"
                          + "Connection: close\r\n\r\n" + body);
            socket->flush();
        }
        if (waiting_)
            waiting_->quit();
    }

    QTcpServer server_;
    QByteArray buffer_;
    QEventLoop* waiting_ = nullptr;
};
