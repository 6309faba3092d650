#pragma once
// What the HTTP service clients share besides their addresses (service_address.h, with the network
// access that follows no redirect): the answer to a finished request, form bodies, header-safe
// tokens and address settings.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <initializer_list>
#include <utility>

class QNetworkReply;
class QObject;

namespace kit {
class UserDefaults;
}

namespace kit::services {

// Runs handle with reply once it has finished, unless owner has gone by then; the reply is
// deleted afterwards.
void whenFinished(QObject* owner, QNetworkReply* reply, std::function<void(QNetworkReply*)> handle);

// The HTTP status of a finished reply; 0 when no answer came.
int httpStatusOf(QNetworkReply* reply);

// An application/x-www-form-urlencoded body; every value percent-encoded ("+" and "&" included).
QByteArray formBody(std::initializer_list<std::pair<const char*, QString>> fields);

// Whether a token may travel in a header: printable ASCII without blanks, 1 to 4096 characters.
bool isHeaderSafeToken(const QString& token);

// The address a settings key names (fallback when the setting is absent; none when both are),
// when it may be used (service_address.h); an empty URL otherwise, said once in the log with the
// service's name and the key, never the value.
QUrl serviceAddressSetting(const kit::UserDefaults& defaults, const char* key, const char* fallback,
                           const QString& service);

} // namespace kit::services
