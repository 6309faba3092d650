#include "kit/services/dropbox_session.h"

#include "kit/foundation/log.h"
#include "kit/services/service_settings.h"

namespace kit::services {

namespace {
std::unique_ptr<DropboxSession>& sharedSlot()
{
    static std::unique_ptr<DropboxSession> session;
    return session;
}
} // namespace

DropboxSession::DropboxSession(QString appKey, QString appSecret, QString root)
    : key_(std::move(appKey))
    , secret_(std::move(appSecret))
    , root_(std::move(root))
{
    configured_ = key_form::lowercaseAlphanumeric(key_, 15) && key_form::lowercaseAlphanumeric(secret_, 15);
    if (!configured_)
        kit::logOnce("dropbox-keys", QStringLiteral("Dropbox: no application key and secret of the expected form in the settings"));
}

DropboxSession* DropboxSession::sharedSession()
{
    return sharedSlot().get();
}

void DropboxSession::setSharedSession(std::unique_ptr<DropboxSession> session)
{
    sharedSlot() = std::move(session);
}

bool DropboxSession::isLinkUrl(const QUrl& url)
{
    return url.scheme().compare(QLatin1String(kUrlScheme), Qt::CaseInsensitive) == 0
        && url.host().compare(QLatin1String(kLinkHost), Qt::CaseInsensitive) == 0;
}

bool DropboxSession::handleOpenURL(const QUrl& url)
{
    if (!isLinkUrl(url))
        return false;
    // Completing the link (reading the token the URL carries) comes with the Dropbox screens; until
    // then the URL is taken so that it is never mistaken for a file to import.
    return true;
}

} // namespace kit::services
