/*
 * Turns a HelpLink into a web address held in the user defaults and hands it to an opener.
 * helpLinkAddress picks the setting key and accepts only absolute http(s) URLs with a host. For
 * web-site pages it then resolves the page below the site's address. openHelpLink answers false at
 * once for an unusable address or a missing opener. desktopBrowser opens through xdg-open when
 * that program is found, else through QDesktopServices.
 */
#include "shell/help/help_links.h"

#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/desktop_program.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace help {

namespace {

// The page below the web site's address; empty for the product page, which is its own address.
QString sitePage(HelpLink link)
{
    switch (link) {
    case HelpLink::Manual:
        return QStringLiteral("the-manual/");
    case HelpLink::Faq:
        return QStringLiteral("faq/");
    case HelpLink::Tour:
        return QStringLiteral("guidedtour.html");
    case HelpLink::Bamboo:
        return QStringLiteral("bamboo.html");
    case HelpLink::Boxwave:
        return QStringLiteral("boxwave.html");
    case HelpLink::JaJaStylus:
        // No page: the stylus setting holds the full page address.
        break;
    }
    return {};
}

const char* settingKey(HelpLink link)
{
    return link == HelpLink::JaJaStylus ? kJaJaStylusAddressKey : kWebSiteAddressKey;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

QUrl helpLinkAddress(HelpLink link, const kit::UserDefaults& defaults)
{
    // StrictMode rejects malformed input instead of repairing it, and the trim drops whitespace
    // around the setting first.
    QUrl address(defaults.stringForKey(QString::fromLatin1(settingKey(link))).trimmed(), QUrl::StrictMode);
    if (!isWebAddress(address))
        return {};
    const QString page = sitePage(link);
    if (page.isEmpty())
        return address;
    // Resolving against a folder address keeps the site's own path in front of the page.
    QString folder = address.path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    address.setPath(folder);
    return address.resolved(QUrl(page));
}

UrlOpener desktopBrowser()
{
    return [](const QUrl& address, UrlOpened opened) {
        // Looked up on every call, not when the opener is made.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (program.isEmpty()) {
            // Without xdg-open the answer is only whether QDesktopServices accepted the request,
            // and it comes synchronously.
            opened(QDesktopServices::openUrl(address));
            return;
        }
        // The address goes as one fully encoded argument, and opened is passed on for
        // runDesktopProgram to answer.
        kit::services::runDesktopProgram(program, {address.toString(QUrl::FullyEncoded)}, std::move(opened));
    };
}

void openHelpLink(HelpLink link, const kit::UserDefaults& defaults, const UrlOpener& opener, UrlOpened opened)
{
    const QUrl address = helpLinkAddress(link, defaults);
    if (address.isEmpty()) {
        const QString key = QString::fromLatin1(settingKey(link));
        // The log key is the setting name, so all five web-site links share a single log line and
        // the stylus link has its own.
        kit::logOnce(QStringLiteral("help link ") + key,
                     QStringLiteral("Help link not opened: the setting \"%1\" holds no http or https address").arg(key));
        opened(false);
        return;
    }
    // An empty opener answers false instead of being called.
    if (!opener) {
        opened(false);
        return;
    }
    opener(address, std::move(opened));
}

} // namespace help
