/*
 * Compares the body bytes read with the announced Content-Length, for bodies sent unencoded only.
 */
#include "kit/net/reply_length.h"

#include <QNetworkReply>

namespace kit::net {

bool announcedBodyArrived(const QNetworkReply& reply, qint64 bodyBytes)
{
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    // Without a length, or with an encoded body, there is nothing to compare, so the body counts
    // as whole. Example: length 500 with 300 read gives false.
    if (!announced.isValid() || !(encoding.isEmpty() || encoding == "identity"))
        return true;
    return bodyBytes >= announced.toLongLong();
}

} // namespace kit::net
