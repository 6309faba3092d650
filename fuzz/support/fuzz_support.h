#pragma once
// What the fuzz targets share: the libFuzzer entry point they each define, the one application
// object of the process, the oracle's failure report, and a web service on 127.0.0.1 that answers
// with the fuzzed bytes.
//
// A target is built twice: with libFuzzer (clang, `make fuzz`), and into a GoogleTest program that
// replays its corpus (`make test`), where a failed oracle is a test failure instead of an abort.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Makes the process's QApplication (offscreen) the first time; the targets call it on every input.
void ensureApplication();

// Reports a broken oracle: aborts under libFuzzer (so it keeps the input), fails the test when
// replayed.
void expect(bool holds, const char* what);
void setFailureHandler(std::function<void(const char* what)> handler);

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Splits an input into parts at every "\n@@\n", so one input can hold several answers.
std::vector<QByteArray> parts(const QByteArray& input);

// A web service on 127.0.0.1 that answers its requests, in order, with the answers it is given
// (the last one again once they are used up): each answer's first byte picks the status, the
// rest is the body. Runs on the calling thread's event loop.
class AnswerServer : public QObject {
public:
    AnswerServer();
    QString address(const QString& path = {}) const;
    void setAnswers(std::vector<QByteArray> answers);
    int requestCount() const { return requests_; }

    static int statusOf(std::uint8_t selector);

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    std::vector<QByteArray> answers_;
    int requests_ = 0;
};

// Runs the event loop until done() holds; false when it did not within a bound of turns that no
// well-behaved client needs (a client that never answers is a fault too).
bool runUntil(const std::function<bool()>& done);

} // namespace fuzz
