/*
 * Turns the account service settings into the addresses a run uses. fromSettings reads each
 * setting once and keeps a value only if it passes its check: the web host through
 * secureServiceAddress, the FTP folder through ftpArea, and the key by its form. A refused value
 * stays empty, so isComplete is false and the address builders return none. Every script address
 * goes through script, which puts the key first; ftpFileUrl appends one encoded name to the FTP
 * folder.
 */
#include "exchange/account_backup/account_service.h"

#include "kit/foundation/date_format.h"
#include "kit/foundation/user_defaults.h"
#include "kit/net/query.h"
#include "kit/services/service_address.h"
#include "kit/services/service_settings.h"

#include <algorithm>

namespace exchange::account {

namespace {

// Length given to the key form check in fromSettings; a key that fails the check leaves key_
// empty.
constexpr int kAccessKeyLength = 46;

// An FTP folder address that may carry the backups: ftp or ftps, a host, no login of its own (the
// accounts are settings of their own), a folder path.
std::optional<QUrl> ftpArea(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!ftpSecurityFor(url) || !url.path().endsWith(QLatin1Char('/')))
        return std::nullopt;
    return url;
}

kit::net::FtpLogin login(const kit::UserDefaults& defaults, const char* userKey, const char* passwordKey)
{
    return {defaults.stringForKey(QLatin1String(userKey)), defaults.stringForKey(QLatin1String(passwordKey))};
}

// A name the FTP server sees as one file of the area: the transfer library sends the decoded path
// folder by folder, so a "/" anywhere would become a folder change, ".." one upwards, and a line
// break the end of a command.
bool isPlainPathElement(const QString& name)
{
    // An empty name, "." or ".." would name the folder itself or its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

bool usable(const kit::net::FtpLogin& login)
{
    // Both parts must be non-empty; a single empty field makes isComplete false.
    return !login.user.isEmpty() && !login.password.isEmpty();
}

} // namespace

std::optional<kit::net::FtpSecurity> ftpSecurityFor(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("ftps"))
        return kit::net::FtpSecurity::ImplicitTls;
    if (scheme == QLatin1String("ftp"))
        return kit::services::isLoopbackHost(address.host()) ? kit::net::FtpSecurity::Plain
                                                             : kit::net::FtpSecurity::ExplicitTls;
    return std::nullopt;
}

QString storeCopyName(const QString& user)
{
    return QStringLiteral("%1-Tessaron.sql").arg(user);
}

QString servicePadId(const QString& padId)
{
    // Example: "a/b:c" becomes "a-b-c"; no other character is changed.
    QString id = padId;
    id.replace(QLatin1Char('/'), QLatin1Char('-'));
    id.replace(QLatin1Char(':'), QLatin1Char('-'));
    return id;
}

AccountService AccountService::fromSettings(const kit::UserDefaults& defaults)
{
    AccountService service;
    service.web_ = kit::services::secureServiceAddress(defaults.stringForKey(QLatin1String(settings::kWebAddress)));
    service.ftp_ = ftpArea(defaults.stringForKey(QLatin1String(settings::kFtpAddress)));
    // The dereference holds because ftpArea accepts only addresses that ftpSecurityFor gives a
    // value for; otherwise ftpSecurity_ keeps its ExplicitTls default.
    if (service.ftp_)
        service.ftpSecurity_ = *ftpSecurityFor(*service.ftp_);
    const QString key = defaults.stringForKey(QLatin1String(settings::kAccessKey));
    if (kit::services::key_form::lowercaseAlphanumeric(key, kAccessKeyLength))
        service.key_ = key;
    service.pdfLogin_ = login(defaults, settings::kPdfUser, settings::kPdfPassword);
    service.storeLogin_ = login(defaults, settings::kStoreUser, settings::kStorePassword);
    return service;
}

bool AccountService::isComplete() const
{
    return web_ && ftp_ && !key_.isEmpty() && usable(pdfLogin_) && usable(storeLogin_);
}

std::optional<QUrl> AccountService::script(const char* path, const std::vector<std::pair<QString, QString>>& query) const
{
    if (!web_ || key_.isEmpty())
        return std::nullopt;
    // The key always leads the query, and the caller's pairs follow in the order given.
    kit::net::QueryItems items{{QStringLiteral("key"), key_}};
    items.insert(items.end(), query.begin(), query.end());
    return kit::net::withQuery(kit::services::serviceEndpoint(*web_, QLatin1String(path)), items);
}

std::optional<QUrl> AccountService::checkUrl(const QString& email, const QString& password) const
{
    return script(kCheckScript, {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

std::optional<QUrl> AccountService::registrationUrl(const NotebookRegistration& notebook) const
{
    // An invalid creation date is still sent, as an empty CreationDate value.
    const QString created = notebook.creationDate.isValid()
        ? kit::formatDate(notebook.creationDate, kit::DateStyle::Medium, kit::DateStyle::Medium)
        : QString();
    return script(kRegistrationScript, {{QStringLiteral("mode"), QStringLiteral("1")},
                                        {QStringLiteral("user"), notebook.user},
                                        {QStringLiteral("Title"), notebook.title},
                                        {QStringLiteral("Type"), notebook.type},
                                        {QStringLiteral("PadID"), servicePadId(notebook.padId)},
                                        {QStringLiteral("padIcon"), notebook.padIcon},
                                        {QStringLiteral("CreationDate"), created},
                                        {QStringLiteral("Version"), QStringLiteral("1")}});
}

std::optional<QUrl> AccountService::backupDateUrl(const QString& email, const QString& password) const
{
    return script(kBackupDateScript, {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

std::optional<QUrl> AccountService::signupUrl() const
{
    if (!web_)
        return std::nullopt;
    QUrl url = *web_;
    url.setPath(QLatin1String(kSignupPath));
    return url;
}

std::optional<QUrl> AccountService::ftpFileUrl(const QString& fileName) const
{
    if (!ftp_ || !isPlainPathElement(fileName))
        return std::nullopt;
    QUrl url = *ftp_;
    // The folder is kept in its encoded form and the name is percent-encoded before the two are
    // joined, so a space, "#" or "%" stays part of the file name. Example: "/backups/" and "a
    // b.pdf" give "/backups/a%20b.pdf".
    const QByteArray folder = url.path(QUrl::FullyEncoded).toLatin1();
    url.setPath(QString::fromLatin1(folder + QUrl::toPercentEncoding(fileName)), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace exchange::account
