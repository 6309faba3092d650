/*
 * Tests for the help sheets. They cover the background lookup per visual style, the welcome texts
 * chosen from the two first-start flags, and the presented screens: Support, FirstStart,
 * JaJaAnnouncement and the first draw tip. The screens are checked by finding child widgets at
 * fixed frames and clicking their buttons. The HelpScreens fixture routes time through a virtual
 * clock, shows a window whose host controller presents each sheet, and fills the settings with the
 * two link addresses. Tests move the clock forward after presenting, clicking or dismissing so
 * that transitions finish before the next lookup or check.
 */
#include "shell/help/first_draw.h"
#include "shell/help/first_start.h"
#include "shell/help/form_sheet_look.h"
#include "shell/help/install_help.h"
#include "shell/help/ja_ja_announcement.h"
#include "shell/help/sheet_text_view.h"
#include "shell/help/support.h"

#include "kit/foundation/clock.h"
#include "kit/text/text_environment.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"
#include "shell/library/library_hooks.h"
#include "shell/library/load_schedule.h"
#include "shell/widgets/custom_alert_view.h"
#include "tests/support/child_at.h"
#include "tests/support/print_qstring.h"
#include "tests/support/settings_home.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using library::FirstUseScreen;

namespace {

// Returns a placeholder rather than null when no text view lies at the frame. A failed comparison
// then prints what was missing instead of crashing.
QString textOf(QWidget* root, const QRectF& frame)
{
    auto* text = childAt<help::SheetTextView>(root, frame);
    return text ? text->text() : QStringLiteral("<no text view>");
}

// Reads the Normal-state title. It returns a placeholder when no button is found at the frame, for
// the same reason as textOf.
QString titleOf(QWidget* root, const QRectF& frame)
{
    auto* button = childAt<kit::ui::Button>(root, frame);
    return button ? button->title(kit::ui::Button::State::Normal) : QStringLiteral("<no button>");
}

// A screen in the window presents the sheets, on a virtual clock, with settings in a temporary home
// and links recorded instead of opened.
class HelpScreens : public ::testing::Test {
protected:
    // The clock is installed before the window is shown, so every animation the presentation
    // starts runs on virtual time. Both link addresses are set here, so link buttons start
    // enabled; tests that need them missing remove them from this fixture's own settings home.
    HelpScreens()
    {
        kit::setClock(&clock);
        window.setRootViewController(&host);
        window.makeKeyAndVisible();
        home.defaults().setString(help::kWebSiteAddressKey, "https://inkwright.example/");
        home.defaults().setString(help::kJaJaStylusAddressKey, "https://stylus.example/jaja");
    }
    // Dismisses without animation, then advances the clock and flushes posted events so any
    // pending timers and deferred work finish. Only then are the library hooks reset and the clock
    // unset, so that work still runs on the virtual clock.
    ~HelpScreens() override
    {
        if (presented())
            kit::ui::dismissViewController(presented(), false);
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        library::resetHooks();
        kit::setClock(nullptr);
    }

    // Builds an opener that records each URL as a string in opened and reports success at once, so
    // a test can compare the exact pages a click asked for.
    help::UrlOpener recorder()
    {
        return [this](const QUrl& url, help::UrlOpened done) {
            opened.push_back(url.toString());
            done(true);
        };
    }

    // Presents screen as the library does and lets it slide in; returns its view.
    QWidget* present(std::unique_ptr<kit::ui::ViewController> screen)
    {
        // EXPECT rather than ASSERT: gtest's ASSERT macros return from the enclosing function,
        // which only compiles in functions returning void.
        EXPECT_TRUE(screen);
        // The raw pointer is taken before the move, because ownership passes to the presentation
        // and the view is still needed afterwards.
        kit::ui::ViewController* raw = screen.get();
        EXPECT_TRUE(kit::ui::presentViewController(
            &host, std::move(screen),
            {kit::ui::ModalPresentationStyle::FormSheet, kit::ui::ModalTransitionStyle::CoverVertical}, true));
        // Advancing by the full transition time completes the slide-in, so the frames looked up
        // afterwards are the final ones.
        clock.advance(kit::ui::kModalTransitionDuration);
        return raw->view();
    }

    kit::ui::ViewController* presented() { return kit::ui::presentedViewController(&host); }

    SettingsHome home;
    kit::VirtualClock clock;
    kit::ui::ViewController host;
    kit::ui::Window window;
    // URLs in the order the links asked for them; only recorder() appends, and the link test
    // clears it per case.
    std::vector<QString> opened;
};

} // namespace

TEST(FormSheetLook, BackgroundFollowsTheVisualStyle)
{
    // Expected background per style value: a picture name and a colour, or an empty picture when
    // the style has no background.
    struct Case {
        int style;
        const char* picture; // "" for none
        QColor colour;
    } cases[] = {
        {0, "modalBGMetal.png", Qt::black},
        {1, "modalBG.png", QColor(153, 102, 51)},
        {2, "", {}},
        {-1, "", {}},
    };
    for (const Case& c : cases) {
        const auto background = help::formSheetBackground(c.style);
        // `*c.picture != 0` is true for a non-empty name. A case with an empty picture therefore
        // expects no background at all, as for style 2 and -1.
        ASSERT_EQ(background.has_value(), *c.picture != 0) << c.style;
        if (background) {
            EXPECT_EQ(background->picture, c.picture);
            // The colour is compared only when a background exists, so the default colour in the
            // empty cases is never checked.
            EXPECT_EQ(background->color, c.colour);
        }
    }
}

TEST(WelcomeTexts, TheFlagsChooseTextAndButton)
{
    struct Case {
        // FirstStart2 is listed first in each row, then FirstStart. Only the pair 1/1 gets the
        // StartIW button; FirstStart 2 chooses FirstNotebook whatever FirstStart2 is, and 0/0 or
        // 2/3 give an empty text key.
        int firstStart2, firstStart;
        const char* text;
        const char* button;
    } cases[] = {
        {1, 1, "Welcome", "StartIW"},       // the first launch
        {1, 2, "FirstNotebook", "ContinueIW"}, // the first notebook opened
        {0, 2, "FirstNotebook", "ContinueIW"},
        {1, 0, "Welcome", "ContinueIW"},
        {0, 0, "", "ContinueIW"},
        {2, 3, "", "ContinueIW"},
    };
    // A plain TEST has no fixture, so it needs its own temporary settings home.
    SettingsHome home;
    for (const Case& c : cases) {
        // Both flags are overwritten in every case, so no value carries over from the previous
        // row.
        home.defaults().setInteger("FirstStart2", c.firstStart2);
        home.defaults().setInteger("FirstStart", c.firstStart);
        const help::WelcomeTexts texts = help::welcomeTexts(home.defaults());
        EXPECT_EQ(texts.textKey, c.text) << c.firstStart2 << "/" << c.firstStart;
        EXPECT_EQ(texts.buttonKey, c.button) << c.firstStart2 << "/" << c.firstStart;
    }
}

// A new user's launches, as the library and the editor drive the flags, with the screens the
// installed hooks make.
TEST_F(HelpScreens, ANewUserSeesWelcomeFirstNotebookAnnouncementThenNothing)
{
    installHelp();
    auto& hooks = library::hooks();
    // installHelp must fill both hooks the library calls; the rest of the test goes through them
    // rather than through the screen classes.
    ASSERT_TRUE(hooks.makeFirstUseScreen && hooks.makeSupport);
    // Both welcome variants share these frames; only the text and the button title change.
    const QRectF welcomeText(50, 200, 450, 400), welcomeButton(180, 560, 200, 30);

    // First launch: the library sets the flags, then shows the welcome screen.
    ASSERT_EQ(library::takeFirstUseScreen(home.defaults()), FirstUseScreen::FirstStart);
    // The take on fresh settings returned FirstStart and set the flags to 1/1, so the sheet shows
    // the Welcome text with the StartIW button.
    QWidget* sheet = present(hooks.makeFirstUseScreen(FirstUseScreen::FirstStart));
    EXPECT_EQ(textOf(sheet, welcomeText), kit::localized("Welcome"));
    EXPECT_EQ(titleOf(sheet, welcomeButton), kit::localized("StartIW"));
    // The start button dismisses the sheet itself. After one transition time nothing is presented.
    childAt<kit::ui::Button>(sheet, welcomeButton)->click();
    clock.advance(kit::ui::kModalTransitionDuration);
    EXPECT_EQ(presented(), nullptr);

    // The first notebook: the editor moves "FirstStart" on and asks the same hook.
    home.defaults().setInteger("FirstStart", 2);
    // The same FirstStart screen, now built with FirstStart at 2, picks FirstNotebook and
    // ContinueIW.
    sheet = present(hooks.makeFirstUseScreen(FirstUseScreen::FirstStart));
    EXPECT_EQ(textOf(sheet, welcomeText), kit::localized("FirstNotebook"));
    EXPECT_EQ(titleOf(sheet, welcomeButton), kit::localized("ContinueIW"));
    kit::ui::dismissViewController(presented(), false);
    clock.advance(kit::ui::kModalTransitionDuration);

    // Second launch: the stylus announcement.
    ASSERT_EQ(library::takeFirstUseScreen(home.defaults()), FirstUseScreen::JaJaAnnouncement);
    // The next take returned JaJaAnnouncement. Its text and buy button sit at frames of their own,
    // lower and narrower than the welcome ones.
    sheet = present(hooks.makeFirstUseScreen(FirstUseScreen::JaJaAnnouncement));
    EXPECT_EQ(textOf(sheet, QRectF(100, 350, 350, 400)), kit::localized("JaJaIntro"));
    EXPECT_EQ(titleOf(sheet, QRectF(180, 500, 200, 40)), kit::localized("JaJaBuy"));

    // Third launch: nothing.
    EXPECT_EQ(library::takeFirstUseScreen(home.defaults()), FirstUseScreen::None);
    // A None screen yields no controller, so there is nothing to present.
    EXPECT_EQ(hooks.makeFirstUseScreen(FirstUseScreen::None), nullptr);
}

TEST_F(HelpScreens, WelcomeAgainAfterAnOpenedNotebookSaysContinue)
{
    installHelp();
    // FirstStart is already 2 before the first take, and the take still answers FirstStart. The
    // screen then shows the first-notebook text with Continue rather than the launch welcome.
    home.defaults().setInteger("FirstStart", 2);
    ASSERT_EQ(library::takeFirstUseScreen(home.defaults()), FirstUseScreen::FirstStart);
    QWidget* sheet = present(library::hooks().makeFirstUseScreen(FirstUseScreen::FirstStart));
    EXPECT_EQ(textOf(sheet, QRectF(50, 200, 450, 400)), kit::localized("FirstNotebook"));
    EXPECT_EQ(titleOf(sheet, QRectF(180, 560, 200, 30)), kit::localized("ContinueIW"));
}

TEST_F(HelpScreens, EveryLinkOpensItsPageAndLeavesTheScreenOpen)
{
    struct Case {
        // The screen factory takes the opener, so the same case list can be run with the recording
        // opener and with a refusing one.
        std::function<std::unique_ptr<kit::ui::ViewController>(help::UrlOpener)> make;
        QRectF button;
        const char* page;
    };
    const auto support = [](help::UrlOpener o) { return std::make_unique<help::Support>(std::move(o)); };
    const auto welcome = [](help::UrlOpener o) { return std::make_unique<help::FirstStart>(std::move(o)); };
    const auto announcement = [](help::UrlOpener o) { return std::make_unique<help::JaJaAnnouncement>(std::move(o)); };
    // Support has six link buttons: the manual, the questions page, the tour picture and three
    // stylus pictures. The welcome screen's tour picture opens the same page as Support's.
    const Case cases[] = {
        {support, QRectF(20, 260, 200, 35), "https://inkwright.example/the-manual/"},
        {support, QRectF(20, 330, 200, 35), "https://inkwright.example/faq/"},
        {support, QRectF(250, 245, 250, 142), "https://inkwright.example/guidedtour.html"},
        {support, QRectF(70, 465, 92, 146), "https://stylus.example/jaja"},
        {support, QRectF(230, 470, 101, 150), "https://inkwright.example/boxwave.html"},
        {support, QRectF(360, 470, 78, 148), "https://inkwright.example/bamboo.html"},
        {welcome, QRectF(150, 400, 250, 142), "https://inkwright.example/guidedtour.html"},
        {announcement, QRectF(180, 500, 200, 40), "https://stylus.example/jaja"},
    };
    for (const Case& c : cases) {
        // Cleared per case so each case must open exactly its own page, and only once.
        opened.clear();
        QWidget* sheet = present(c.make(recorder()));
        auto* button = childAt<kit::ui::Button>(sheet, c.button);
        ASSERT_NE(button, nullptr) << c.page;
        button->click();
        // One second lets any deferred open run before the recorded list is compared.
        clock.advance(1);
        EXPECT_EQ(opened, std::vector<QString>{c.page});
        // A link leaves its sheet presented; the test dismisses it itself before the next case.
        EXPECT_NE(presented(), nullptr) << c.page;
        kit::ui::dismissViewController(presented(), false);
        clock.advance(kit::ui::kModalTransitionDuration);
    }

    // A page the desktop does not open is told, naming its address; the screen stays.
    const help::UrlOpener refuses = [](const QUrl&, help::UrlOpened done) { done(false); };
    for (const Case& c : cases) {
        QWidget* sheet = present(c.make(refuses));
        auto* button = childAt<kit::ui::Button>(sheet, c.button);
        ASSERT_NE(button, nullptr) << c.page;
        // Nothing is advanced after the click, so the alert for a refused page must already be
        // visible when click returns.
        button->click();
        const auto alerts = kit::ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u) << c.page;
        auto* alert = dynamic_cast<CustomAlertView*>(alerts.front());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), kit::localized("HelpLinkNotOpenedTitle"));
        // The message is the localized template with the page address filled in, for example the
        // FAQ link naming its FAQ page address.
        EXPECT_EQ(alert->message(), kit::localized("HelpLinkNotOpened").arg(c.page));
        EXPECT_EQ(alert->style(), 1);
        // Closing the alert through its first button must not take the sheet down with it.
        alert->dismissWithClickedButtonIndex(0, false);
        EXPECT_NE(presented(), nullptr) << c.page;
        kit::ui::dismissViewController(presented(), false);
        clock.advance(kit::ui::kModalTransitionDuration);
    }

    // Without the addresses configured, every link button shows that it does nothing.
    home.defaults().remove(help::kWebSiteAddressKey);
    // Addresses stay removed for the rest of this test. All eight cases, Support, welcome and
    // announcement links alike, must then build their link buttons disabled.
    home.defaults().remove(help::kJaJaStylusAddressKey);
    for (const Case& c : cases) {
        QWidget* sheet = present(c.make(recorder()));
        auto* button = childAt<kit::ui::Button>(sheet, c.button);
        ASSERT_NE(button, nullptr) << c.page;
        EXPECT_FALSE(button->isEnabled()) << c.page;
        kit::ui::dismissViewController(presented(), false);
        clock.advance(kit::ui::kModalTransitionDuration);
    }
}

TEST_F(HelpScreens, CloseAndContinueButtonsDismissEachScreen)
{
    struct Case {
        // Screens are built without an opener here, since closing and continuing never open a
        // page.
        std::function<std::unique_ptr<kit::ui::ViewController>()> make;
        QRectF button;
    };
    const auto support = [] { return std::make_unique<help::Support>(); };
    const auto welcome = [] { return std::make_unique<help::FirstStart>(); };
    const auto announcement = [] { return std::make_unique<help::JaJaAnnouncement>(); };
    // Every screen has a close button at the shared frame. The continue buttons sit at 180,560;
    // the announcement's is 40 high where the others are 30, and it lies below its buy button at
    // 180,500.
    const Case cases[] = {
        {support, help::kCloseButtonFrame},
        {welcome, help::kCloseButtonFrame},
        {welcome, QRectF(180, 560, 200, 30)},
        {help::makeFirstDrawTip, help::kCloseButtonFrame},
        {help::makeFirstDrawTip, QRectF(180, 560, 200, 30)},
        {announcement, help::kCloseButtonFrame},
        {announcement, QRectF(180, 560, 200, 40)},
    };
    for (const Case& c : cases) {
        QWidget* sheet = present(c.make());
        auto* button = childAt<kit::ui::Button>(sheet, c.button);
        ASSERT_NE(button, nullptr);
        button->click();
        clock.advance(kit::ui::kModalTransitionDuration);
        EXPECT_EQ(presented(), nullptr) << c.button.x() << "," << c.button.y();
        // A failed case is cleaned up so the next one starts with nothing presented.
        if (presented()) {
            kit::ui::dismissViewController(presented(), false);
            clock.advance(kit::ui::kModalTransitionDuration);
        }
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(HelpScreens, SheetsTakeTheBackgroundOfTheStyle)
{
    struct Case {
        int style;
        const char* picture; // "" for none
    } cases[] = {{0, "modalBGMetal.png"}, {1, "modalBG.png"}, {2, ""}};
    for (const Case& c : cases) {
        // The style is set before each sheet is built, which is when the background is chosen.
        home.defaults().setInteger("UIStyle", c.style);
        for (auto& make : std::vector<std::function<std::unique_ptr<kit::ui::ViewController>()>>{
                 [] { return std::make_unique<help::Support>(); }, help::makeFirstDrawTip}) {
            QWidget* sheet = present(make());
            auto* background = childAt<kit::ui::ImageView>(sheet, help::kFormSheetBounds);
            // A missing image view compares as an empty name, matching the empty picture expected
            // for style 2.
            EXPECT_EQ(background ? background->image().name() : QString(), c.picture) << c.style;
            // The picture lies beneath every other part of the sheet.
            if (background) {
                // Index 0 among the children means it is drawn first, beneath the rest.
                EXPECT_EQ(sheet->children().indexOf(background), 0);
            }
            // Same colours as the formSheetBackground table: black for 0, 153/102/51 for 1, and an
            // invalid default colour for 2.
            EXPECT_EQ(static_cast<kit::ui::View*>(sheet)->backgroundColor(),
                      c.style == 0 ? QColor(Qt::black) : c.style == 1 ? QColor(153, 102, 51) : QColor())
                << c.style;
            kit::ui::dismissViewController(presented(), false);
            clock.advance(kit::ui::kModalTransitionDuration);
        }
    }
}

TEST_F(HelpScreens, TheHelpScreenShowsItsTextsAndTheLiteralStylusCaption)
{
    QWidget* sheet = present(std::make_unique<help::Support>(recorder()));
    auto* support = childAt<help::SheetTextView>(sheet, QRectF(50, 180, 150, 40));
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->text(), kit::localized("Support"));
    // Only the horizontal bits are compared, so any vertical alignment flag on the view does not
    // matter.
    EXPECT_EQ(support->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_TRUE(support->isReadOnly());
    EXPECT_EQ(textOf(sheet, QRectF(50, 390, 300, 40)), kit::localized("Stylus"));
    EXPECT_EQ(titleOf(sheet, QRectF(20, 260, 200, 35)), kit::localized("Manual"));
    EXPECT_EQ(titleOf(sheet, QRectF(20, 330, 200, 35)), kit::localized("EmailBtn"));

    auto* caption = childAt<kit::ui::Label>(sheet, QRectF(50, 435, 150, 60));
    ASSERT_NE(caption, nullptr);
    // The stylus caption is a fixed two-line string, not a localized key, unlike the texts around
    // it.
    EXPECT_EQ(caption->text(), "Pressure Sensitive!\nJaJa");
    EXPECT_EQ(caption->textAlignment(), Qt::AlignRight);
    EXPECT_EQ(caption->numberOfLines(), 0);
    // The Boxwave and Bamboo labels sit above their picture buttons, which start at y 470.
    EXPECT_EQ(childAt<kit::ui::Label>(sheet, QRectF(230, 440, 250, 30))->text(), kit::localized("Boxwave"));
    EXPECT_EQ(childAt<kit::ui::Label>(sheet, QRectF(350, 440, 250, 30))->text(), kit::localized("Bamboo"));

}

// Every sheet draws its texts in one font, the first after a start as any later one: the first
// page shown, which brings in the page's fonts, changes nothing on the sheets.
TEST_F(HelpScreens, EverySheetDrawsItsTextsInTheSameFont)
{
    // Presents Support and reads the font actually matched for the text's default font through
    // QFontInfo, not the one requested, then dismisses the sheet.
    auto fontShown = [&] {
        QWidget* sheet = present(std::make_unique<help::Support>(recorder()));
        auto* text = childAt<help::SheetTextView>(sheet, QRectF(50, 180, 150, 40));
        const QFontInfo shown(text ? text->document()->defaultFont() : QFont());
        kit::ui::dismissViewController(presented(), false);
        clock.advance(kit::ui::kModalTransitionDuration);
        return std::pair{shown.family(), shown.pixelSize()};
    };
    const auto first = fontShown();
    // Font aliases are installed between the two readings; family and pixel size must come out the
    // same either way.
    kit::text::installFontAliases(); // what the first page shown does
    EXPECT_EQ(fontShown(), first);
}

// A picture that leads nowhere (no address configured) looks it, as the faded titles of the
// manual and questions buttons do: in grey and faint, where the working picture shows its colours.
TEST_F(HelpScreens, APictureLinkWithoutAnAddressLooksDisabled)
{
    struct Look {
        int colour = 0;     // the largest spread between a pixel's channels, where it shows
        double strength = 0; // the mean opacity
    };
    auto lookOf = [](QWidget* button) {
        // The button alone, without the sheet behind it.
        QImage drawn(button->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        button->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        // Converted to straight alpha so channel values are true colours, not scaled down by
        // opacity.
        const QImage pixels = drawn.convertToFormat(QImage::Format_ARGB32);
        Look look;
        double alpha = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb p = pixels.pixel(x, y);
                alpha += qAlpha(p);
                // Near-transparent pixels are skipped for colour. For example (200,100,50) spreads
                // 150, while grey (120,120,120) spreads 0.
                if (qAlpha(p) > 20)
                    look.colour = std::max(look.colour, std::max({qRed(p), qGreen(p), qBlue(p)}) -
                                                            std::min({qRed(p), qGreen(p), qBlue(p)}));
            }
        // Mean opacity from 0 to 1. A button half fully opaque and half transparent scores 0.5.
        look.strength = alpha / (255.0 * pixels.width() * pixels.height());
        return look;
    };
    struct Case {
        std::function<std::unique_ptr<kit::ui::ViewController>()> make;
        QRectF button;
    };
    const Case cases[] = {
        {[] { return std::make_unique<help::FirstStart>(); }, QRectF(150, 400, 250, 142)},
        {[] { return std::make_unique<help::Support>(); }, QRectF(250, 245, 250, 142)},
        {[] { return std::make_unique<help::Support>(); }, QRectF(70, 465, 92, 146)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button.x() << "," << c.button.y());
        Look looks[2];
        // Configured first, then with both addresses removed. looks[0] holds the working look and
        // looks[1] the disabled one.
        for (const bool configured : {true, false}) {
            if (!configured) {
                home.defaults().remove(help::kWebSiteAddressKey);
                home.defaults().remove(help::kJaJaStylusAddressKey);
            }
            QWidget* sheet = present(c.make());
            auto* button = childAt<kit::ui::Button>(sheet, c.button);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), configured);
            looks[configured ? 0 : 1] = lookOf(button);
            kit::ui::dismissViewController(presented(), false);
            clock.advance(kit::ui::kModalTransitionDuration);
        }
        // Removal persists in the home, so the addresses are put back before the next case builds
        // its sheet.
        home.defaults().setString(help::kWebSiteAddressKey, "https://inkwright.example/");
        home.defaults().setString(help::kJaJaStylusAddressKey, "https://stylus.example/jaja");
        EXPECT_GT(looks[0].colour, 60) << "the working picture has its colours";
        EXPECT_LT(looks[1].colour, 8) << "the one leading nowhere is grey";
        // The disabled picture must have under half the working one's mean opacity.
        EXPECT_LT(looks[1].strength, 0.5 * looks[0].strength) << "and faint";
    }
}

TEST_F(HelpScreens, EveryPictureTheScreensNameIsPainted)
{
    for (auto& make : std::vector<std::function<std::unique_ptr<kit::ui::ViewController>()>>{
             [] { return std::make_unique<help::Support>(); }, [] { return std::make_unique<help::FirstStart>(); },
             [] { return std::make_unique<help::JaJaAnnouncement>(); }, help::makeFirstDrawTip}) {
        QWidget* sheet = present(make());
        // Every image view found anywhere under the sheet must have a loaded image; a null one
        // means a picture name that did not resolve.
        for (auto* picture : sheet->findChildren<kit::ui::ImageView*>())
            EXPECT_FALSE(picture->image().isNull()) << kit::ui::frame(picture).x() << "," << kit::ui::frame(picture).y();
        // A button passes with either a Normal-state image or a background image. Only one with
        // neither fails.
        for (auto* button : sheet->findChildren<kit::ui::Button*>())
            EXPECT_FALSE(button->image(kit::ui::Button::State::Normal).isNull() &&
                         button->backgroundImage(kit::ui::Button::State::Normal).isNull())
                << kit::ui::frame(button).x() << "," << kit::ui::frame(button).y();
        kit::ui::dismissViewController(presented(), false);
        clock.advance(kit::ui::kModalTransitionDuration);
    }
}
