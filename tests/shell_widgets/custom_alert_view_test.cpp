/*
 * Checks the custom alert's look and button handling on a virtual clock inside a 768 by 1004 host
 * view. Each test shows alerts in the host and advances the clock so that showing and dismissal
 * finish. The fixture then dismisses and deletes anything left over before it clears the clock.
 */
#include "shell/widgets/custom_alert_view.h"

#include "kit/foundation/clock.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/view.h"
#include "shell/widgets/custom_alert_look.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

struct CustomAlertViewTest : ::testing::Test {
    kit::VirtualClock clock;
    kit::ui::View host{QRectF(0, 0, 768, 1004)};
    void SetUp() override
    {
        kit::setClock(&clock);
        host.show();
    }
    void TearDown() override
    {
        // Dismisses without animation whatever a failed test left visible. The clock advance and
        // the deferred-delete flush that follow let those alerts finish and be deleted while the
        // virtual clock is still installed.
        for (auto* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::setClock(nullptr);
    }
};

// The platform's background picture is hidden and the title and message take the light grey text
// with a black shadow below; the box itself is the look of its style.
TEST_F(CustomAlertViewTest, HidesThePictureRestylesTheTextAndDrawsItsLook)
{
    // The empty optional leaves the style unset, so the default look is checked alongside styles 0
    // to 3.
    for (std::optional<int> style : {std::optional<int>(), std::optional<int>(0), std::optional<int>(1),
                                     std::optional<int>(2), std::optional<int>(3)}) {
        auto* alert = new CustomAlertView("DeletePad", "DeletePadMsg", "BuyAlertNo", {"ImportCompleteOK"});
        if (style) {
            alert->setStyle(style);
        }
        alert->show(&host);
        clock.advance(1);
        int labels = 0;
        for (QObject* child : alert->children()) {
            // typeid matches only the exact dynamic type, so subclasses of these views are neither
            // checked nor counted.
            if (typeid(*child) == typeid(kit::ui::ImageView)) {
                EXPECT_FALSE(static_cast<QWidget*>(child)->isVisible());
            }
            if (typeid(*child) == typeid(kit::ui::Label)) {
                const auto* label = static_cast<kit::ui::Label*>(child);
                EXPECT_EQ(label->textColor(), QColor(210, 210, 210));
                EXPECT_EQ(label->shadowColor(), QColor(Qt::black));
                EXPECT_EQ(label->shadowOffset(), QPointF(0, 1));
                ++labels;
            }
        }
        // Exactly two plain labels, the title and the message.
        EXPECT_EQ(labels, 2);

        // A pixel of the panel's upper middle, between the title and the buttons' row, away from
        // any text: the gradient of the style.
        QImage drawn(alert->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        alert->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        QImage expected(alert->size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            // The reference is painted with the same optional, including the empty one, over the
            // alert's whole rectangle.
            paintCustomAlertBackground(p, QRectF(alert->rect()), style);
        }
        const QPoint probe(8, alert->height() / 2);
        EXPECT_EQ(drawn.pixel(probe), expected.pixel(probe)) << style.value_or(-1);
        alert->dismissWithClickedButtonIndex(0, false);
        clock.advance(1);
    }
}

TEST_F(CustomAlertViewTest, ButtonsCountFromTheCancelButtonAndOKStandsAsItIs)
{
    int tapped = -1;
    QPointer<CustomAlertView> alert = new CustomAlertView("ImportPDFDone", "ImportPDFMessage", "OK", {},
                                                          [&](int index) { tapped = index; });
    alert->setStyle(2);
    EXPECT_EQ(alert->style(), 2);
    alert->show(&host);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    // The only button takes the cancel argument's title at index 0, and the callback receives that
    // index.
    alert->clickButton(0);
    EXPECT_EQ(tapped, 0);
    clock.advance(1);
    // Advancing the clock and flushing deferred deletes lets the alert delete itself, which the
    // QPointer then reports as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alert.isNull());
}

} // namespace
