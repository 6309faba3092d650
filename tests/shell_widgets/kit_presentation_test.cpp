#include "kit/ui/animation.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/view.h"

#include "kit/foundation/clock.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace kit::ui;

TEST(PopoverPlacement, PrefersBelowThenAboveAndStaysOnScreen)
{
    const QRectF screen(0, 0, 768, 1004);
    const QSizeF content(300, 440);
    // A navigation bar button near the top right: below it, shifted left to stay inside.
    const auto below = popoverPlacement(QRectF(700, 0, 60, 44), content, screen, PopoverArrowDirection::Any);
    EXPECT_EQ(below.arrow, PopoverArrowDirection::Up);
    EXPECT_EQ(below.frame.top(), 44);
    EXPECT_LE(below.frame.right(), 768 - kPopoverScreenMargin);
    EXPECT_EQ(below.contentFrame.size(), content);
    // The arrow still points at the button's centre as far as the panel's edge allows.
    EXPECT_NEAR(below.frame.left() + below.arrowTip.x(), 730, 30);

    // A toolbar button at the bottom: no room below, so above, arrow down.
    const auto above = popoverPlacement(QRectF(400, 960, 44, 44), content, screen, PopoverArrowDirection::Any);
    EXPECT_EQ(above.arrow, PopoverArrowDirection::Down);
    EXPECT_EQ(above.frame.bottom(), 960);
    EXPECT_EQ(above.arrowTip, QPointF(422 - above.frame.left(), above.frame.height()));

    // Only sideways allowed: to the right of a tile on the left.
    const auto right = popoverPlacement(QRectF(10, 300, 200, 210), QSizeF(400, 300), screen,
                                        PopoverArrowDirection::Left | PopoverArrowDirection::Right);
    EXPECT_EQ(right.arrow, PopoverArrowDirection::Left);
    EXPECT_EQ(right.frame.left(), 210);
    EXPECT_EQ(right.contentFrame.left(), kPopoverArrowLength + kPopoverBorder);

    // Nothing fits: the least overflowing direction, moved inside the screen.
    const auto squeezed = popoverPlacement(QRectF(300, 400, 100, 100), QSizeF(300, 700), screen,
                                           PopoverArrowDirection::Up | PopoverArrowDirection::Down);
    EXPECT_TRUE(screen.contains(squeezed.frame));
}

struct PresentationTest : ::testing::Test {
    kit::VirtualClock clock;
    View window{QRectF(0, 0, 768, 1004)};
    std::unique_ptr<ViewController> host = std::make_unique<ViewController>();
    void SetUp() override
    {
        kit::setClock(&clock);
        host->view()->setParent(&window);
        window.show();
    }
    void TearDown() override
    {
        host.reset();
        kit::setClock(nullptr);
    }
};

// Records its appearance calls.
struct Screen : ViewController {
    QString* log;
    explicit Screen(QString* l) : log(l) {}
    void viewWillAppear(bool) override { *log += "willAppear "; }
    void viewDidAppear(bool) override { *log += "didAppear "; }
    void viewWillDisappear(bool) override { *log += "willDisappear "; }
    void viewDidDisappear(bool) override { *log += "didDisappear "; }
};

TEST_F(PresentationTest, FormSheetSlidesUpCentredAndOnlyOneAtATime)
{
    QString log;
    auto sheet = std::make_unique<Screen>(&log);
    QPointer<Screen> shown = sheet.get();
    ASSERT_TRUE(presentViewController(host.get(), std::move(sheet),
                                      {ModalPresentationStyle::FormSheet, ModalTransitionStyle::CoverVertical}, true));
    EXPECT_EQ(presentedViewController(host.get()), shown);
    EXPECT_EQ(presentingViewController(shown), host.get());
    EXPECT_EQ(frame(shown->view()), QRectF(114, 192, 540, 620)); // where it is going
    EXPECT_EQ(log, "willAppear ");
    EXPECT_FALSE(presentViewController(host.get(), std::make_unique<ViewController>(), {}, false));
    clock.advance(kModalTransitionDuration + 0.05);
    EXPECT_EQ(log, "willAppear didAppear ");
    EXPECT_EQ(shown->view()->geometry(), QRect(114, 192, 540, 620));

    // Turning the window re-centres the sheet.
    window.resize(1024, 748);
    EXPECT_EQ(frame(shown->view()), QRectF(242, 64, 540, 620));

    // The sheet dismisses itself; it is deleted once it has slid out.
    dismissViewController(shown, true);
    EXPECT_EQ(presentedViewController(host.get()), nullptr);
    clock.advance(kModalTransitionDuration + 0.05);
    EXPECT_EQ(log, "willAppear didAppear willDisappear didDisappear ");
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(presentViewController(host.get(), std::make_unique<ViewController>(), {}, false));
}

TEST_F(PresentationTest, PopoverClosesOnATapOutsideAndReportsIt)
{
    QString log;
    PopoverController popover(std::make_unique<Screen>(&log));
    popover.setPopoverContentSize(QSizeF(300, 440));
    int dismissed = 0;
    QObject::connect(&popover, &PopoverController::didDismiss, [&] { ++dismissed; });
    popover.presentPopoverFromRect(QRectF(10, 25, 200, 210), host->view(), PopoverArrowDirection::Any, false);
    ASSERT_TRUE(popover.isPopoverVisible());
    EXPECT_EQ(log, "willAppear didAppear ");
    EXPECT_EQ(frame(popover.contentViewController()->view()).size(), QSizeF(300, 440));

    // A tap on the content does not close it; one outside does, and reaches nothing beneath.
    QWidget* content = popover.contentViewController()->view();
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popover.isPopoverVisible());
    QWidget* outside = window.childAt(700, 980);
    ASSERT_NE(outside, nullptr);
    QTest::mouseClick(outside, Qt::LeftButton, {}, outside->mapFrom(&window, QPoint(700, 980)));
    EXPECT_FALSE(popover.isPopoverVisible());
    clock.advance(0.5);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(log, "willAppear didAppear willDisappear didDisappear ");

    // Shown again and closed from code: no report.
    popover.presentPopoverFromRect(QRectF(10, 25, 200, 210), host->view(), PopoverArrowDirection::Any, true);
    popover.dismissPopoverAnimated(true);
    clock.advance(0.5);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(popover.isPopoverVisible());
}

// Sets the popover's content size while its view loads, as the pen picker does.
struct SelfSizingScreen : ViewController {
    PopoverController* popover = nullptr;
    void viewDidLoad() override { popover->setPopoverContentSize(QSizeF(280, 430)); }
};

TEST_F(PresentationTest, APopoverTakesTheContentSizeItsScreenSetsAndMovesToEachNewSize)
{
    auto screen = std::make_unique<SelfSizingScreen>();
    SelfSizingScreen* content = screen.get();
    PopoverController popover(std::move(screen));
    content->popover = &popover;
    popover.setPopoverContentSize(QSizeF(280, 605));
    const QRectF anchor(300, 100, 2, 2);
    popover.presentPopoverFromRect(anchor, host->view(), PopoverArrowDirection::Any, false);

    // Placed at the size the screen set while loading, not the one given before.
    ASSERT_TRUE(popover.isPopoverVisible());
    QWidget* panel = content->view()->parentWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(frame(content->view()).size(), QSizeF(280, 430));
    EXPECT_EQ(popover.panelFrame().height(), 430 + 2 * kPopoverBorder + kPopoverArrowLength);
    EXPECT_EQ(QRectF(panel->geometry()), popover.panelFrame());

    // A new size moves the shown panel there from the same anchor, over the resize time.
    const QRectF before = popover.panelFrame();
    popover.setPopoverContentSize(QSizeF(280, 580));
    const QRectF after = popover.panelFrame();
    EXPECT_EQ(after.top(), before.top()) << "still hanging below the anchor";
    EXPECT_EQ(after.height(), 580 + 2 * kPopoverBorder + kPopoverArrowLength);
    EXPECT_EQ(frame(content->view()).size(), QSizeF(280, 580)); // where it is going
    EXPECT_TRUE(isAnimating(panel));
    clock.advance(kPopoverResizeDuration + 0.05);
    EXPECT_FALSE(isAnimating(panel));
    EXPECT_EQ(QRectF(panel->geometry()), after);
    EXPECT_EQ(QSizeF(content->view()->size()), QSizeF(280, 580));
}

} // namespace
