/*
 * Tests a navigation stack's pushes and pops, the toolbar and bars it shows, and how turning the
 * window rotates its screens. Every fixture test starts from a navigation controller whose root is
 * a Recorder, set as the window's root and shown, with the journal then cleared. Recorders append
 * one entry per lifecycle or rotation call to the shared journal, so the order of calls is checked
 * as lists of strings. Entries made at once are compared first; the virtual clock is then advanced
 * to end the slides, and journal.mid skips the entries already checked.
 */
#include "kit/foundation/notification_center.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/window.h"

#include "ui_fixture.h"

#include <QAbstractButton>

#include <memory>

namespace {

using kit::ui::NavigationController;
using kit::ui::ViewController;

// A screen that writes every call it gets into a shared journal.
class Recorder : public ViewController {
public:
    // The journal is held by reference, so it must outlive the Recorder; when deleted is given,
    // the destructor sets it, letting a test see when the controller lets go of a popped screen.
    Recorder(QString name, QStringList& journal, bool* deleted = nullptr)
        : name_(std::move(name))
        , journal_(journal)
        , deleted_(deleted)
    {
        // The bar shows this title for the top screen and the screen below's title as its back
        // title, as the push test expects "root" behind "editor".
        setTitle(name_);
    }
    ~Recorder() override
    {
        if (deleted_)
            *deleted_ = true;
    }

protected:
    void viewDidLoad() override { journal_ << name_ + " load"; }
    // Only willAppear records the animated flag, so the journal tells an animated push or
    // back-button pop from an instant one.
    void viewWillAppear(bool a) override { journal_ << name_ + " willAppear" + (a ? " animated" : ""); }
    void viewDidAppear(bool) override { journal_ << name_ + " didAppear"; }
    void viewWillDisappear(bool) override { journal_ << name_ + " willDisappear"; }
    void viewDidDisappear(bool) override { journal_ << name_ + " didDisappear"; }
    void willRotateToInterfaceOrientation(kit::ui::InterfaceOrientation, double) override
    {
        // The view's width is recorded before and after the turn: 768 in willRotate and 1024 in
        // didRotate when turning to landscape.
        journal_ << name_ + " willRotate " + QString::number(kit::ui::bounds(view()).width());
    }
    void didRotateFromInterfaceOrientation(kit::ui::InterfaceOrientation) override
    {
        journal_ << name_ + " didRotate " + QString::number(kit::ui::bounds(view()).width());
    }

private:
    QString name_;
    QStringList& journal_;
    bool* deleted_;
};

class Navigation : public test::VirtualClockTest {
protected:
    Navigation()
    {
        // The root's own load and appear entries come before the clear below, so each test's
        // journal starts empty.
        nav = std::make_unique<NavigationController>(std::make_unique<Recorder>("root", journal));
        window.setRootViewController(nav.get());
        window.makeKeyAndVisible();
        journal.clear();
    }
    ~Navigation() override { nav.reset(); }

    // Declared first, the journal is destroyed last, after the controller and the Recorders that
    // refer to it.
    QStringList journal;
    kit::ui::Window window;
    std::unique_ptr<NavigationController> nav;
};

TEST_F(Navigation, AnimatedPushChangesTheStackAtOnceAndAppearsWhenTheSlideEnds)
{
    nav->pushViewController(std::make_unique<Recorder>("editor", journal), true);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController()->title(), "editor");
    EXPECT_EQ(nav->navigationBar()->shownTitle(), "editor");
    EXPECT_EQ(nav->navigationBar()->shownBackTitle(), "root");
    // The stack and the "will" calls change at once; the new screen loads before it is told it
    // will appear.
    EXPECT_EQ(journal, (QStringList{"editor load", "root willDisappear", "editor willAppear animated"}));
    // Where the new screen ends up is known at once; it slides in from the right.
    EXPECT_EQ(kit::ui::frame(nav->topViewController()->view()), QRectF(0, 44, 768, 1004 - 44));
    EXPECT_GT(nav->topViewController()->view()->geometry().x(), 700);

    // Advancing by exactly the transition duration ends the slide and brings the "did" calls.
    clock.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(journal.mid(3), (QStringList{"root didDisappear", "editor didAppear"}));
    // 960 is the 1004-point screen area less the 44-point bar.
    EXPECT_EQ(nav->topViewController()->view()->geometry(), QRect(0, 44, 768, 960));
    EXPECT_FALSE(nav->viewControllers().front()->view()->isVisible());
}

TEST_F(Navigation, PopFromTheBackButtonDeletesThePoppedScreenAfterItSlidOut)
{
    bool deleted = false;
    nav->pushViewController(std::make_unique<Recorder>("editor", journal, &deleted), false);
    journal.clear();
    // A back-button pop is animated, so the root's willAppear is marked animated.
    ASSERT_TRUE(nav->navigationBar()->tapBack());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->navigationBar()->shownTitle(), "root");
    EXPECT_TRUE(nav->navigationBar()->shownBackTitle().isEmpty());
    EXPECT_EQ(journal, (QStringList{"editor willDisappear", "root willAppear animated"}));
    // The popped screen still exists while it slides out and is deleted only once the slide ends.
    EXPECT_FALSE(deleted);
    clock.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(journal.mid(2), (QStringList{"editor didDisappear", "root didAppear"}));
    EXPECT_TRUE(deleted);
}

TEST_F(Navigation, TheBackButtonGoesWithTheScreenItLedBackFrom)
{
    for (int round = 0; round < 2; ++round) {
        nav->pushViewController(std::make_unique<Recorder>("next", journal), false);
        ASSERT_EQ(nav->navigationBar()->shownBackTitle(), "root");
        ASSERT_TRUE(nav->navigationBar()->tapBack());
        // The clock runs past the slide, then deferred deletions are delivered, so a back button
        // scheduled for deletion is gone before counting; the second round checks none are left
        // over.
        clock.advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int shownButtons = 0;
        for (auto* button : nav->navigationBar()->findChildren<QAbstractButton*>())
            shownButtons += button->isVisibleTo(nav->navigationBar());
        EXPECT_EQ(shownButtons, 0) << "no back button left drawn on the root's bar";
    }
}

TEST_F(Navigation, PushWhileSlidingCompletesTheFirstMoveAndPopStopsAtTheRoot)
{
    nav->pushViewController(std::make_unique<Recorder>("a", journal), true);
    nav->pushViewController(std::make_unique<Recorder>("b", journal), true);
    // The second push, made while the first slide runs, completes the first at once, so "a
    // didAppear" is logged before the clock moves.
    EXPECT_TRUE(journal.contains("a didAppear"));
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    clock.advance(1);
    nav->popToRootViewControllerAnimated(false);
    clock.advance(0);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(nav->viewControllers().front()->isOnScreen());
    // Popping with only the root left does nothing.
    nav->popViewControllerAnimated(true);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(Navigation, ToolbarShowsTheTopScreensItemsAndTheContentMakesRoomForIt)
{
    auto screen = std::make_unique<Recorder>("tools", journal);
    int taps = 0;
    // The item is parented to the screen, so it lives as long as the screen.
    auto* item = kit::ui::BarButtonItem::withTitle("Share", kit::ui::BarButtonItem::Style::Bordered, [&] { ++taps; }, screen.get());
    screen->setToolbarItems({kit::ui::BarButtonItem::flexibleSpace(screen.get()), item});
    ViewController* tools = screen.get();
    nav->pushViewController(std::move(screen), false);
    nav->setToolbarHidden(false, false);
    EXPECT_EQ(nav->toolbar()->items().size(), 2);
    // 88 is the 44-point navigation bar plus the 44-point toolbar.
    EXPECT_EQ(kit::ui::frame(tools->view()), QRectF(0, 44, 768, 1004 - 88));
    const auto buttons = nav->toolbar()->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 1);
    // The flexible space pushes the one button to the right end.
    EXPECT_GT(buttons.front()->geometry().x(), 600);
    buttons.front()->click();
    EXPECT_EQ(taps, 1);
    // Once the item is disabled, clicking its button no longer runs the action, so taps stays 1.
    item->setEnabled(false);
    nav->toolbar()->findChildren<QAbstractButton*>().front()->click();
    EXPECT_EQ(taps, 1);
}

TEST_F(Navigation, BarsTakeTintAndBackgroundPicture)
{
    // The picture is 10 pixels wide, yet the bar shows its green at x 300, so it is drawn across
    // the whole bar.
    QImage pixels(10, 44, QImage::Format_ARGB32);
    pixels.fill(QColor(10, 200, 30));
    nav->navigationBar()->setBackgroundImage(kit::ui::Image(pixels, "Bar.png"));
    nav->toolbar()->setTintColor(Qt::gray);
    EXPECT_EQ(nav->navigationBar()->backgroundImage().name(), "Bar.png");
    EXPECT_EQ(nav->toolbar()->tintColor(), QColor(Qt::gray));
    const QImage shot = nav->navigationBar()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(300, 5), QColor(10, 200, 30));
}

TEST_F(Navigation, TurningTheWindowToALandscapeShapeRotatesTheScreens)
{
    nav->pushViewController(std::make_unique<Recorder>("editor", journal), false);
    journal.clear();
    int turns = 0;
    kit::Observers observers;
    // Orientation notifications are counted only after this call.
    kit::ui::Device::beginGeneratingDeviceOrientationNotifications();
    observers.on(kit::ui::kDeviceOrientationDidChangeNotification, [&] { ++turns; });

    // A window wider than tall turns to LandscapeLeft, and its bounds become 1024 by 748 points
    // whatever its pixel size.
    window.resize(1100, 800);
    EXPECT_EQ(window.interfaceOrientation(), kit::ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(window.bounds(), QRectF(0, 0, 1024, 748));
    EXPECT_EQ(kit::ui::frame(nav->view()), QRectF(0, 0, 1024, 748));
    EXPECT_EQ(kit::ui::frame(nav->topViewController()->view()), QRectF(0, 44, 1024, 748 - 44));
    EXPECT_EQ(journal, (QStringList{"editor willRotate 768", "editor didRotate 1024"}));
    EXPECT_EQ(nav->topViewController()->interfaceOrientation(), kit::ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(turns, 1);

    // Rotating back to portrait sends a second orientation notification.
    window.rotate();
    EXPECT_EQ(window.interfaceOrientation(), kit::ui::InterfaceOrientation::Portrait);
    EXPECT_LT(window.width(), window.height());
    EXPECT_EQ(turns, 2);
}

TEST_F(Navigation, TurningBackAndForthGivesBackTheWindowItStartedFrom)
{
    // Half the screen area's size: a scaled window, as on a laptop.
    window.resize(512, 374);
    ASSERT_EQ(window.interfaceOrientation(), kit::ui::InterfaceOrientation::LandscapeLeft);
    for (int turn = 1; turn <= 4; ++turn) {
        window.rotate();
        SCOPED_TRACE(turn);
        // Odd turns give portrait at half of 768 by 1004; even turns give landscape at half of
        // 1024 by 748; the scale stays 0.5 either way.
        if (turn % 2) {
            EXPECT_EQ(window.size(), QSize(384, 502));
        } else {
            EXPECT_EQ(window.size(), QSize(512, 374));
        }
        EXPECT_DOUBLE_EQ(window.screenScale(), 0.5);
    }
}

TEST(Window, AScreenThatRefusesAnOrientationKeepsItsShape)
{
    class Upright : public ViewController {
    public:
        bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation o) override
        {
            // Refusing every landscape orientation keeps the window in portrait bounds even when
            // it is resized to a landscape shape.
            return !kit::ui::isLandscape(o);
        }
    } screen;
    kit::ui::Window window;
    window.setRootViewController(&screen);
    window.resize(1024, 748);
    EXPECT_EQ(window.interfaceOrientation(), kit::ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(window.bounds(), QRectF(0, 0, 768, 1004));
    window.setRootViewController(nullptr);
}

} // namespace
