#pragma once
// A web service on 127.0.0.1 for the client tests, on the test thread's event loop: it keeps every
// request whole (method, target, headers, body) and answers each path with the replies queued for
// it, in order, then with the last one again (cut short where a reply says so); paths with none get
// 404.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <deque>
#include <map>
#include <vector>

class FakeServiceServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int cutAfter = -1; // the connection closes after this many bytes of the body
    };
    struct Request {
        QByteArray method;
        QString target;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QString path() const { return target.section(QLatin1Char('?'), 0, 0); }
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        // A value of a form body (application/x-www-form-urlencoded).
        QString formValue(const QString& name) const
        {
            QByteArray form = body;
            form.replace('+', ' ');
            return QUrlQuery(QString::fromLatin1(form)).queryItemValue(name, QUrl::FullyDecoded);
        }
    };

    FakeServiceServer()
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
    QString address(const QString& path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

    void reply(const QString& path, Reply r) { replies_[path].push_back(std::move(r)); }
    // Drops what was queued for path: r answers every request to it from now on.
    void replyFromNowOn(const QString& path, Reply r) { replies_[path] = {std::move(r)}; }

    std::vector<Request> requests;
    std::vector<Request> requestsTo(const QString& path) const
    {
        std::vector<Request> found;
        for (const Request& r : requests)
            if (r.path() == path)
                found.push_back(r);
        return found;
    }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        for (;;) {
            const int headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = QString::fromLatin1(first.value(1));
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            const int length = request.headers.value("content-length").toInt();
            if (buffer.size() < headerEnd + 4 + length)
                return;
            request.body = buffer.mid(headerEnd + 4, length);
            buffer.remove(0, headerEnd + 4 + length);
            requests.push_back(request);

            Reply answer{404, "{}"};
            auto queued = replies_.find(request.path());
            if (queued != replies_.end() && !queued->second.empty()) {
                answer = queued->second.front();
                if (queued->second.size() > 1)
                    queued->second.pop_front();
            }
            const QByteArray body = answer.cutAfter >= 0 ? answer.body.left(answer.cutAfter) : answer.body;
            socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\nContent-Type: " + answer.contentType
                          + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n" + body);
            if (answer.cutAfter >= 0) {
                socket->flush();
                socket->disconnectFromHost();
                return;
            }
        }
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    std::map<QString, std::deque<Reply>> replies_;
};
