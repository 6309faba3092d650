#pragma once
// Query strings of requests to the application's web services. Every value that goes into a query
// comes from the user or the store, so each one is percent-encoded as UTF-8 in full: everything
// but letters, digits and "-._~" is escaped, "&", "=", "+", "#", "%", "/", "?" and spaces
// included, so a value can neither end its pair early nor add a pair of its own.

#include <QString>
#include <QUrl>

#include <utility>
#include <vector>

namespace kit::net {

using QueryItems = std::vector<std::pair<QString, QString>>;

// value percent-encoded as above.
QByteArray percentEncoded(const QString& value);

// url with its query replaced by "name=value" pairs joined by "&", in the order given, names and
// values percent-encoded as above.
QUrl withQuery(QUrl url, const QueryItems& items);

} // namespace kit::net
