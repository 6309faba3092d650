// The calibration screen: its rules, the walk through the four orientations (with the window's
// rotate command), and a whole run with the pen's taps arriving over a socket pair.
#include "ink/accessory/ipen_system_utils.h"
#include "ink/accessory/pen_accessory_link.h"
#include "ink/calibration/calibration_steps.h"
#include "ink/calibration/ipen_calibrate_view.h"
#include "ink/draw_view/ink_canvas.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/image_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/help/sheet_text_view.h"
#include "tests/support/settings_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <cmath>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ink;
using namespace ink::calibration;
using O = kit::ui::InterfaceOrientation;

TEST(CalibrationSteps, CrosshairsStandInTheCornersOfEachShape)
{
    struct Case {
        int spot, orientation;
        QPointF origin;
    };
    const Case cases[] = {
        {0, 0, {45, 45}},   {1, 0, {678, 45}},  {2, 0, {45, 914}},  {3, 2, {678, 914}},
        {0, 1, {45, 45}},   {1, 1, {914, 45}},  {2, 3, {45, 678}},  {3, 3, {914, 678}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crosshairOrigin(c.spot, c.orientation), c.origin) << c.spot << " " << c.orientation;
    EXPECT_FALSE(crosshairOrigin(4, 0));
    EXPECT_FALSE(crosshairOrigin(0, 4));
    EXPECT_FALSE(crosshairOrigin(-1, 0));
}

TEST(CalibrationSteps, EachStepAllowsOnlyItsOwnOrientation)
{
    const O order[] = {O::Portrait, O::LandscapeLeft, O::PortraitUpsideDown, O::LandscapeRight};
    for (int step = -1; step <= 4; ++step) {
        for (O to : order) {
            const RotationStep r = rotationStep(to, step);
            const bool mine = step >= 0 && step < 4 && order[step] == to;
            EXPECT_EQ(r.allowed, mine) << step << " " << int(to);
            if (!mine)
                continue;
            EXPECT_EQ(r.descriptionFrame, kit::ui::isLandscape(to) ? QRectF(362, 200, 300, 300) : QRectF(234, 300, 300, 300));
            EXPECT_EQ(r.emptiesText, to != O::Portrait); // the introduction stays in portrait
        }
    }
}

namespace {

// A window with an empty root screen, on a virtual clock, with the calibration screen presented
// over it; the notifications the screen posts are noted.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::setClock(&clock);
        window = std::make_unique<kit::ui::Window>();
        window->setRootViewController(&root);
        window->makeKeyAndVisible();
        for (const char* name : {"allowCalibrate", "disallowCalibrate"})
            kit::NotificationCenter::defaultCenter().addObserver(this, name, [this, name] { posted.push_back(name); });
    }
    void TearDown() override
    {
        kit::NotificationCenter::defaultCenter().removeObserver(this);
        if (screen)
            kit::ui::dismissViewController(screen, false);
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        window->setRootViewController(nullptr);
        window.reset();
        kit::setClock(nullptr);
    }

    void present()
    {
        auto s = std::make_unique<iPenCalibrateView>(shared);
        screen = s.get();
        ASSERT_TRUE(kit::ui::presentViewController(&root, std::move(s),
                                                   {kit::ui::ModalPresentationStyle::FullScreen,
                                                    kit::ui::ModalTransitionStyle::CrossDissolve},
                                                   true));
        clock.advance(kit::ui::kModalTransitionDuration);
    }

    QRectF crosshair() const { return kit::ui::frame(screen->crosshairs()); }
    QString text() const { return screen->description()->text(); }
    std::string lastPosted() const { return posted.empty() ? "" : posted.back(); }

    SettingsHome home;
    kit::VirtualClock clock;
    kit::ui::ViewController root;
    std::unique_ptr<kit::ui::Window> window;
    SharedEditingState shared;
    QPointer<iPenCalibrateView> screen;
    std::vector<std::string> posted;
};

} // namespace

TEST_F(ScreenTest, OpensOnTheFirstCrosshairWithTheIntroduction)
{
    shared.spot = 3;
    shared.orientation = 2;
    present();
    EXPECT_EQ(shared.spot, 0);
    EXPECT_EQ(shared.orientation, 0);
    EXPECT_EQ(posted, std::vector<std::string>{"allowCalibrate"});
    EXPECT_EQ(crosshair(), QRectF(45, 45, 45, 45));
    EXPECT_EQ(screen->crosshairs()->image().size(), QSizeF(45, 45));
    EXPECT_EQ(text(), kit::localized("iPenCalibrateIntroFirstUse"));
    EXPECT_EQ(kit::ui::frame(screen->description()), QRectF(234, 300, 300, 300));
    EXPECT_EQ(qobject_cast<kit::ui::View*>(screen->view())->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.3));
    EXPECT_EQ(kit::ui::presentedViewController(&root), screen.data());
}

TEST_F(ScreenTest, RecalibratingSaysSo)
{
    home.defaults().setInteger("Calibrated", 1);
    present();
    EXPECT_EQ(text(), kit::localized("iPenCalibrateRecalibrate"));
    EXPECT_NE(text(), QStringLiteral("iPenCalibrateRecalibrate")); // the string table has it
}

TEST_F(ScreenTest, WalksTheFourOrientationsWithTheRotateCommand)
{
    present();
    kit::postNotification("calibrateSpot2");
    EXPECT_EQ(shared.spot, 1);
    EXPECT_EQ(crosshair(), QRectF(678, 45, 45, 45));
    kit::postNotification("calibrateSpot3");
    kit::postNotification("calibrateSpot4");
    EXPECT_EQ(shared.spot, 3);
    EXPECT_EQ(crosshair(), QRectF(678, 914, 45, 45));

    const O expected[] = {O::LandscapeLeft, O::PortraitUpsideDown, O::LandscapeRight};
    for (int step = 1; step <= 3; ++step) {
        // The canvas took the fourth crosshair: it moves on and asks for the turn.
        shared.orientation = step;
        kit::postNotification("calibrateSpot1");
        clock.advance(iPenCalibrateView::kFadeSeconds);
        EXPECT_EQ(kit::ui::alpha(screen->crosshairs()), 0);
        EXPECT_EQ(shared.spot, 0);
        EXPECT_EQ(crosshair(), QRectF(45, 45, 45, 45));
        EXPECT_EQ(text(), kit::localized("iPenCalibrateRotate"));
        EXPECT_EQ(lastPosted(), "disallowCalibrate");

        // Only the next orientation is allowed; the rotate command finds it.
        for (O refused : {O::Portrait, O::LandscapeLeft, O::PortraitUpsideDown, O::LandscapeRight})
            if (refused != expected[step - 1] && refused != window->interfaceOrientation()) {
                window->setInterfaceOrientation(refused);
                EXPECT_NE(window->interfaceOrientation(), refused);
            }
        EXPECT_EQ(lastPosted(), "disallowCalibrate");
        window->rotate();
        EXPECT_EQ(window->interfaceOrientation(), expected[step - 1]);
        EXPECT_EQ(lastPosted(), "allowCalibrate");
        EXPECT_EQ(kit::ui::alpha(screen->crosshairs()), 1);
        EXPECT_TRUE(text().isEmpty());
        EXPECT_EQ(kit::ui::frame(screen->description()), descriptionFrame(kit::ui::isLandscape(expected[step - 1])));
    }
    kit::postNotification("calibrateSpot2");
    EXPECT_EQ(crosshair(), QRectF(914, 45, 45, 45));
    kit::postNotification("calibrateSpot4");
    EXPECT_EQ(crosshair(), QRectF(914, 678, 45, 45));
}

TEST_F(ScreenTest, ClosesAFifthOfASecondAfterTheTableIsMade)
{
    present();
    posted.clear();
    kit::postNotification("closeCalibrateModal");
    clock.advance(iPenCalibrateView::kCloseDelay - 0.01);
    EXPECT_TRUE(posted.empty());
    clock.advance(0.01);
    EXPECT_EQ(posted, std::vector<std::string>{"disallowCalibrate"});
    clock.advance(kit::ui::kModalTransitionDuration);
    QCoreApplication::sendPostedEvents(nullptr, 0);
    EXPECT_EQ(kit::ui::presentedViewController(&root), nullptr);
    EXPECT_TRUE(screen.isNull());
    // Gone: the screen's notifications reach nobody.
    kit::postNotification("calibrateSpot2");
    EXPECT_EQ(shared.spot, 0);
}

// The lock closes presented screens at once, even in the middle of the crosshair's fade.
TEST_F(ScreenTest, ClosedWithoutAnimationMidFadeRunsNothingOfTheFade)
{
    present();
    shared.orientation = 1;
    kit::postNotification("calibrateSpot1");
    clock.advance(iPenCalibrateView::kFadeSeconds / 2);
    posted.clear();
    kit::ui::dismissViewController(screen, false);
    clock.advance(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull());
    EXPECT_EQ(posted, std::vector<std::string>{"disallowCalibrate"}); // the walk ends with the screen
    shared.spot = 3;
    clock.advance(iPenCalibrateView::kFadeSeconds);
    EXPECT_EQ(shared.spot, 3); // the fade's end (back to the first crosshair) never ran
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(ScreenTest, EscapeLeavesWithoutStoringAnything)
{
    home.defaults().setFloat("XOff_portrait", 7);
    present();
    kit::postNotification("calibrateSpot2");
    posted.clear();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(screen->view(), &escape);
    EXPECT_EQ(posted, std::vector<std::string>{"disallowCalibrate"});
    clock.advance(kit::ui::kModalTransitionDuration);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kit::ui::presentedViewController(&root), nullptr);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(home.defaults().integerForKey("Calibrated"), 0);
    EXPECT_EQ(home.defaults().floatForKey("XOff_portrait"), 7);
}

// ---- the pen's taps over its socket, the canvas's link and the screen together ----

namespace {

std::vector<std::uint8_t> touch(int x, int y)
{
    return {0x80, 0x81, std::uint8_t(x & 0xFF), std::uint8_t((x >> 8) & 0xFF), std::uint8_t(y & 0xFF), std::uint8_t((y >> 8) & 0xFF)};
}
const std::vector<std::uint8_t> kLift{0x80, 0x80, 0, 0, 0, 0};

// A pen on one end of a socket pair, whose units are twice the screen's points offset by 100 and
// whose axes lie across the screen's in landscape; the canvas's link reads the other end.
class PenRunTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        manager.attach("iPen", {QLatin1String(PenAccessoryLink::kProtocol)}, pair[0]);
        link = std::make_unique<PenAccessoryLink>(
            canvas, PenLinkEnvironment{shared, manager, [this] { return window->interfaceOrientation(); }, decoder});
        ASSERT_FALSE(canvas.calibrated());
    }
    void TearDown() override
    {
        link.reset();
        ::close(pair[1]);
        ScreenTest::TearDown();
    }

    void send(const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_EQ(::write(pair[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            int waiting = 0;
            if (::ioctl(pair[0], FIONREAD, &waiting) == 0 && waiting == 0)
                break;
        }
    }
    // A tap of the pen's tip at raw (x, y).
    void tapRaw(int x, int y)
    {
        send(touch(x, y));
        send(kLift);
    }
    // A tap on the middle of crosshair spot of calibration orientation step, with nothing waited.
    void tapCrosshair(int step, int spot)
    {
        const QPointF at = *crosshairOrigin(spot, step) + QPointF(23, 23); // where the table aims
        const QPointF raw = step % 2 == 1 ? QPointF(at.y(), at.x()) : at;
        tapRaw(int(raw.x() * 2 + 100), int(raw.y() * 2 + 100));
    }
    // The four crosshairs of step, each tapped once it stands in its place.
    void tapOrientation(int step)
    {
        for (int spot = 0; spot < 4; ++spot) {
            tapCrosshair(step, spot);
            if (spot < 3)
                clock.advance(iPenCalibrateView::kMoveSeconds);
        }
    }
    void expectTableOfThisPen()
    {
        EXPECT_EQ(home.defaults().integerForKey("Calibrated"), 1);
        EXPECT_TRUE(canvas.calibrated());
        // The spans the table aims at match the crosshairs' spans on these axes.
        for (const char* key : {"XScale_portrait", "YScale_portrait", "YScale_landscapeleft", "YScale_landscaperight"})
            EXPECT_NEAR(home.defaults().floatForKey(key), 0.5, 1e-6) << key;
        EXPECT_NEAR(home.defaults().floatForKey("XOff_portrait"), -50, 1e-3);
    }

    int pair[2] = {-1, -1};
    kit::accessory::AccessoryManager manager;
    InkState inkState;
    InkCanvas canvas{inkState, 768, 960, 1.0f};
    pen::PenDecoder decoder;
    std::unique_ptr<PenAccessoryLink> link;
};

} // namespace

TEST_F(PenRunTest, AWholeRunStoresTheTableAndCloses)
{
    present();
    for (int step = 0; step < 4; ++step) {
        if (step > 0) {
            clock.advance(iPenCalibrateView::kFadeSeconds);
            tapRaw(1, 1); // while turning, taps do not count
            EXPECT_EQ(shared.spot, 0);
            window->rotate();
        }
        tapOrientation(step);
        if (step < 3) {
            // The pen bounces while the crosshair fades: the tap counts for no orientation.
            tapRaw(5, 5);
            EXPECT_EQ(shared.orientation, step + 1);
        }
    }
    EXPECT_EQ(window->interfaceOrientation(), O::LandscapeRight);
    expectTableOfThisPen();
    clock.advance(iPenCalibrateView::kCloseDelay + kit::ui::kModalTransitionDuration);
    QCoreApplication::sendPostedEvents(nullptr, 0);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(lastPosted(), "disallowCalibrate");
}

// A tap counts for the crosshair that shows: a bounce of the pen, or a second tap, while the
// crosshair slides on is no tap on the next one.
TEST_F(PenRunTest, ATapWhileTheCrosshairMovesCountsForNoCrosshair)
{
    present();
    for (int step = 0; step < 4; ++step) {
        if (step > 0) {
            clock.advance(iPenCalibrateView::kFadeSeconds);
            window->rotate();
        }
        for (int spot = 0; spot < 4; ++spot) {
            tapCrosshair(step, spot);
            if (spot == 3)
                break;
            EXPECT_EQ(shared.spot, spot + 1);
            clock.advance(0.05);
            tapCrosshair(step, spot); // the bounce, where the crosshair was
            clock.advance(iPenCalibrateView::kMoveSeconds / 2);
            tapRaw(3000, 3000); // a stray tap late in the move
            EXPECT_EQ(shared.spot, spot + 1) << step << " " << spot;
            clock.advance(iPenCalibrateView::kMoveSeconds);
            EXPECT_EQ(lastPosted(), "allowCalibrate");
        }
    }
    expectTableOfThisPen();
}

// Turning the device as soon as an orientation's last crosshair is tapped, before its fade has
// ended, goes on with the next orientation's crosshairs.
TEST_F(PenRunTest, ATurnBeforeTheFadeHasEndedGoesOnWithTheNextOrientation)
{
    present();
    for (int step = 0; step < 4; ++step) {
        if (step > 0) {
            clock.advance(iPenCalibrateView::kFadeSeconds / 3);
            window->rotate();
            ASSERT_EQ(window->interfaceOrientation(), pen::calibrationOrientation(step));
            clock.advance(iPenCalibrateView::kFadeSeconds);
            EXPECT_EQ(kit::ui::alpha(screen->crosshairs()), 1) << step;
            EXPECT_EQ(crosshair(), QRectF(45, 45, 45, 45));
            EXPECT_EQ(lastPosted(), "allowCalibrate");
            EXPECT_NE(text(), kit::localized("iPenCalibrateRotate"));
        }
        tapOrientation(step);
    }
    expectTableOfThisPen();
}

// The lock takes presented screens down at once; the walk ends with the screen, and the next tap
// of the pen on the page is no calibration point.
TEST_F(PenRunTest, AScreenTakenDownFromOutsideEndsTheWalk)
{
    present();
    for (int step = 0; step < 4; ++step) {
        if (step > 0) {
            clock.advance(iPenCalibrateView::kFadeSeconds);
            window->rotate();
        }
        if (step < 3) {
            tapOrientation(step);
            continue;
        }
        for (int spot = 0; spot < 3; ++spot) {
            tapCrosshair(step, spot);
            clock.advance(iPenCalibrateView::kMoveSeconds);
        }
    }
    ASSERT_EQ(shared.spot, 3); // the sixteenth crosshair shows
    posted.clear();
    kit::ui::dismissViewController(&root, false);
    clock.advance(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull());
    EXPECT_EQ(posted, std::vector<std::string>{"disallowCalibrate"});
    EXPECT_FALSE(link->recorder().isAllowed());

    tapRaw(400, 900);
    EXPECT_EQ(home.defaults().integerForKey("Calibrated"), 0);
    EXPECT_FALSE(home.defaults().contains("XOff_portrait"));
    EXPECT_FALSE(canvas.calibrated());
}
