#pragma once
// The Dropbox session: the application's key, secret and access root, made once at launch from
// the settings and shared by everything that talks to Dropbox. Linking the user's account ends in
// a URL of the application's own scheme with the host "dropbox" (inkwright://dropbox/...), which
// the desktop hands to the application; handleOpenURL() takes those URLs and no others.

#include <QString>
#include <QUrl>

#include <memory>

namespace kit::services {

class DropboxSession {
public:
    static constexpr const char* kUrlScheme = "inkwright";
    static constexpr const char* kLinkHost = "dropbox";

    // key and secret: 15 lowercase letters and digits each; root: "sandbox" (the application's
    // own folder in the user's Dropbox).
    DropboxSession(QString appKey, QString appSecret, QString root);

    // The session in use (null until the shell makes one).
    static DropboxSession* sharedSession();
    static void setSharedSession(std::unique_ptr<DropboxSession> session);

    // Whether the key and secret have the form Dropbox issues; a session without them never links.
    bool isConfigured() const { return configured_; }
    const QString& appKey() const { return key_; }
    const QString& appSecret() const { return secret_; }
    const QString& root() const { return root_; }

    bool isLinked() const { return linked_; }

    // Whether url belongs to this session's link flow; such a URL is taken (and finishes the
    // flow when one is under way), any other is left alone.
    bool handleOpenURL(const QUrl& url);
    static bool isLinkUrl(const QUrl& url);

private:
    QString key_;
    QString secret_;
    QString root_;
    bool configured_ = false;
    bool linked_ = false;
};

} // namespace kit::services
