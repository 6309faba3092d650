#include "kit/ui/activity_overlay.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/window.h"

#include "ui_fixture.h"

#include <QKeyEvent>

namespace {

class Alerts : public test::VirtualClockTest {
protected:
    Alerts() { window.makeKeyAndVisible(); }
    kit::ui::Window window;
};

TEST_F(Alerts, ButtonsAreNumberedCancelFirstAndATapAnswersThenDismisses)
{
    int answered = -1;
    auto* alert = new kit::ui::AlertView("Delete?", "The notebook goes for good.", "Cancel", {"Delete", "Archive"},
                                         [&](int index) { answered = index; });
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "Cancel");
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "Archive");
    alert->show();
    ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u);
    // Centred over the window's screen, above everything on it.
    const QRectF f = alert->frame();
    EXPECT_NEAR(f.center().x(), 384, 1);
    EXPECT_NEAR(f.center().y(), 502, 1);

    QPointer<kit::ui::AlertView> guard(alert);
    auto buttons = alert->findChildren<kit::ui::Button*>();
    ASSERT_EQ(buttons.size(), 3);
    buttons[1]->click();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
    clock.advance(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(Alerts, EscapeIsTheCancelButtonAndAlertsWithoutButtonsStay)
{
    int answered = -1;
    auto* alert = new kit::ui::AlertView("Title", "Message", "No", {"Yes"}, [&](int index) { answered = index; });
    alert->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(alert, &esc);
    EXPECT_EQ(answered, 0);

    auto* done = new kit::ui::AlertView("Done", "Restart to see the notebooks.", QString(), {});
    done->show();
    EXPECT_EQ(done->numberOfButtons(), 0);
    EXPECT_EQ(done->cancelButtonIndex(), -1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(done, &enter);
    EXPECT_TRUE(done->isShown());
    EXPECT_EQ(kit::ui::AlertView::visibleAlerts().back(), done);
    done->dismissWithClickedButtonIndex(0, false);
}

TEST_F(Alerts, ActivityOverlayCoversTheScreenUntilRemoved)
{
    auto* overlay = kit::ui::ActivityOverlay::show(nullptr, "Importing PDF", kit::ui::ActivityOverlay::Kind::Bezel);
    EXPECT_EQ(overlay->text(), "Importing PDF");
    EXPECT_EQ(overlay->frame(), window.bounds());
    EXPECT_EQ(kit::ui::ActivityOverlay::visibleOverlays().size(), 1u);
    clock.advance(1); // the indicator spins on the clock
    QPointer<kit::ui::ActivityOverlay> guard(overlay);
    kit::ui::ActivityOverlay::removeAll(true);
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());
    EXPECT_EQ(overlay->alpha(), 0.0);
    clock.advance(0.3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
