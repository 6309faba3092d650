#pragma once
// Where the service clients find their keys: settings, one key each, never the source. Each
// client checks that its keys have the form its service issues and stays off when they do not
// (missing keys included), saying so once in the log without the values.

#include <QString>

namespace kit {
class UserDefaults;
}

namespace kit::services {

namespace settings {
inline constexpr const char* kPushApplicationId = "PushApplicationID";
inline constexpr const char* kPushClientKey = "PushClientKey";
inline constexpr const char* kAnalyticsProjectToken = "AnalyticsProjectToken";
inline constexpr const char* kRatingApiKey = "RatingAPIKey";
inline constexpr const char* kRatingStorePageId = "RatingStorePageID";
inline constexpr const char* kCrashReportAppId = "CrashReportAppID";
inline constexpr const char* kCrashReportKey = "CrashReportKey";
inline constexpr const char* kCrashReportSecret = "CrashReportSecret";
inline constexpr const char* kDropboxAppKey = "DropboxAppKey";
inline constexpr const char* kDropboxAppSecret = "DropboxAppSecret";
inline constexpr const char* kDropboxRoot = "DropboxRoot";
// The Dropbox service's addresses (dropbox_session.h): the page where the user allows the link,
// the calls, the file transfers, and where the link page sends the user back.
inline constexpr const char* kDropboxAuthorizeAddress = "DropboxAuthorizeAddress";
inline constexpr const char* kDropboxApiAddress = "DropboxAPIAddress";
inline constexpr const char* kDropboxContentAddress = "DropboxContentAddress";
inline constexpr const char* kDropboxRedirectAddress = "DropboxRedirectAddress";
} // namespace settings

struct ServiceKeys {
    QString pushApplicationId;
    QString pushClientKey;
    QString analyticsProjectToken;
    QString ratingApiKey;
    QString ratingStorePageId;
    QString crashReportAppId;
    QString crashReportKey;
    QString crashReportSecret;
    QString dropboxAppKey;
    QString dropboxAppSecret;
    // "sandbox" (the application's own folder in the user's Dropbox) when the setting is absent.
    QString dropboxRoot;

    static ServiceKeys fromSettings(const kit::UserDefaults& defaults);
};

// The forms the services issue their keys in.
namespace key_form {
// Letters and digits, exactly length of them.
bool alphanumeric(const QString& key, int length);
// Hexadecimal digits (either case), exactly length of them.
bool hexadecimal(const QString& key, int length);
// Lowercase letters and digits, exactly length of them.
bool lowercaseAlphanumeric(const QString& key, int length);
// A store page identifier: one or more digits.
bool storePageId(const QString& id);
} // namespace key_form

} // namespace kit::services
