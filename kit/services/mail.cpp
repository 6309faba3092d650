/*
 * Turns a MailMessage into the argument list of the desktop's mail program and hands it to the
 * launcher. compose looks the program up on the PATH on every call, and canSendMail does the same.
 * Every outcome, including a missing program, reaches done through one wrapper: it logs a failure
 * and then calls done if one was given.
 */
#include "kit/services/mail.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/services/desktop_program.h"

#include <QStandardPaths>
#include <QTextDocumentFragment>

#include <utility>

namespace kit::services {

QString plainBody(const MailMessage& message)
{
    if (!message.bodyIsHTML)
        return message.body;
    // An HTML body is flattened into the plain text the fragment reads as, since only a plain-text
    // body is passed on.
    return QTextDocumentFragment::fromHtml(message.body).toPlainText();
}

QStringList xdgEmailArguments(const MailMessage& message)
{
    // The "--utf8" flag leads the list, ahead of every option that carries message text.
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (const QString body = plainBody(message); !body.isEmpty())
        args << QStringLiteral("--body") << body;
    for (const MailAttachment& attachment : message.attachments)
        args << QStringLiteral("--attach") << attachment.path;
    // Addresses last, each its own argument; one that looks like an option is left out.
    for (const QString& address : message.to) {
        // Empty addresses are skipped; an address such as "-x" would be read as an option, so it
        // is dropped rather than passed on.
        if (!address.isEmpty() && !address.startsWith(QLatin1Char('-')))
            args << address;
    }
    return args;
}

XdgEmailComposer& XdgEmailComposer::standard()
{
    static XdgEmailComposer composer;
    return composer;
}

XdgEmailComposer::XdgEmailComposer(QString program, Launcher launcher)
    : program_(std::move(program)), launcher_(std::move(launcher))
{
    // With no launcher given, runDesktopProgram runs the program.
    if (!launcher_)
        launcher_ = runDesktopProgram;
}

bool XdgEmailComposer::canSendMail() const
{
    return !QStandardPaths::findExecutable(program_).isEmpty();
}

void XdgEmailComposer::compose(const MailMessage& message, Done done)
{
    const QString path = QStandardPaths::findExecutable(program_);
    // The wrapper captures a copy of program_, so the log line names the program this call asked
    // for.
    auto finished = [program = program_, done = std::move(done)](bool ok) {
        if (!ok)
            kit::log(QStringLiteral("The mail program %1 did not take the message.").arg(program));
        if (done)
            done(ok);
    };
    if (path.isEmpty()) {
        // Told later, as a mail program's end would be.
        kit::clock().postToMain([finished] { finished(false); });
        return;
    }
    launcher_(path, xdgEmailArguments(message), std::move(finished));
}

} // namespace kit::services
