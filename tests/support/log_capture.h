/*
 * Collects every logged message into lines by installing a Qt message handler on construction and
 * restoring the previous one on destruction. A single static pointer routes the messages, so only
 * one capture may live at a time, and messages are not passed on to the previous handler.
 */
#pragma once
// Collects every line the application logs while it lives (one at a time).

#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
public:
    LogCapture()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines;

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (current())
            current()->lines << message;
    }
    QtMessageHandler previous_ = nullptr;
};
