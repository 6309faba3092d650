#pragma once
// What of a request may be written down. Request addresses carry logins, keys and tokens in their
// queries and user parts, and the network libraries put whole addresses into their error texts, so
// every log line, alert or error text about the network passes through here first.

#include <QString>
#include <QUrl>

namespace kit::net {

// scheme://host[:port]/path of url: no user, password, query or fragment.
QString redactedUrl(const QUrl& url);

// text with every address in it cut down as redactedUrl does, every "name=value" pair whose name
// speaks of a secret (password, key, token, secret, code, email, user, auth) emptied, and the
// word after "Bearer"/"Basic" removed.
QString redacted(const QString& text);

} // namespace kit::net
