#pragma once
// A web server on 127.0.0.1 for the tests, on the test thread's event loop. It records the target
// of every GET and answers each path with the reply it was given (status, body, headers), or not at
// all. Waiting for requests runs the event loop until they have come; no test waits on time.

#include "tests/support/run_events.h"

#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>

class FakeHttpServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders; // whole lines, each ending in "\r\n"
        bool silent = false;     // read the request and never answer
    };
    static Reply answer(int status, QByteArray body, QByteArray extraHeaders = {})
    {
        return {status, std::move(body), std::move(extraHeaders), false};
    }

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

    // The reply for a path (without the query); paths without one get `fallback`.
    std::map<QString, Reply> replies;
    Reply fallback;

    // The targets received, as sent ("/a/b.php?x=1").
    QStringList targets;

    // The targets received for path.
    QStringList targetsOf(const QString& path) const
    {
        QStringList found;
        for (const QString& target : targets)
            if (target.section(QLatin1Char('?'), 0, 0) == path)
                found << target;
        return found;
    }

    // Runs the event loop until count requests have arrived in all.
    void waitForRequests(int count)
    {
        EXPECT_TRUE(test_support::runEventsUntil([&] { return targets.size() >= count; }))
            << targets.size() << " of " << count << " requests came";
    }

    // The query value of name in target, decoded as a PHP script decodes it.
    static QString queryValue(const QString& target, const QString& name)
    {
        const QString query = target.section(QLatin1Char('?'), 1);
        for (const QString& pair : query.split(QLatin1Char('&'))) {
            if (pair.section(QLatin1Char('='), 0, 0) == name) {
                QByteArray raw = pair.section(QLatin1Char('='), 1).toLatin1();
                raw.replace('+', ' ');
                return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
            }
        }
        return {};
    }

    // The names of target's query, in order.
    static QStringList queryNames(const QString& target)
    {
        QStringList names;
        for (const QString& pair : target.section(QLatin1Char('?'), 1).split(QLatin1Char('&')))
            names << pair.section(QLatin1Char('='), 0, 0);
        return names;
    }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        for (int end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
            buffer.remove(0, end + 4);
            if (requestLine.size() < 2)
                continue;
            const QString target = QString::fromLatin1(requestLine.at(1));
            targets << target;
            const auto found = replies.find(target.section(QLatin1Char('?'), 0, 0));
            const Reply& reply = found != replies.end() ? found->second : fallback;
            if (reply.silent)
                continue;
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\nContent-Length: "
                          + QByteArray::number(reply.body.size()) + "\r\n" + reply.extraHeaders + "\r\n" + reply.body);
        }
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};
