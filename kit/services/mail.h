#pragma once
// Sending a message with the desktop's mail program: the message (subject, body, attachments) is
// handed to `xdg-email`, which opens the user's mail program with it filled in, ready to send. The
// arguments go to the program as a list, never through a shell, so no text of the message is ever
// read as a command.
//
// xdg-email carries a plain-text body only: an HTML body goes as the text a mail program would
// show for it. It takes attachments by path and names them by their file names.

#include "kit/services/desktop_program.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kit::services {

struct MailAttachment {
    QString path;     // the file attached
    QString mimeType; // e.g. "audio/mp4a-latm"; the mail program judges by the file itself
    QString fileName; // as the recipient sees it; xdg-email uses the file's own name
};

struct MailMessage {
    QStringList to;
    QString subject;
    QString body;
    bool bodyIsHTML = false;
    std::vector<MailAttachment> attachments;
};

class MailComposer {
public:
    using Done = std::function<void(bool handedOver)>;
    virtual ~MailComposer() = default;
    // Whether this machine can send mail at all.
    virtual bool canSendMail() const = 0;
    // Hands message to the mail program. done runs once, later, on the main thread: true when the
    // mail program took the message, false when it could not be started or said it failed.
    virtual void compose(const MailMessage& message, Done done) = 0;
};

// The body as xdg-email takes it: an HTML body as the plain text it reads as.
QString plainBody(const MailMessage& message);
// xdg-email's arguments for message.
QStringList xdgEmailArguments(const MailMessage& message);

class XdgEmailComposer final : public MailComposer {
public:
    // Runs program with arguments and tells finished, later, whether it ran and ended with exit
    // status 0: xdg-email starts the mail program and ends, and its status says whether the
    // message got there.
    using Launcher = ProgramLauncher;

    // The composer of the running application.
    static XdgEmailComposer& standard();

    // program is looked up on the PATH; the launcher defaults to running it with QProcess.
    explicit XdgEmailComposer(QString program = QStringLiteral("xdg-email"), Launcher launcher = {});

    // True when the program is on the PATH.
    bool canSendMail() const override;
    void compose(const MailMessage& message, Done done) override;

private:
    QString program_;
    Launcher launcher_;
};

} // namespace kit::services
