/*
 * Supports the fuzz targets. It makes a single offscreen QApplication and reports oracle failures
 * through a handler that can be replaced (the default prints and aborts). It splits one input into
 * several parts and serves canned HTTP answers on a local port, picking each answer by request
 * count and its status by the answer's first byte. runUntil pumps the event loop with a bound on
 * the number of turns.
 */
#include "fuzz/support/fuzz_support.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

std::function<void(const char*)>& failureHandler()
{
    // A function-local static, so the default handler exists before any target first calls expect.
    static std::function<void(const char*)> handler = [](const char* what) {
        std::fprintf(stderr, "oracle failed: %s\n", what);
        std::abort();
    };
    return handler;
}

} // namespace

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Set before the QApplication is made, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps referring to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process
}

void expect(bool holds, const char* what)
{
    if (!holds)
        failureHandler()(what);
}

void setFailureHandler(std::function<void(const char*)> handler)
{
    failureHandler() = std::move(handler);
}

std::vector<QByteArray> parts(const QByteArray& input)
{
    std::vector<QByteArray> out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = input.indexOf("\n@@\n", from);
        if (at < 0)
            break;
        out.push_back(input.mid(from, at - from));
        // Skips past the 4-byte separator. For example, "a\n@@\nb" gives "a" and "b"; an input
        // with no separator gives itself, and a trailing separator gives an empty last part.
        from = at + 4;
    }
    out.push_back(input.mid(from));
    return out;
}

AnswerServer::AnswerServer()
{
    // Port 0 lets the system pick a free port; address() reads back the port actually chosen.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                buffers_.erase(socket);
                socket->deleteLater();
            });
        }
    });
}

QString AnswerServer::address(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void AnswerServer::setAnswers(std::vector<QByteArray> answers)
{
    answers_ = std::move(answers);
    // Answering starts again from the first of the new answers.
    requests_ = 0;
}

int AnswerServer::statusOf(std::uint8_t selector)
{
    static const int statuses[] = {200, 200, 200, 200, 400, 401, 403, 404, 409, 429, 500, 503, 201, 204, 302, 507};
    // Only the low 4 bits select a status, so selectors 0 to 3, 16 to 19 and so on all give 200.
    return statuses[selector % 16];
}

void AnswerServer::serve(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : buffer.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Waits until the headers and the whole Content-Length body have arrived. The loop then
        // serves every complete request already buffered.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        buffer.remove(0, headerEnd + 4 + length);
        // After the last answer is used, the last one is repeated. With no answers, the empty
        // answer gives status 200 and an empty body.
        const QByteArray answer = answers_.empty() ? QByteArray() : answers_[std::min<size_t>(size_t(requests_), answers_.size() - 1)];
        ++requests_;
        const int status = statusOf(answer.isEmpty() ? 0 : std::uint8_t(answer[0]));
        const QByteArray body = answer.mid(1);
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Answer\r\nContent-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
}

bool runUntil(const std::function<bool()>& done)
{
    // Each turn blocks until events arrive; the loop stops after 200000 turns even if done() never
    // holds.
    for (int turn = 0; turn < 200000 && !done(); ++turn)
        QCoreApplication::eventDispatcher()->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return done();
}

} // namespace fuzz
