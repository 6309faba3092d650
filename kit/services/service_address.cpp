/*
 * Checks service addresses taken from text and builds the URLs and network managers that service
 * calls use.
 */
#include "kit/services/service_address.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace kit::services {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // An unparsable host gives a null address, which counts as not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::optional<QUrl> secureServiceAddress(const QString& text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    // An address carrying a user name or password is refused outright, as is one with no host.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopbackHost(url.host())))
        return std::nullopt;
    // The query and fragment are cleared so that endpoints built later start from the bare path.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl serviceEndpoint(const QUrl& address, const QString& path)
{
    QUrl url = address;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

std::unique_ptr<QNetworkAccessManager> makeServiceNetwork(int transferTimeoutMs)
{
    auto network = std::make_unique<QNetworkAccessManager>();
    // With a manual redirect policy, a 3xx reply comes back to the caller as it is.
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    network->setTransferTimeout(transferTimeoutMs);
    return network;
}

} // namespace kit::services
