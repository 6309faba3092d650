/*
 * Small helpers shared by service clients. They tie replies to their owner, encode form bodies,
 * vet tokens before they go into headers, read address settings with a fallback and read number
 * fields from JSON. The JSON readers never convert a double until it has passed a range check, and
 * they clamp token lifetimes to kMaxTokenLifetimeSeconds.
 */
#include "kit/services/service_http.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/service_address.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace kit::services {

void whenFinished(QObject* owner, QNetworkReply* reply, std::function<void(QNetworkReply*)> handle)
{
    // Parenting to owner means a reply that never finishes is still deleted along with owner.
    reply->setParent(owner);
    // Using owner as the connection context drops the handler if owner is gone; deleteLater defers
    // the deletion, so handle can still read reply.
    QObject::connect(reply, &QNetworkReply::finished, owner, [reply, handle = std::move(handle)] {
        reply->deleteLater();
        handle(reply);
    });
}

int httpStatusOf(QNetworkReply* reply)
{
    // A reply with no HTTP status, such as a network error, gives 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QByteArray formBody(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Only values are percent-encoded; names go in as given, so {"a", "x y"} gives "a=x%20y".
        body += QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

bool isHeaderSafeToken(const QString& token)
{
    // Spaces, control characters, DEL and anything outside ASCII are refused, as are empty tokens
    // and tokens over 4096 characters.
    if (token.isEmpty() || token.size() > 4096)
        return false;
    for (const QChar c : token)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return true;
}

QUrl serviceAddressSetting(const kit::UserDefaults& defaults, const char* key, const char* fallback,
                           const QString& service)
{
    QString text = defaults.stringForKey(QString::fromLatin1(key)).trimmed();
    if (text.isEmpty() && fallback)
        text = QString::fromLatin1(fallback);
    if (text.isEmpty())
        return {};
    if (auto address = secureServiceAddress(text))
        return *address;
    kit::logOnce(service + QStringLiteral("-address:") + QString::fromLatin1(key),
                 QStringLiteral("%1: the address setting %2 is not an https address; %1 stays off")
                     .arg(service, QString::fromLatin1(key)));
    return {};
}

std::optional<qint64> wholeNumberIn(const QJsonValue& value, qint64 low, qint64 high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The range test comes first and also refuses NaN; only then is the conversion defined.
    if (!(d >= double(low) && d <= double(high)) || d != std::floor(d))
        return std::nullopt;
    return qint64(d);
}

qint64 tokenLifetime(const QJsonValue& expiresIn)
{
    if (!expiresIn.isDouble())
        return 0;
    const double d = expiresIn.toDouble();
    // A value of zero, a negative value, NaN or a non-number gives 0; a fraction is truncated but
    // never below 1, so 0.4 gives 1 and 3599.7 gives 3599.
    if (!(d > 0))
        return 0;
    if (d >= double(kMaxTokenLifetimeSeconds))
        return kMaxTokenLifetimeSeconds;
    return std::max<qint64>(1, qint64(d));
}

qint64 keptExpiry(const QJsonValue& expiresAt, qint64 now)
{
    // An absent or null value gives 0. A value that is not a whole number from 0 to now plus the
    // longest lifetime gives 1, so 2.5 gives 1.
    if (expiresAt.isUndefined() || expiresAt.isNull())
        return 0;
    const std::optional<qint64> at = wholeNumberIn(expiresAt, 0, now + kMaxTokenLifetimeSeconds);
    return at ? *at : 1;
}

} // namespace kit::services
