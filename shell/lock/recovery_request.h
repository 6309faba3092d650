#pragma once
// The forgotten-password request: one HTTP GET to the script "sendrecovery.php" on the maker's web
// service, with the recovery e-mail address and the lock password as query values, upon which the
// service mails the password to that address. The service's base address is a setting shared with
// the account backup; the script lies directly under it.
//
// The request carries the password, so it only goes over HTTPS (plain HTTP is allowed to this
// machine's loopback address alone, for tests), is never redirected and is never logged. Any
// response counts as delivered, whatever its status; the body is not read. A request that gets no
// response (no address, no network, refused, 60 s without an answer) counts as no connection.
//
// Threading: main thread only.

#include "kit/foundation/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace lock {

// The settings key of the maker's web service base address ("https://host" or "https://host/path").
inline constexpr const char* kServiceAddressKey = "ServiceWebAddress";

// Seconds the request waits for a response.
inline constexpr double kRecoveryTimeout = 60;

// The address of the request: "sendrecovery.php" under the base address, with the query
// "email=" + email + "&password=" + password, each value percent-encoded (everything but letters,
// digits and "-._~"). Empty when the base is not an absolute HTTPS address (or HTTP to the loopback
// address) with a host.
std::optional<QUrl> recoveryUrl(const QString& serviceAddress, const QString& email, const QString& password);

class RecoveryRequest : public QObject {
    Q_OBJECT
public:
    explicit RecoveryRequest(QObject* parent = nullptr);
    ~RecoveryRequest() override;

    // Sends the request to url. onResponse runs when any response arrives; onNoConnection when
    // none will (the request failed before one, or timed out). At most one of them runs, once, and
    // neither runs after this object is gone. A request still running is abandoned first.
    void send(const QUrl& url, std::function<void()> onResponse, std::function<void()> onNoConnection);

    // Whether a request is running.
    bool isRunning() const { return !reply_.isNull(); }

private:
    void finish(bool responded);

    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<QNetworkReply> reply_;
    std::function<void()> onResponse_;
    std::function<void()> onNoConnection_;
    kit::Timers timers_;
};

} // namespace lock
