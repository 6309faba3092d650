#include "shell/help/help_links.h"

#include "tests/support/settings_home.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using help::HelpLink;

TEST(HelpLinks, PagesLieBelowTheirSiteAndOnlyWebAddressesAreUsed)
{
    struct Case {
        const char* site;
        const char* stylusPage;
        HelpLink link;
        const char* expected; // "" for no address
    } cases[] = {
        {"https://inkwright.example", "", HelpLink::Manual, "https://inkwright.example/the-manual/"},
        {"https://inkwright.example/", "", HelpLink::Faq, "https://inkwright.example/faq/"},
        // The site's own folder stays in front of the page, with or without its last slash.
        {"https://inkwright.example/app", "", HelpLink::Tour, "https://inkwright.example/app/guidedtour.html"},
        {"http://inkwright.example/app/", "", HelpLink::Bamboo, "http://inkwright.example/app/bamboo.html"},
        {"  https://inkwright.example/?ref=help#top ", "", HelpLink::Boxwave, "https://inkwright.example/boxwave.html"},
        // The product page is opened as it stands, query included; it does not need the site.
        {"", "https://stylus.example/jaja?id=3", HelpLink::JaJaStylus, "https://stylus.example/jaja?id=3"},
        // Missing or not a web address: nothing to open.
        {"", "https://stylus.example/jaja", HelpLink::Manual, ""},
        {"https://inkwright.example", "", HelpLink::JaJaStylus, ""},
        {"file:///etc/passwd", "", HelpLink::Faq, ""},
        {"javascript:alert(1)", "", HelpLink::Faq, ""},
        {"inkwright.example/help", "", HelpLink::Faq, ""},
        {"https://", "", HelpLink::Faq, ""},
        {"", "ftp://stylus.example/jaja", HelpLink::JaJaStylus, ""},
    };
    SettingsHome home;
    for (const Case& c : cases) {
        home.defaults().setString(help::kWebSiteAddressKey, QString::fromUtf8(c.site));
        home.defaults().setString(help::kJaJaStylusAddressKey, QString::fromUtf8(c.stylusPage));
        EXPECT_EQ(help::helpLinkAddress(c.link, home.defaults()).toString(), QString::fromUtf8(c.expected))
            << c.site << " | " << c.stylusPage;
    }
}

TEST(HelpLinks, OpeningWithoutAnAddressCallsNothing)
{
    SettingsHome home;
    std::vector<QUrl> opened;
    const help::UrlOpener opener = [&](const QUrl& url, help::UrlOpened done) {
        opened.push_back(url);
        done(true);
    };
    // What openHelpLink tells, or nullopt when it never told.
    const auto answer = [&](HelpLink link, const help::UrlOpener& with) {
        std::optional<bool> told;
        help::openHelpLink(link, home.defaults(), with, [&](bool ok) { told = ok; });
        return told;
    };
    EXPECT_EQ(answer(HelpLink::Manual, opener), false);
    home.defaults().setString(help::kJaJaStylusAddressKey, "file:///home");
    EXPECT_EQ(answer(HelpLink::JaJaStylus, opener), false);
    EXPECT_TRUE(opened.empty());

    home.defaults().setString(help::kWebSiteAddressKey, "https://inkwright.example");
    EXPECT_EQ(answer(HelpLink::Manual, opener), true);
    // The desktop refusing the address is reported as such.
    EXPECT_EQ(answer(HelpLink::Manual, [](const QUrl&, help::UrlOpened done) { done(false); }), false);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://inkwright.example/the-manual/"));
}
