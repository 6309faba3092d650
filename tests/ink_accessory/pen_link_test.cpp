// The canvas's pen accessory link over a socket pair: its session, pen packets becoming strokes,
// the calibration run, and the pressure stylus's answers.
#include "ink/accessory/canvas_accessories.h"
#include "ink/accessory/ipen_system_utils.h"
#include "ink/accessory/pen_accessory_link.h"
#include "ink/draw_view/draw_view.h"
#include "ink/draw_view/ink_canvas.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "tests/ink_accessory/calibration_taps.h"
#include "tests/support/settings_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTemporaryDir>

#include <cmath>
#include <thread>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ink;
using namespace ink::pen;
using namespace ink::pen::testing;

namespace {

// A resource folder whose brush is a flat opaque square, so the canvas can draw.
class BrushResources {
public:
    BrushResources()
    {
        QDir(dir_.path()).mkpath("images");
        QImage brush(4, 4, QImage::Format_RGBA8888);
        brush.fill(Qt::white);
        brush.save(dir_.filePath("images/Particle.png"));
        qputenv("INKWRIGHT_RESOURCES", dir_.path().toLocal8Bit());
    }

private:
    QTemporaryDir dir_;
};

std::vector<std::uint8_t> touch(int x, int y)
{
    return {0x80, 0x81, std::uint8_t(x & 0xFF), std::uint8_t((x >> 8) & 0xFF), std::uint8_t(y & 0xFF), std::uint8_t((y >> 8) & 0xFF)};
}
const std::vector<std::uint8_t> kUp{0x80, 0x80, 0, 0, 0, 0};

CalibrationTable identityTable()
{
    CalibrationTable t;
    for (auto o : {O::Portrait, O::PortraitUpsideDown, O::LandscapeLeft, O::LandscapeRight})
        t[o] = {0, 0, 1, 1};
    return t;
}

class PenLinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { static BrushResources resources; }

    void SetUp() override
    {
        kit::setClock(&clock);
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        pen = manager.attach(QStringLiteral("iPen"), {QLatin1String(PenAccessoryLink::kProtocol)}, pair[0]);
        shared.currentState = 2;
        decoder.reset();
        for (const char* name : {"calibrateSpot1", "calibrateSpot2", "calibrateSpot3", "calibrateSpot4", "calibrateFinished",
                                 "closeCalibrateModal", "checkState", "setStateDraw", "setStateEraseNoPopup"})
            kit::NotificationCenter::defaultCenter().addObserver(this, name, [this, name] { posted.push_back(name); });
        kit::NotificationCenter::defaultCenter().addObserver(this, "startedDrawingSaving", [this] { ++segments; });
    }

    void TearDown() override
    {
        kit::NotificationCenter::defaultCenter().removeObserver(this);
        link.reset();
        canvas.reset();
        ::close(pair[1]);
        kit::setClock(nullptr);
    }

    // A page canvas (calibrated when "Calibrated" is 1 then) with its link.
    void make()
    {
        canvas = std::make_unique<InkCanvas>(inkState, 768, 960, 1.0f);
        canvas->layoutSubviews();
        canvas->updateColor();
        canvas->setPointsHandler([this](const float*, const float*, int count) { points += count; });
        link = std::make_unique<PenAccessoryLink>(
            *canvas, PenLinkEnvironment{shared, manager, [this] { return orientation; }, decoder});
    }

    void makeCalibrated(const CalibrationTable& table = identityTable())
    {
        storeCalibration(home.defaults(), table);
        make();
    }

    // Sends bytes from the pen and lets the main loop take them all.
    void send(const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_EQ(::write(pair[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        for (int i = 0; i < 100; ++i) {
            QCoreApplication::processEvents();
            int waiting = 0;
            if (::ioctl(pair[0], FIONREAD, &waiting) == 0 && waiting == 0)
                break;
        }
    }
    void tap(int x, int y)
    {
        send(touch(x, y));
        send(kUp);
    }

    int count(const std::string& name) const { return static_cast<int>(std::count(posted.begin(), posted.end(), name)); }

    SettingsHome home;
    kit::VirtualClock clock;
    int pair[2] = {-1, -1};
    kit::accessory::AccessoryManager manager;
    quint64 pen = 0;
    SharedEditingState shared;
    InkState inkState;
    kit::ui::InterfaceOrientation orientation = kit::ui::InterfaceOrientation::Portrait;
    PenDecoder decoder;
    std::unique_ptr<InkCanvas> canvas;
    std::unique_ptr<PenAccessoryLink> link;
    std::vector<std::string> posted;
    int segments = 0;
    int points = 0;
};

} // namespace

TEST_F(PenLinkTest, SessionOpensWithTheCanvasAndOnEveryConnection)
{
    make();
    ASSERT_NE(link->session(), nullptr);
    EXPECT_EQ(link->session()->protocolString(), QLatin1String(PenAccessoryLink::kProtocol));

    // The pen goes and comes back: "iPenConnected" opens a session to the new connection.
    manager.detach(pen);
    int other[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, other), 0);
    manager.attach(QStringLiteral("keyboard"), {QStringLiteral("com.example.keys")}, other[0]);
    kit::postNotification("iPenConnected");
    EXPECT_EQ(link->session(), nullptr); // nothing speaks the pen's protocol
    const quint64 again = manager.attach(QStringLiteral("iPen"), {QLatin1String(PenAccessoryLink::kProtocol)}, ::dup(other[0]));
    kit::postNotification("iPenConnected");
    ASSERT_NE(link->session(), nullptr);
    EXPECT_EQ(link->session()->accessory().connectionID, again);
    ::close(other[1]);
}

TEST_F(PenLinkTest, PenPacketsDrawStrokesWithTheFirstPointOfEachPair)
{
    makeCalibrated();
    send(touch(100, 200));
    EXPECT_TRUE(canvas->strokeActive());
    EXPECT_EQ(canvas->location(), (Vec2{100, 760})); // y flipped
    canvas->touchesBegan({InkTouch{7, InkTouch::Device::Finger, 50, 50, 8, 0, -1}});
    EXPECT_EQ(canvas->touch(), PenAccessoryLink::kPenTouchId); // no finger stroke while the pen draws

    send(touch(102, 200));
    send(touch(300, 300)); // a pair whose first point is 2 points away: nothing drawn
    EXPECT_EQ(segments, 0);
    send(touch(300, 200));
    send(touch(999, 999)); // the second point of a pair is never drawn
    EXPECT_EQ(segments, 1);
    EXPECT_EQ(points, 400); // straight, a point every half point over 200 points
    EXPECT_EQ(canvas->location(), (Vec2{300, 760}));

    send(touch(700, 200)); // 400 points further: drawn, there is no upper limit for the pen
    send(touch(0, 0));
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(canvas->previousLocation2(), (Vec2{300, 760}));

    send(kUp);
    EXPECT_FALSE(canvas->strokeActive());
    EXPECT_EQ(segments, 2); // lifting draws nothing more
    EXPECT_TRUE(canvas->snapshotPending());
    clock.advance(InkCanvas::kSnapshotDelay);
    EXPECT_EQ(canvas->undoBuffers().size(), 1u);
}

TEST_F(PenLinkTest, MappingUsesTheOrientationAndThePageOffsets)
{
    CalibrationTable table = identityTable();
    table[O::LandscapeLeft] = {10, 20, 0.5f, 2};
    makeCalibrated(table);
    orientation = O::LandscapeLeft;
    shared.iPenHorizontalOffset = 30;
    shared.iPenVerticalOffset = 100;
    send(touch(100, 50));
    // x = YOff + 50 * 2 - 30 = 90, y = XOff + 100 * 0.5 + 100 = 160; y flipped on the canvas.
    EXPECT_EQ(canvas->location(), (Vec2{90, 960 - 160}));
}

TEST_F(PenLinkTest, OnlyThePenAndEraserToolsDraw)
{
    makeCalibrated();
    shared.currentState = 1;
    link->allowCalibrate();
    for (int i = 0; i < 3; ++i)
        send(touch(100 + 50 * i, 200));
    send(kUp);
    EXPECT_FALSE(canvas->strokeActive());
    EXPECT_EQ(segments, 0);
    EXPECT_FALSE(canvas->snapshotPending());
    EXPECT_TRUE(posted.empty()); // calibrated: no calibration point either

    shared.currentState = 3; // the eraser draws
    for (int i = 0; i < 3; ++i)
        send(touch(100 + 50 * i, 200));
    EXPECT_EQ(segments, 1);
}

// The user switches to text while the pen draws: its pen-up still ends the stroke, so snapshots
// are taken again, and the next pen-down starts afresh instead of continuing the old stroke.
TEST_F(PenLinkTest, APenUpInTextModeEndsTheStroke)
{
    makeCalibrated();
    send(touch(100, 200));
    send(touch(200, 200));
    send(touch(200, 200));
    ASSERT_EQ(segments, 1);
    shared.currentState = 1;
    send(kUp);
    EXPECT_FALSE(canvas->strokeActive());
    clock.advance(InkCanvas::kSnapshotDelay);
    EXPECT_EQ(canvas->undoBuffers().size(), 1u);

    shared.currentState = 2;
    send(touch(100, 600));
    EXPECT_EQ(canvas->location(), (Vec2{100, 360}));
    send(touch(104, 600));
    send(touch(104, 600));
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(canvas->previousLocation2(), (Vec2{100, 360})); // from the new down, not the old end
}

// A pen whose lift never came: its next pen-down ends the old stroke rather than extend it.
TEST_F(PenLinkTest, APenDownNeverContinuesAnOldStroke)
{
    makeCalibrated();
    send(touch(100, 200));
    link->penDownEvent(RawPoint{100, 600});
    EXPECT_TRUE(canvas->strokeActive());
    EXPECT_EQ(canvas->location(), (Vec2{100, 360}));
    EXPECT_TRUE(canvas->snapshotPending());
}

TEST_F(PenLinkTest, AStreamOfPacketsIsReadInTurnsWithoutLosingAny)
{
    makeCalibrated();
    std::vector<std::uint8_t> burst;
    for (int i = 0; i < 500; ++i) { // 3000 bytes: more than the ring holds
        const auto packet = touch(10 + 5 * i, 300);
        burst.insert(burst.end(), packet.begin(), packet.end());
    }
    send(burst);
    EXPECT_EQ(segments, 249); // a down, then one move per pair, each 10 points on
}

TEST_F(PenLinkTest, SixteenTapsCalibrateAndStoreTheTable)
{
    make();
    ASSERT_FALSE(canvas->calibrated());
    // The calibration screen's part: it moves the crosshair on, allowing its tap once it is there,
    // and allows the next orientation.
    kit::Observers screen;
    const auto moveTo = [this](int spot) {
        shared.spot = spot;
        kit::postNotification("allowCalibrate");
    };
    screen.on("calibrateSpot2", [moveTo] { moveTo(1); });
    screen.on("calibrateSpot3", [moveTo] { moveTo(2); });
    screen.on("calibrateSpot4", [moveTo] { moveTo(3); });
    screen.on("calibrateSpot1", [this] {
        shared.spot = 0;
        kit::postNotification("disallowCalibrate");
        kit::postNotification("allowCalibrate"); // the user turned the device
    });
    shared.spot = 0;
    shared.orientation = 0;

    const RawCalibrationPoints taps = tapsFor(someTruth());
    RawCalibrationPoints sent{};
    send(touch(1, 1));
    send(kUp);
    EXPECT_TRUE(posted.empty()); // not allowed yet
    kit::postNotification("allowCalibrate");
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(shared.orientation, step);
        for (int spot = 0; spot < 4; ++spot) {
            const RawPoint r = taps[std::size_t(step)][std::size_t(spot)];
            const int x = int(std::lround(r.x)), y = int(std::lround(r.y));
            sent[std::size_t(step)][std::size_t(spot)] = RawPoint{float(x), float(y)};
            tap(x, y);
        }
    }
    const std::vector<std::string> tail(posted.end() - 3, posted.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"calibrateFinished", "closeCalibrateModal", "checkState"}));
    EXPECT_EQ(count("calibrateSpot2"), 4);
    EXPECT_EQ(count("calibrateSpot1"), 3);
    EXPECT_EQ(home.defaults().integerForKey("Calibrated"), 1);
    EXPECT_TRUE(canvas->calibrated());
    const auto expected = computeCalibration(sent);
    ASSERT_TRUE(expected);
    EXPECT_EQ(loadCalibration(home.defaults()), *expected);
    EXPECT_EQ(iPenSystemUtils::table(), *expected);
    EXPECT_EQ(segments, 0);

    send(touch(100, 100)); // the pen draws from now on
    EXPECT_TRUE(canvas->strokeActive());
}

TEST_F(PenLinkTest, TapsCountOnlyWhileAllowed)
{
    make();
    kit::postNotification("allowCalibrate");
    tap(10, 10);
    EXPECT_EQ(posted, std::vector<std::string>{"calibrateSpot2"});
    shared.spot = 1;
    tap(20, 20); // one tap for each allowance: the next waits for the screen
    EXPECT_EQ(posted.size(), 1u);
    kit::postNotification("allowCalibrate");
    kit::postNotification("disallowCalibrate");
    tap(20, 20);
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(link->recorder().points()[0][1], (RawPoint{0, 0}));
}

TEST_F(PenLinkTest, TapsThatCannotMakeATableStartTheWalkAgain)
{
    make();
    for (int step = 0; step < 4; ++step)
        for (int spot = 0; spot < 4; ++spot) {
            link->allowCalibrate();
            shared.orientation = step;
            shared.spot = spot;
            tap(500, 500); // the same place every time
        }
    EXPECT_EQ(count("calibrateFinished"), 0);
    EXPECT_EQ(posted.back(), "calibrateSpot1");
    EXPECT_EQ(shared.orientation, 0);
    EXPECT_FALSE(canvas->calibrated());
    EXPECT_EQ(home.defaults().integerForKey("Calibrated"), 0);
    EXPECT_FALSE(home.defaults().contains("XOff_portrait"));
}

// ---- the pressure stylus ----

TEST_F(PenLinkTest, StylusPressureReachesTheCanvasOnTheMainThread)
{
    make();
    JaJaStylus stylus(*canvas);
    EXPECT_EQ(canvas->lastPressure(), -1.0f);
    stylus.stylusPressureChanged(0.8f);
    EXPECT_EQ(canvas->lastPressure(), -1.0f); // handed over, not waited for
    clock.runPosted();
    EXPECT_FLOAT_EQ(canvas->lastPressure(), 0.8f);
    stylus.stylusPressureChanged(-0.5f);
    clock.runPosted();
    EXPECT_EQ(canvas->lastPressure(), -1.0f);

    std::thread([&] { stylus.stylusPressureChanged(0.25f); }).join();
    clock.runPosted();
    EXPECT_FLOAT_EQ(canvas->lastPressure(), 0.25f);

    // An error or a lost signal changes nothing.
    stylus.stylusError(QStringLiteral("noise"));
    stylus.stylusSignalLost();
    EXPECT_FLOAT_EQ(canvas->lastPressure(), 0.25f);
}

TEST_F(PenLinkTest, EveryButtonReportSelectsItsTool)
{
    make();
    JaJaStylus stylus(*canvas);
    stylus.stylusFirstButtonChanged(); // pressed
    stylus.stylusFirstButtonChanged(); // released: the eraser stays
    stylus.stylusSecondButtonChanged();
    EXPECT_EQ(posted, (std::vector<std::string>{"setStateEraseNoPopup", "setStateEraseNoPopup", "setStateDraw"}));

    std::thread([&] { stylus.stylusSecondButtonChanged(); }).join();
    EXPECT_EQ(posted.size(), 3u); // brought to the main thread first
    clock.runPosted();
    EXPECT_EQ(posted.back(), "setStateDraw");
}

TEST_F(PenLinkTest, CanvasViewTakesTheStylusOnlyWhenTheSettingSaysSo)
{
    // -1: never written, as on a first start: a tablet pen works without a trip to the preferences.
    for (int setting : {0, 1, -1}) {
        SCOPED_TRACE(setting);
        posted.clear();
        if (setting >= 0)
            home.defaults().setInteger("JaJaStylus", setting);
        else
            home.defaults().remove("JaJaStylus");
        const bool on = setting != 0;
        inkState.currentState = InkState::Draw;
        DrawView view(QRect(0, 0, 768, 960), inkState);
        SharedEditingState viewShared;
        CanvasAccessories& accessories = attachCanvasAccessories(view, viewShared);
        EXPECT_EQ(canvasAccessories(view), &accessories);
        EXPECT_EQ(accessories.stylus() != nullptr, on);

        // The pen's lower barrel button over the canvas.
        QTabletEvent press(QEvent::TabletPress, QPointingDevice::primaryPointingDevice(), QPointF(10, 10), QPointF(10, 10),
                           0, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::MiddleButton, Qt::MiddleButton);
        QCoreApplication::sendEvent(&view, &press);
        EXPECT_EQ(count("setStateEraseNoPopup"), on ? 1 : 0);

        // The tip's pressure shapes the stroke unless the stylus is switched off.
        QTabletEvent tip(QEvent::TabletPress, QPointingDevice::primaryPointingDevice(), QPointF(50, 50), QPointF(50, 50),
                         0.6, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::sendEvent(&view, &tip);
        clock.runPosted();
        if (on)
            EXPECT_FLOAT_EQ(view.lastPressure(), 0.6f);
        else
            EXPECT_EQ(view.lastPressure(), -1.0f);
    }
}
