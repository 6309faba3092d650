#pragma once
// Where the help screens' links lead. Every page lies on one of two web sites whose addresses are
// settings: the application's own web site ("WebSiteAddress": the manual, the questions page, the
// guided tour and the two stylus pages below it) and the JaJa stylus product page
// ("JaJaStylusAddress"). A link opens in the desktop's browser and leaves the screen as it is.
//
// Only http and https addresses are opened: the setting is outside input, and another scheme would
// hand an arbitrary program or file to the desktop. A link without a usable address does nothing
// but say so once in the log.

#include <QString>
#include <QUrl>

#include <functional>

namespace kit {
class UserDefaults;
}

namespace help {

inline constexpr const char* kWebSiteAddressKey = "WebSiteAddress";
inline constexpr const char* kJaJaStylusAddressKey = "JaJaStylusAddress";

enum class HelpLink {
    Manual,     // the web site's "the-manual/"
    Faq,        // the web site's "faq/"
    Tour,       // the web site's "guidedtour.html"
    Bamboo,     // the web site's "bamboo.html"
    Boxwave,    // the web site's "boxwave.html"
    JaJaStylus, // the JaJa stylus product page itself
};

// The address of link from the settings. The pages of the web site lie below its address, which
// counts as a folder whether or not it ends in "/" ("https://host/app" leads to
// "https://host/app/faq/"); its query and fragment are dropped. An empty URL when the setting is
// absent or not an absolute http(s) address with a host.
QUrl helpLinkAddress(HelpLink link, const kit::UserDefaults& defaults);

// Opens an address and tells opened, at once or later on the main thread, whether the desktop took
// it.
using UrlOpened = std::function<void(bool opened)>;
using UrlOpener = std::function<void(const QUrl& address, UrlOpened opened)>;

// The desktop's browser, through the desktop's opener program: how that program ends says whether a
// browser took the address (asking the desktop to open a URL says only that the opener started).
UrlOpener desktopBrowser();

// Opens link's address with opener and tells opened whether it was opened: false at once, with a
// line in the log the first time, when there is no usable address; otherwise what opener answers.
void openHelpLink(HelpLink link, const kit::UserDefaults& defaults, const UrlOpener& opener, UrlOpened opened);

} // namespace help
