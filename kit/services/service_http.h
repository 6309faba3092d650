#pragma once
// What the HTTP service clients share besides their addresses (service_address.h, with the network
// access that follows no redirect): the answer to a finished request, form bodies, header-safe
// tokens and address settings.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QJsonValue>
#include <QtGlobal>

#include <functional>
#include <optional>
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

// A whole number from a service's answer within [low, high]; none when it is missing, not a
// number, not whole or out of range (a double converted outside its range is undefined).
std::optional<qint64> wholeNumberIn(const QJsonValue& value, qint64 low, qint64 high);

// Sizes of files a service reports: 0 to 2^53 bytes, the whole numbers a JSON reader keeps exactly.
inline constexpr qint64 kMaxReportedSize = qint64(1) << 53;
// The longest a token given by a service is trusted before it is renewed: a day. A larger
// "expires_in" is cut to this, so no answer makes a token last for ever.
inline constexpr qint64 kMaxTokenLifetimeSeconds = 24 * 60 * 60;

// The lifetime in seconds of a token from an "expires_in" value: 0 when absent or unusable (the
// token has no announced end), at most kMaxTokenLifetimeSeconds.
qint64 tokenLifetime(const QJsonValue& expiresIn);

// A kept expiry time (seconds since the epoch) read back: 0 for none, 1 (long past, so the token is
// renewed before use) when the value is unusable or further away than a token may last.
qint64 keptExpiry(const QJsonValue& expiresAt, qint64 now);

} // namespace kit::services
