/*
 * Reads the service keys from settings and supplies the form checks the clients apply to them.
 * Each value is trimmed, so a key pasted with a trailing space or line break still fits its form.
 * The checks compare characters against ASCII ranges only, so letters and digits of other scripts
 * are refused.
 */
#include "kit/services/service_settings.h"

#include "kit/foundation/user_defaults.h"

#include <algorithm>

namespace kit::services {

ServiceKeys ServiceKeys::fromSettings(const kit::UserDefaults& d)
{
    ServiceKeys k;
    k.pushApplicationId = d.stringForKey(settings::kPushApplicationId).trimmed();
    k.pushClientKey = d.stringForKey(settings::kPushClientKey).trimmed();
    k.analyticsProjectToken = d.stringForKey(settings::kAnalyticsProjectToken).trimmed();
    k.ratingApiKey = d.stringForKey(settings::kRatingApiKey).trimmed();
    k.ratingStorePageId = d.stringForKey(settings::kRatingStorePageId).trimmed();
    k.crashReportAppId = d.stringForKey(settings::kCrashReportAppId).trimmed();
    k.crashReportKey = d.stringForKey(settings::kCrashReportKey).trimmed();
    k.crashReportSecret = d.stringForKey(settings::kCrashReportSecret).trimmed();
    k.dropboxAppKey = d.stringForKey(settings::kDropboxAppKey).trimmed();
    k.dropboxAppSecret = d.stringForKey(settings::kDropboxAppSecret).trimmed();
    k.dropboxRoot = d.stringForKey(settings::kDropboxRoot).trimmed();
    // A blank setting counts as absent too, since it was trimmed first.
    if (k.dropboxRoot.isEmpty())
        k.dropboxRoot = QStringLiteral("sandbox");
    return k;
}

namespace key_form {

namespace {
template <typename Pred>
bool all(const QString& key, int length, Pred pred)
{
    // The length test comes first, so an empty key fails any check with a positive length; with
    // length 0 an empty key passes, as all_of holds over no characters.
    return key.size() == length && std::all_of(key.begin(), key.end(), pred);
}
bool isAsciiDigit(QChar c) { return c >= '0' && c <= '9'; }
bool isAsciiLower(QChar c) { return c >= 'a' && c <= 'z'; }
bool isAsciiUpper(QChar c) { return c >= 'A' && c <= 'Z'; }
} // namespace

bool alphanumeric(const QString& key, int length)
{
    return all(key, length, [](QChar c) { return isAsciiDigit(c) || isAsciiLower(c) || isAsciiUpper(c); });
}

bool hexadecimal(const QString& key, int length)
{
    return all(key, length, [](QChar c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}

bool lowercaseAlphanumeric(const QString& key, int length)
{
    return all(key, length, [](QChar c) { return isAsciiDigit(c) || isAsciiLower(c); });
}

bool storePageId(const QString& id)
{
    // At most 20 digits; the empty id is refused here explicitly, unlike all() with length 0.
    return !id.isEmpty() && id.size() <= 20 && std::all_of(id.begin(), id.end(), isAsciiDigit);
}

} // namespace key_form

} // namespace kit::services
