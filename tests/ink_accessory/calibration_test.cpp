// The calibration maths, the table's mapping per orientation, its settings and the recorder.
#include "ink/accessory/calibration_recorder.h"
#include "ink/accessory/calibration_table.h"
#include "ink/accessory/ipen_system_utils.h"
#include "kit/foundation/notification_center.h"
#include "tests/ink_accessory/calibration_taps.h"
#include "tests/support/settings_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ink;
using namespace ink::pen;
using namespace ink::pen::testing;
using O = kit::ui::InterfaceOrientation;

TEST(Calibration, ScaleAndOffsetHitBothTargetsOfEveryAxis)
{
    // Averages x 100 (left) and 733 (right) in portrait: scale 1, offset -32.
    RawCalibrationPoints points = tapsFor(someTruth());
    for (int spot : {0, 2})
        points[0][static_cast<std::size_t>(spot)].x = 100;
    for (int spot : {1, 3})
        points[0][static_cast<std::size_t>(spot)].x = 733;
    const auto table = computeCalibration(points);
    ASSERT_TRUE(table);
    EXPECT_FLOAT_EQ((*table)[O::Portrait].xScale, 1.0f);
    EXPECT_FLOAT_EQ((*table)[O::Portrait].xOff, -32.0f);

    // Every orientation, with a pen whose axes run either way: the averaged taps map onto the targets.
    const CalibrationTable truth = someTruth();
    const auto found = computeCalibration(tapsFor(truth));
    ASSERT_TRUE(found);
    for (O o : {O::Portrait, O::PortraitUpsideDown, O::LandscapeLeft, O::LandscapeRight}) {
        const OrientationCalibration &got = (*found)[o], &want = truth[o];
        EXPECT_NEAR(got.xScale, want.xScale, 1e-4) << int(o);
        EXPECT_NEAR(got.yScale, want.yScale, 1e-4) << int(o);
        EXPECT_NEAR(got.xOff, want.xOff, 0.05) << int(o);
        EXPECT_NEAR(got.yOff, want.yOff, 0.05) << int(o);
    }
}

TEST(Calibration, CoincidentSidesAreRefused)
{
    const RawCalibrationPoints good = tapsFor(someTruth());
    struct Case {
        int step;
        bool xAxis;
        float gap; // raw distance between the two sides' averages
    };
    for (const Case c : {Case{0, true, 0}, Case{1, false, 0}, Case{2, true, 0.5f}, Case{3, false, -0.25f}}) {
        RawCalibrationPoints p = good;
        auto& r = p[static_cast<std::size_t>(c.step)];
        const bool landscape = kit::ui::isLandscape(calibrationOrientation(c.step));
        for (RawPoint& point : r)
            (c.xAxis ? point.x : point.y) = 500;
        // The second side of the axis: spots 1 and 3 for portrait x and landscape y, else 2 and 3.
        const bool secondIsOdd = c.xAxis != landscape;
        for (int spot : secondIsOdd ? std::array{1, 3} : std::array{2, 3})
            (c.xAxis ? r[static_cast<std::size_t>(spot)].x : r[static_cast<std::size_t>(spot)].y) += c.gap;
        EXPECT_FALSE(computeCalibration(p)) << c.step;
    }
    RawCalibrationPoints huge = good;
    huge[0][0].x = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(computeCalibration(huge));
}

TEST(Calibration, MappingPerOrientation)
{
    CalibrationTable t;
    t[O::Portrait] = {10, 20, 0.5f, 0.25f};
    t[O::PortraitUpsideDown] = {1, 2, 3, 4};
    t[O::LandscapeLeft] = {7, 9, 2, 0.5f};
    t[O::LandscapeRight] = {-7, -9, -2, -0.5f};
    const RawPoint raw{100, 400};
    const auto at = [&](O o, double h, double v) { return mapPenPoint(t, o, raw, h, v); };
    EXPECT_EQ(at(O::Portrait, 30, 0), (Vec2{30, 120}));
    EXPECT_EQ(at(O::PortraitUpsideDown, 30, 5), (Vec2{1 + 300 - 30, 2 + 1600 - 5}));
    // Landscape: the pen's axes lie across the screen's, and the scroll offset is added.
    EXPECT_EQ(at(O::LandscapeLeft, 30, 50), (Vec2{9 + 200 - 30, 7 + 200 + 50}));
    EXPECT_EQ(at(O::LandscapeRight, 0, 50), (Vec2{-9 - 200, -7 - 200 + 50}));
}

TEST(Calibration, TableKeptInTheSettings)
{
    SettingsHome home;
    kit::UserDefaults& d = home.defaults();
    EXPECT_EQ(loadCalibration(d), CalibrationTable{}); // nothing stored reads as zeros

    const CalibrationTable truth = someTruth();
    storeCalibration(d, truth);
    EXPECT_EQ(d.integerForKey("Calibrated"), 1);
    EXPECT_FLOAT_EQ(d.floatForKey("XOff_portrait"), -30);
    EXPECT_FLOAT_EQ(d.floatForKey("YScale_portraitupsidedown"), -0.25);
    EXPECT_FLOAT_EQ(d.floatForKey("XScale_landscapeleft"), 0.75);
    EXPECT_FLOAT_EQ(d.floatForKey("YOff_landscaperight"), 1100);
    EXPECT_EQ(loadCalibration(d), truth);
    EXPECT_EQ(truth.values()[4 + 2], -0.5f); // table order: portrait, upside down, ...: XScale of upside down

    // Values a hand or an old version left unusable read as 0, so the table stays finite.
    d.setString("XOff_portrait", "not a number");
    d.setFloat("YOff_landscapeleft", std::numeric_limits<double>::quiet_NaN());
    d.setFloat("XScale_landscaperight", std::numeric_limits<double>::infinity());
    const CalibrationTable loaded = loadCalibration(d);
    EXPECT_EQ(loaded[O::Portrait].xOff, 0);
    EXPECT_EQ(loaded[O::LandscapeLeft].yOff, 0);
    EXPECT_EQ(loaded[O::LandscapeRight].xScale, 0);
    for (float v : loaded.values())
        EXPECT_TRUE(std::isfinite(v));
}

TEST(Calibration, SystemTableFollowsTheStoredCalibration)
{
    SettingsHome home;
    storeCalibration(home.defaults(), someTruth());
    home.defaults().setInteger("Calibrated", 0);
    iPenSystemUtils::initSystem();
    EXPECT_EQ(iPenSystemUtils::table(), CalibrationTable{}); // not calibrated: zeros, whatever is stored

    kit::postNotification("calibrateFinished");
    EXPECT_EQ(iPenSystemUtils::table(), someTruth());

    home.defaults().setFloat("XOff_portrait", 1);
    iPenSystemUtils::initSystem(); // made again with the next canvas: still one observer
    iPenSystemUtils::initSystem();
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("calibrateFinished"), 1);
    home.defaults().setInteger("Calibrated", 1);
    iPenSystemUtils::initSystem();
    EXPECT_EQ(iPenSystemUtils::table()[O::Portrait].xOff, 1);
    EXPECT_EQ(iPenSystemUtils::getPoint(Packet{0x80, 0x81, 0xFF, 0xFF, 0x02, 0x00}), (RawPoint{-1, 2}));
}

TEST(CalibrationRecorder, EachCrosshairAsksForTheNext)
{
    using Next = CalibrationRecorder::Next;
    CalibrationRecorder r;
    EXPECT_EQ(r.record(0, 0, {1, 1}), Next::Nothing); // not allowed yet
    struct Case {
        int orientation, spot;
        Next next;
    };
    const Case cases[] = {
        {0, 0, Next::Spot2}, {0, 1, Next::Spot3}, {0, 2, Next::Spot4}, {0, 3, Next::NextOrientation},
        {2, 3, Next::NextOrientation}, {3, 3, Next::Incomplete},
        {4, 0, Next::Nothing}, {-1, 0, Next::Nothing}, {0, 4, Next::Nothing}, {1, -1, Next::Nothing},
    };
    for (const Case& c : cases) {
        r.allowCalibrate();
        EXPECT_EQ(r.record(c.orientation, c.spot, {float(c.orientation), float(c.spot)}), c.next) << c.orientation << c.spot;
    }
    EXPECT_EQ(r.points()[2][3], (RawPoint{2, 3}));
    EXPECT_EQ(r.points()[1][0], (RawPoint{0, 0})); // never recorded

    r.disallowCalibrate();
    EXPECT_EQ(r.record(1, 0, {5, 5}), Next::Nothing);
    EXPECT_EQ(r.points()[1][0], (RawPoint{0, 0}));
}

// Only the sixteen taps of one walk make a table: a tap after any crosshair waits for the screen
// to show the next one, and a walk begun again forgets the last one's points.
TEST(CalibrationRecorder, ATableComesOnlyFromOneWholeWalk)
{
    using Next = CalibrationRecorder::Next;
    const auto walk = [](CalibrationRecorder& r, int fromStep) {
        Next last = Next::Nothing;
        for (int step = fromStep; step < kCalibrationSteps; ++step) {
            for (int spot = 0; spot < kCalibrationSpots; ++spot) {
                r.allowCalibrate(); // the screen: the crosshair stands in its place, or the turn is done
                last = r.record(step, spot, {float(10 * step + spot + 1), 1});
                // A bounce while the crosshair moves or fades: refused, and the walk does not move on.
                const int nextStep = spot == 3 && step < 3 ? step + 1 : step;
                EXPECT_EQ(r.record(nextStep, (spot + 1) % kCalibrationSpots, {99, 99}), Next::Nothing);
            }
        }
        return last;
    };
    CalibrationRecorder r;
    EXPECT_EQ(walk(r, 0), Next::Complete);
    EXPECT_EQ(r.points()[3][3], (RawPoint{34, 1}));

    // An abandoned walk (closed after two orientations) leaves nothing for the next one.
    CalibrationRecorder abandoned;
    walk(abandoned, 0);
    abandoned.allowCalibrate();
    abandoned.record(0, 0, {7, 7});
    EXPECT_EQ(abandoned.points()[1][0], (RawPoint{0, 0}));
    EXPECT_EQ(walk(abandoned, 2), Next::Incomplete);
}
