#pragma once
// Whether a reply's body came whole. Qt 6.4 can end a reply without an error when its connection
// closes part-way through the body, so a caller that takes the body as the answer checks it
// against the length the server announced.

#include <QtGlobal>

class QNetworkReply;

namespace kit::net {

// True when bodyBytes (the bytes read of reply's body) reach its Content-Length, when it announced
// none, or when a Content-Encoding makes that length count other bytes than those read.
bool announcedBodyArrived(const QNetworkReply& reply, qint64 bodyBytes);

} // namespace kit::net
