#include "kit/services/mail.h"

#include "kit/foundation/log.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextDocumentFragment>

namespace kit::services {

QString plainBody(const MailMessage& message)
{
    if (!message.bodyIsHTML)
        return message.body;
    return QTextDocumentFragment::fromHtml(message.body).toPlainText();
}

QStringList xdgEmailArguments(const MailMessage& message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (const QString body = plainBody(message); !body.isEmpty())
        args << QStringLiteral("--body") << body;
    for (const MailAttachment& attachment : message.attachments)
        args << QStringLiteral("--attach") << attachment.path;
    // Addresses last, each its own argument; one that looks like an option is left out.
    for (const QString& address : message.to) {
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
    if (!launcher_)
        launcher_ = [](const QString& path, const QStringList& arguments) { return QProcess::startDetached(path, arguments); };
}

bool XdgEmailComposer::canSendMail() const
{
    return !QStandardPaths::findExecutable(program_).isEmpty();
}

bool XdgEmailComposer::compose(const MailMessage& message)
{
    const QString path = QStandardPaths::findExecutable(program_);
    if (path.isEmpty() || !launcher_(path, xdgEmailArguments(message))) {
        kit::log(QStringLiteral("The mail program %1 could not be started.").arg(program_));
        return false;
    }
    return true;
}

} // namespace kit::services
