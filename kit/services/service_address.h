#pragma once
// Addresses of the services the application talks to come from the settings, so they are outside
// input: one is used only when it can be trusted with what goes to it. That is an absolute https
// address with a host, or an http address of this computer itself (the fake servers of the tests
// and local development); anything else could hand a login to whoever listens on the way.

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kit::services {

// Whether host names this computer ("localhost", 127.0.0.0/8, ::1).
bool isLoopbackHost(const QString& host);

// The address that text names when it may be used (see above), its query and fragment dropped;
// none otherwise.
std::optional<QUrl> secureServiceAddress(const QString& text);

// address with path appended to its own path ("https://host/base" + "/2/files/upload" gives
// "https://host/base/2/files/upload"); path starts with "/".
QUrl serviceEndpoint(const QUrl& address, const QString& path);

// A network access manager for a service's calls: it never follows a redirect (which would take a
// token or a password to another address) and gives up a transfer that has sent and received
// nothing for transferTimeoutMs.
std::unique_ptr<QNetworkAccessManager> makeServiceNetwork(int transferTimeoutMs);

} // namespace kit::services
