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
    shared.spot = 3;
    clock.advance(iPenCalibrateView::kFadeSeconds);
    EXPECT_EQ(shared.spot, 3); // the fade's end (back to the first crosshair) never ran
    EXPECT_TRUE(posted.empty());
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

// ---- a whole run: taps over the pen's socket, the canvas's link and the screen together ----

namespace {

std::vector<std::uint8_t> touch(int x, int y)
{
    return {0x80, 0x81, std::uint8_t(x & 0xFF), std::uint8_t((x >> 8) & 0xFF), std::uint8_t(y & 0xFF), std::uint8_t((y >> 8) & 0xFF)};
}

} // namespace

TEST_F(ScreenTest, AWholeRunStoresTheTableAndCloses)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    kit::accessory::AccessoryManager manager;
    manager.attach("iPen", {QLatin1String(PenAccessoryLink::kProtocol)}, pair[0]);
    InkState inkState;
    InkCanvas canvas(inkState, 768, 960, 1.0f);
    pen::PenDecoder decoder;
    PenAccessoryLink link(canvas, PenLinkEnvironment{shared, manager, [this] { return window->interfaceOrientation(); }, decoder});
    ASSERT_FALSE(canvas.calibrated());

    const auto send = [&](const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(::write(pair[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            int waiting = 0;
            if (::ioctl(pair[0], FIONREAD, &waiting) == 0 && waiting == 0)
                break;
        }
    };
    present();
    for (int step = 0; step < 4; ++step) {
        if (step > 0) {
            clock.advance(iPenCalibrateView::kFadeSeconds);
            send(touch(1, 1)); // while turning, taps do not count
            send({0x80, 0x80, 0, 0, 0, 0});
            EXPECT_EQ(shared.spot, 0);
            window->rotate();
        }
        for (int spot = 0; spot < 4; ++spot) {
            // A pen whose units are twice the screen's points, offset by 100; its axes lie across
            // the screen's in landscape.
            const QPointF at = *crosshairOrigin(spot, step) + QPointF(22, 22);
            const bool landscape = step % 2 == 1;
            const QPointF raw = landscape ? QPointF(at.y(), at.x()) : at;
            send(touch(int(raw.x() * 2 + 100), int(raw.y() * 2 + 100)));
            send({0x80, 0x80, 0, 0, 0, 0});
        }
        if (step < 3) {
            // The pen bounces while the crosshair fades: the tap counts for no orientation.
            send(touch(5, 5));
            send({0x80, 0x80, 0, 0, 0, 0});
            EXPECT_EQ(shared.orientation, step + 1);
        }
    }
    EXPECT_EQ(window->interfaceOrientation(), O::LandscapeRight);
    EXPECT_EQ(home.defaults().integerForKey("Calibrated"), 1);
    EXPECT_TRUE(canvas.calibrated());
    EXPECT_NEAR(home.defaults().floatForKey("XScale_portrait"), 0.5, 1e-6);
    clock.advance(iPenCalibrateView::kCloseDelay + kit::ui::kModalTransitionDuration);
    QCoreApplication::sendPostedEvents(nullptr, 0);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(lastPosted(), "disallowCalibrate");
    ::close(pair[1]);
}
