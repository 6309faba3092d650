/*
 * Drives the application delegate through launch, activation, background, termination, file
 * opening and accessory events inside the ShellTest fixture. Effects are checked three ways: the
 * shared journal the fake services write to, observer counts on notifications, and the real store
 * in the test's home. Tests that need a clean record clear the journal after building the
 * delegate. Timed behaviour, such as the delayed import, moves forward with clock.advance instead
 * of real waiting. Alerts are reached through lastAlert and driven by key events or button clicks.
 */
#include "shell_fixture.h"

#include "kit/ui/application.h"
#include "kit/ui/image_view.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/window.h"
#include "tests/kit_store/fault_vfs.h"

#include <QKeyEvent>

#include <sqlite3.h>

namespace {

using test::ShellTest;

TEST_F(ShellTest, LaunchRunsItsStepsInOrder)
{
    // The pasteboard is marked as changed by another program, with rich text, before the delegate
    // exists; the checks further down prove launch neither rewrites nor strips it.
    pasteboard.changedElsewhere(QStringLiteral("Hi <b>there</b>"), true);
    makeDelegate();
    // Clearing after makeDelegate drops anything written while the delegate was built, so the
    // expected list holds only what didFinishLaunchingWithOptions itself calls.
    journal.clear();
    launch();
    // Each entry is one fake's line for one call, so the list fixes the order as well as the
    // calls; e.g. "rating.launch prompt no-host" is appLaunched with prompt true and a null host.
    const QStringList expected = {
        "push.start P K",
        "analytics.start T",
        "rating.start R 42",
        "rating.launch prompt no-host",
        "crash.start C CK CS",
        "platform.register 7",
        "accessories.register",
        "accessories.observe",
        "store.open",
        "library.make",
        "platform.badge 0",
        "analytics.event Open",
        "crash.breadcrumb Open",
    };
    // QStringList equality compares element by element, so a reordered, missing or extra call
    // fails here.
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(pasteboard.text, QString("Hi <b>there</b>")) << "another program's clipboard is left as it is";
    EXPECT_TRUE(pasteboard.rich);
    // changedElsewhere raised the count from 0 to 1, so the delegate must have kept 1, the count
    // it found at launch.
    EXPECT_EQ(delegate->rememberedChangeCount(), pasteboard.changeCount());

    // The observers of step 7, the window of step 12 and the session of step 15.
    auto& center = kit::NotificationCenter::defaultCenter();
    // Expecting exactly one observer catches both a missing registration and a duplicated one.
    EXPECT_EQ(center.observerCount("setToolbarGray"), 1);
    EXPECT_EQ(center.observerCount("setToolbarBrown"), 1);
    EXPECT_EQ(center.observerCount(kit::kPasteboardChangedNotification), 1);
    ASSERT_NE(delegate->window(), nullptr);
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->navigationController());
    EXPECT_EQ(kit::ui::Window::keyWindow(), delegate->window());
    EXPECT_TRUE(kit::ui::Device::isGeneratingDeviceOrientationNotifications());
    // The shared session is global; the fixture's destructor sets it back to null so it does not
    // reach the next test.
    auto* session = kit::services::DropboxSession::sharedSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->appKey(), "abcdefghijklmno");
    EXPECT_EQ(session->root(), "sandbox");
    EXPECT_TRUE(session->isConfigured());
    EXPECT_TRUE(delegate->store().isOpen());
}

TEST_F(ShellTest, LaunchWithoutTextOnThePasteboardLeavesItAlone)
{
    // std::nullopt stands for a pasteboard that has no text at all.
    pasteboard.changedElsewhere(std::nullopt, true);
    launch();
    // Joining with '|' makes the journal one string, so contains finds the prefix inside any
    // entry.
    EXPECT_FALSE(journal.join('|').contains("pasteboard.write"));
}

TEST_F(ShellTest, SharedStateHasItsLaunchValues)
{
    makeDelegate();
    // Leftover values set before launch, which launch has to overwrite; the assertions below prove
    // they are gone.
    delegate->currentPadTitle = "left over";
    delegate->penSize = 9;
    delegate->dbUploading = 2;
    // Taken before launch so currentPadDate can be bounded on both sides, with one second of slack
    // below.
    const QDateTime before = QDateTime::currentDateTime();
    launch();
    const TessaronAppDelegate& d = *delegate;
    EXPECT_EQ(d.currentPadTitle, "");
    EXPECT_EQ(d.currentPadIndex, "");
    EXPECT_EQ(d.launchURL, "");
    EXPECT_FALSE(d.currentState.has_value());
    EXPECT_FALSE(d.currentPadPage.has_value());
    EXPECT_FALSE(d.taskDueDate.has_value());
    // Readers of values never set see 0 and nothing.
    EXPECT_EQ(d.dbUploading.value_or(0), 0);
    EXPECT_EQ(d.dbProgress.value_or(0), 0.0);
    EXPECT_FALSE(d.dbFilename.has_value());
    EXPECT_EQ(d.padorfolder, 0);
    EXPECT_EQ(d.colorHue, 0.0);
    EXPECT_EQ(d.colorBrightness, 0.0);
    EXPECT_EQ(d.colorAlpha, 1.0);
    EXPECT_EQ(d.penSize, 2.5);
    EXPECT_EQ(d.eraserSize, 25.0);
    EXPECT_EQ(d.taskPriority, 1);
    EXPECT_EQ(d.fontSize, 5);
    EXPECT_EQ(d.currentFont.family(), "ArialMT");
    EXPECT_EQ(d.currentFont.pointSizeF(), 25.0);
    EXPECT_EQ(d.fontColor, QColor(Qt::black));
    EXPECT_FALSE(d.boldEnabled || d.italicEnabled || d.underlineEnabled || d.changingFont);
    EXPECT_TRUE(d.drawImageNew.isNull());
    EXPECT_TRUE(d.padsToSync.empty());
    EXPECT_EQ(d.iPenConnected, 0);
    EXPECT_GE(d.currentPadDate, before.addSecs(-1));
    EXPECT_LE(d.currentPadDate, QDateTime::currentDateTime());
}

TEST_F(ShellTest, ALaunchFileGoesToTheImportAfterAShortDelayAnyOtherURLDoesNot)
{
    // countPosts returns a counter the fixture owns, so the pointer stays valid for the whole
    // test.
    int* imports = countPosts("importPDF");
    launch(QUrl::fromLocalFile("/home/me/Scan 1.pdf"));
    // At 0.29 s no import has been posted and at 0.30 s one has, so the delay lies between the
    // two.
    clock.advance(0.29);
    EXPECT_EQ(*imports, 0);
    clock.advance(0.01);
    EXPECT_EQ(*imports, 1);
    // The space in the path comes back percent-encoded, as "%20".
    EXPECT_EQ(delegate->launchURL, "file:///home/me/Scan%201.pdf");
    // Five more seconds bring no second post: the import is posted once, not repeated.
    clock.advance(5);
    EXPECT_EQ(*imports, 1);
}

// Files opened close together, at launch and after: each reaches the import once, in the order it
// came, with `launchURL` naming it as the notification arrives.
TEST_F(ShellTest, FilesOpenedCloseTogetherAreEachImportedOnceInOrder)
{
    QStringList imported;
    kit::Observers observers;
    // launchURL is read inside the observer, so each entry records what it named at the moment
    // importPDF was posted.
    observers.on("importPDF", [&] { imported << delegate->launchURL; });
    launch(QUrl::fromLocalFile("/f/1.pdf"));
    // Files arrive at 0, 0.05 and 0.10 s of virtual time, all inside the wait before the first
    // import.
    clock.advance(0.05);
    delegate->handleOpenURL(QUrl::fromLocalFile("/f/2.pdf"));
    clock.advance(0.05);
    delegate->handleOpenURL(QUrl::fromLocalFile("/f/3.pdf"));
    EXPECT_TRUE(imported.isEmpty()) << "held until the library is ready";
    // At 0.40 s the held files have gone; 4 and 5 then arrive at the same instant, and the final
    // list shows neither is dropped or merged.
    clock.advance(0.3);
    delegate->handleOpenURL(QUrl::fromLocalFile("/f/4.pdf"));
    delegate->handleOpenURL(QUrl::fromLocalFile("/f/5.pdf"));
    clock.advance(5);
    EXPECT_EQ(imported, (QStringList{"file:///f/1.pdf", "file:///f/2.pdf", "file:///f/3.pdf", "file:///f/4.pdf",
                                     "file:///f/5.pdf"}));
}

TEST_F(ShellTest, ALaunchWithAWebURLImportsNothing)
{
    int* imports = countPosts("importPDF");
    // Only a local file is taken; a web address leaves launchURL empty and posts no import.
    launch(QUrl("https://example.com/Scan.pdf"));
    clock.advance(5);
    EXPECT_EQ(*imports, 0);
    EXPECT_EQ(delegate->launchURL, "");
}

// "UIStyle": the home background and the bars of each look, and the preferences' later switch.
TEST_F(ShellTest, VisualStyleFollowsTheSetting)
{
    // An empty style means the "UIStyle" setting is absent, and an empty tint (QColor()) means an
    // invalid colour.
    struct Case {
        std::optional<int> style;
        QString background; // empty: no home background
        QString bars;
        QColor tint;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "GrayLinen.png", "ToolbarGray.png", QColor::fromRgbF(0.5, 0.5, 0.5)},
        {0, "GrayLinen.png", "ToolbarGray.png", QColor::fromRgbF(0.5, 0.5, 0.5)},
        {1, "WoodGrain.png", "ToolbarBrown.png", QColor::fromRgbF(0.6, 0.4, 0.2)},
        {2, "", "", QColor()},
    };
    for (const Case& c : cases) {
        // The absent case is traced as -1.
        SCOPED_TRACE(c.style ? *c.style : -1);
        // A fresh delegate each round makes launch read the setting again; the journal is not
        // cleared, and nothing here reads it.
        delegate.reset();
        // Removing first keeps the previous round's value from leaking into the absent case.
        kit::UserDefaults::standard().remove("UIStyle");
        if (c.style)
            kit::UserDefaults::standard().setInteger("UIStyle", *c.style);
        launch();
        auto* nav = delegate->navigationController();
        EXPECT_EQ(nav->navigationBar()->backgroundImage().name(), c.bars);
        EXPECT_EQ(nav->toolbar()->backgroundImage().name(), c.bars);
        EXPECT_EQ(nav->navigationBar()->tintColor(), c.tint);
        EXPECT_EQ(nav->toolbar()->tintColor(), c.tint);
        if (c.background.isEmpty()) {
            EXPECT_EQ(delegate->bgImageHome(), nullptr);
            // Style 2 has no background view, and a later switch must not create one.
            kit::postNotification("setToolbarBrown"); // nothing to change, nothing made
            EXPECT_EQ(delegate->bgImageHome(), nullptr);
            continue;
        }
        ASSERT_NE(delegate->bgImageHome(), nullptr);
        EXPECT_EQ(delegate->bgImageHome()->image().name(), c.background);
        EXPECT_FALSE(delegate->bgImageHome()->image().isNull()) << "painted at build time";
        // The background covers the whole window.
        EXPECT_EQ(delegate->bgImageHome()->frame(), delegate->window()->bounds());
        // The preferences' switch changes the image on the same view, in both directions.
        kit::postNotification("setToolbarBrown");
        EXPECT_EQ(delegate->bgImageHome()->image().name(), "WoodGrain.png");
        kit::postNotification("setToolbarGray");
        EXPECT_EQ(delegate->bgImageHome()->image().name(), "GrayLinen.png");
    }
}

TEST_F(ShellTest, BecomingActiveAndTheReportingOperations)
{
    launch();
    // Counted only after launch, so the posts launch itself makes are not included.
    int* active = countPosts("didBecomeActive");
    journal.clear();
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(*active, 1);
    // Unlike at launch, the foreground call gets a host view controller.
    EXPECT_EQ(journal, (QStringList{"platform.badge 0", "rating.foreground prompt host", "analytics.event Open",
                                    "crash.breadcrumb Open"}));
    journal.clear();
    delegate->logUsageEvent("Create Notebook");
    // A significant event passes prompt false, and it still passes a host.
    delegate->logSignificantEvent();
    EXPECT_EQ(journal, (QStringList{"analytics.event Create Notebook", "crash.breadcrumb Create Notebook",
                                    "rating.significant no-prompt host"}));
    journal.clear();
    // FakePush writes the token as hex, so the bytes 0x01 0x02 appear as "0102"; the empty quotes
    // that follow show subscribeToChannel was given an empty name.
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(QByteArray("\x01\x02", 2));
    delegate->didReceiveRemoteNotification({{"alert", "Hello"}});
    EXPECT_EQ(journal, (QStringList{"push.token 0102", "push.subscribe ''", "push.message Hello"}));
}

// On a desktop only minimising or hiding the window (and coming back) are the background and the
// return; focus moving between windows is neither, but losing it still writes what is pending.
TEST_F(ShellTest, FocusChangesAreNotBecomingActiveMinimisingIs)
{
    launch();
    // LifeCycle turns platform reports into the delegate's calls; launched() must come before the
    // first platformChanged.
    kit::ui::LifeCycle life(*delegate);
    life.launched();
    int* active = countPosts("didBecomeActive");
    int* background = countPosts("didEnterBackground");
    int* resigned = countPosts("willResignActive");
    kit::store::Store& store = delegate->store();
    struct Step {
        const char* what;
        bool focused, visible;
        int active, background, resigned;
    };
    // Counts are running totals. Focus loss raises only resigned (steps 2 and 4), minimising
    // raises background and resigned, and only the first show and the restore raise active.
    const std::vector<Step> steps = {
        {"first shown", true, true, 1, 0, 0},
        {"focus to another window", false, true, 1, 0, 1},
        {"focus back", true, true, 1, 0, 1},
        {"focus away again", false, true, 1, 0, 2},
        {"focus back again", true, true, 1, 0, 2},
        {"minimised", false, false, 1, 1, 3},
        {"restored", true, true, 2, 1, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Each step leaves one new unsaved Pad, so each focus loss has something pending to write.
        auto pad = store.create("Pad");
        pad.setText("PadID", QString::fromLatin1(step.what));
        // The arguments are (focused, visible), in the order of the Step fields.
        life.platformChanged(step.focused, step.visible);
        EXPECT_EQ(*active, step.active);
        EXPECT_EQ(*background, step.background);
        EXPECT_EQ(*resigned, step.resigned);
        if (!step.focused)
            EXPECT_FALSE(store.hasChanges()) << "written when the focus went";
    }
}

// Where the desktop reports its screen lock, the lock going up is the background and its going
// away the return from there, however often the desktop repeats itself.
TEST_F(ShellTest, TheDesktopsScreenLockIsTheBackground)
{
    makeDelegate();
    kit::ui::Application application(*delegate);
    // A real Application this time, launched with no URL.
    ASSERT_TRUE(application.launch({}));
    int* background = countPosts("didEnterBackground");
    // Locking twice in a row still posts the background only once.
    for (bool locked : {true, true}) {
        application.setScreenLocked(locked);
        EXPECT_EQ(application.applicationState(), kit::ui::LifeCycle::State::Background);
        EXPECT_EQ(*background, 1);
    }
    application.setScreenLocked(false);
    EXPECT_NE(application.applicationState(), kit::ui::LifeCycle::State::Background);
    // After unlocking, a new lock is a new background, which raises the count to 2.
    application.setScreenLocked(true);
    EXPECT_EQ(*background, 2);
}

TEST_F(ShellTest, BackgroundSavesPendingChangesBeforeTellingTheScreensAndTerminationCloses)
{
    launch();
    kit::store::Store& store = delegate->store();
    auto pad = store.create("Pad");
    pad.setText("PadID", "Dec 14, 2026, 5:43:05 PM");
    bool savedWhenPosted = false;
    kit::Observers observers;
    // The observer samples the store at the moment of the post, so true means the save finished
    // before the screens were told.
    observers.on("didEnterBackground", [&] { savedWhenPosted = !store.hasChanges(); });
    delegate->applicationDidEnterBackground();
    EXPECT_TRUE(savedWhenPosted);
    delegate->applicationWillTerminate();
    EXPECT_FALSE(store.isOpen());
    // A second Store opened on the same location and model proves the Pad reached disk and was not
    // just held in memory.
    kit::store::Store reread;
    ASSERT_TRUE(reread.open(shell::store::storeLocation(), shell::store::model()));
    EXPECT_EQ(reread.count("Pad"), 1);
}

// Closing the window while some work cannot be stored (a full disk) does not quit in silence: the
// user is told why, and chooses between trying again (Return) and losing it.
TEST_F(ShellTest, QuittingWithWorkThatCannotBeStoredSaysSoAndLetsTheUserTryAgain)
{
    namespace faults = storetest::faults;
    // From here on, faults::failWith chooses the SQLite result code that store writes meet; 0 lets
    // them through.
    faults::install();
    launch();
    kit::ui::Window* window = delegate->window();
    ASSERT_TRUE(window->isVisible());
    kit::store::Store& store = delegate->store();
    store.create("Pad").setText("PadID", "Dec 14, 2026, 5:43:05 PM");
    // Return goes to the newest visible alert, where it means trying again.
    const auto pressReturn = [] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(lastAlert(), &key);
    };

    faults::failWith = SQLITE_FULL;
    window->close();
    // With the disk full, the close is refused and the window stays up.
    EXPECT_TRUE(window->isVisible());
    CustomAlertView* alert = lastAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), kit::localized("UnsavedWorkTitle"));
    EXPECT_TRUE(alert->message().contains(kit::localized("SaveFailedCauseFull"))) << alert->message().toStdString();
    // Button 1 is the quit-anyway choice, which is clicked further down.
    EXPECT_EQ(alert->buttonTitleAtIndex(1), kit::localized("UnsavedWorkQuit"));

    // Return tries again: still full, so it asks again.
    pressReturn();
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title(), kit::localized("UnsavedWorkTitle"));

    // With room again, trying again stores everything and quits.
    faults::failWith = 0;
    pressReturn();
    // Once the retry succeeds, the window closes and nothing is left pending.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(store.hasChanges());

    // Quitting anyway is a choice, and it quits.
    window->show();
    store.create("Pad").setText("PadID", "Dec 14, 2026, 5:43:06 PM");
    faults::failWith = SQLITE_FULL;
    window->close();
    ASSERT_NE(lastAlert(), nullptr);
    lastAlert()->clickButton(1);
    faults::failWith = 0;
    EXPECT_FALSE(window->isVisible());
    // The delegate goes before uninstall, so its store is closed while the fault layer it opened
    // through is still there.
    delegate.reset();
    faults::uninstall();
}

TEST_F(ShellTest, StripTagsKeepsTheTextOutsideTags)
{
    struct Case {
        QString in;
        QString out;
    };
    // Together the cases show that each run of text outside tags loses its leading whitespace and
    // keeps its trailing whitespace, and that a tag runs from one "<" to the first ">"; so in
    // "<<a>>b" the tag is "<<a>", which leaves ">b".
    const std::vector<Case> cases = {
        {"first <b>second</b> third", "first secondthird"}, // the space after a closing tag goes
        {"line<br>\nnext", "linenext"},
        {"a < b", "a "},                                     // "<" without ">" drops the rest
        {"x > y", "x > y"},                                  // a lone ">" stays
        {"  \n\t ", ""},
        {"", ""},
        {"<p>  lead</p>trail  ", "leadtrail  "},             // a run keeps the space at its end
        {"&amp; <i>x</i>", "&amp; x"},                       // no entity decoding
        {"<<a>>b", ">b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TessaronAppDelegate::stripTags(c.in), c.out) << c.in.toStdString();
    // The optional overload maps empty to empty and otherwise strips as the plain one does.
    EXPECT_FALSE(TessaronAppDelegate::stripTags(std::optional<QString>()).has_value());
    EXPECT_EQ(TessaronAppDelegate::stripTags(std::optional<QString>("a <b>c")), QString("a c"));
}

TEST_F(ShellTest, OnlyThePensAccessoryCountsAsThePen)
{
    launch();
    int* connected = countPosts("iPenConnected");
    int* disconnected = countPosts("iPenDisconnected");
    // The handler is set by observe during launch; calling an empty one would fail, hence ASSERT
    // and not EXPECT.
    ASSERT_TRUE(accessories->connected);
    accessories->connected({"Keyboard", {"com.example.keys"}});
    EXPECT_EQ(delegate->iPenConnected, 0);
    EXPECT_EQ(*connected, 0);
    // The pen's protocol is second in the list, so it is matched at any position, not just the
    // first.
    accessories->connected({"iPen", {"com.example.other", "com.cregleipen.myProtocol"}});
    EXPECT_EQ(delegate->iPenConnected, 1);
    EXPECT_EQ(*connected, 1);
    // Disconnecting another accessory leaves the pen counted.
    accessories->disconnected({"Keyboard", {"com.example.keys"}});
    EXPECT_EQ(delegate->iPenConnected, 1);
    accessories->disconnected({"iPen", {"com.cregleipen.myProtocol"}});
    EXPECT_EQ(delegate->iPenConnected, 0);
    EXPECT_EQ(*disconnected, 1);
}

TEST_F(ShellTest, APenAlreadyConnectedAtTheStartStaysConnected)
{
    makeDelegate();
    // presentAtStart makes FakeAccessories::observe report the device at the moment launch starts
    // watching.
    accessories->presentAtStart = ConnectedAccessory{"iPen", {"com.cregleipen.myProtocol"}};
    launch();
    EXPECT_EQ(delegate->iPenConnected, 1);
}

} // namespace
