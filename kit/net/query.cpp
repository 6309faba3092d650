#include "kit/net/query.h"

namespace kit::net {

QByteArray percentEncoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

QUrl withQuery(QUrl url, const QueryItems& items)
{
    QByteArray query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += percentEncoded(name) + '=' + percentEncoded(value);
    }
    // Strict mode keeps every escape as written: a "%26" stays a value's "&", never a separator.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

} // namespace kit::net
