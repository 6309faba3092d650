#include "kit/services/service_http.h"

#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/service_address.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace kit::services {

void whenFinished(QObject* owner, QNetworkReply* reply, std::function<void(QNetworkReply*)> handle)
{
    reply->setParent(owner);
    QObject::connect(reply, &QNetworkReply::finished, owner, [reply, handle = std::move(handle)] {
        reply->deleteLater();
        handle(reply);
    });
}

int httpStatusOf(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QByteArray formBody(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

bool isHeaderSafeToken(const QString& token)
{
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

} // namespace kit::services
