#include "kit/ui/activity_overlay.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/view_controller.h"
#include "kit/ui/window.h"

#include "ui_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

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

// Two pieces of work under way, each with its overlay and Cancel: one ending takes away its own
// overlay and no other; a work name reaches only the overlays of that name; an overlay goes with
// the holder of its work, and keeps covering its host when the host changes size.
TEST_F(Alerts, EachOverlayIsRemovedByItsOwnWorkAlone)
{
    int printCancelled = 0;
    kit::ui::OwnedActivityOverlay printing;
    printing.show(nullptr, "Printing", kit::ui::ActivityOverlay::Kind::Bezel);
    printing->setCancelHandler([&] { ++printCancelled; });
    auto import = std::make_unique<kit::ui::OwnedActivityOverlay>();
    import->show(nullptr, "Importing PDF", kit::ui::ActivityOverlay::Kind::Bezel, "ImportingPDF");
    auto* syncing = kit::ui::ActivityOverlay::show(nullptr, "Autosyncing", kit::ui::ActivityOverlay::Kind::Bezel,
                                                   "Autosyncing");
    ASSERT_EQ(kit::ui::ActivityOverlay::visibleOverlays().size(), 3u);
    EXPECT_EQ(kit::ui::ActivityOverlay::overlaysOf("Autosyncing"), std::vector<kit::ui::ActivityOverlay*>{syncing});
    EXPECT_TRUE(kit::ui::ActivityOverlay::overlaysOf("").empty()) << "overlays without a name belong to no name";

    kit::ui::ActivityOverlay::removeOverlaysOf("Autosyncing", false);
    import.reset();
    ASSERT_EQ(kit::ui::ActivityOverlay::visibleOverlays(), std::vector<kit::ui::ActivityOverlay*>{printing.get()});
    ASSERT_NE(printing->cancelButton(), nullptr);
    printing->cancelButton()->click();
    EXPECT_EQ(printCancelled, 1);

    printing.remove(false);
    EXPECT_FALSE(printing);
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());

    // An alert up before an overlay comes stays above it, within reach.
    auto* alert = new kit::ui::AlertView("Cannot Import PDF", "The file is damaged.", "OK", {});
    alert->show();
    printing.show(nullptr, "Importing PDF");
    const QPoint middle = window.screenView()->rect().center();
    QWidget* top = window.screenView()->childAt(middle);
    EXPECT_TRUE(top == alert || alert->isAncestorOf(top)) << "the alert is above the overlay";
    alert->dismissWithClickedButtonIndex(0, false);
    printing.remove(false);

    kit::ui::View host(QRectF(0, 0, 300, 200), window.screenView());
    host.show();
    printing.show(&host, "Printing");
    kit::ui::setFrame(&host, QRectF(0, 0, 500, 400));
    EXPECT_EQ(printing->frame(), QRectF(0, 0, 500, 400));
}

// Work under way keeps its overlay in front of a sheet or a popover that comes up while it runs
// (a file handed over as the welcome sheet shows): its progress and Cancel stay within reach, and
// an alert stays above them all.
TEST_F(Alerts, AnOverlayStaysInFrontOfSheetsAndPopoversThatComeAfterIt)
{
    kit::ui::ViewController screen;
    window.setRootViewController(&screen);
    QWidget* area = window.screenView();
    const QPoint middle = area->rect().center();
    auto frontAtMiddle = [&]() -> QWidget* {
        QWidget* top = area->childAt(middle);
        while (top && top->parentWidget() != area)
            top = top->parentWidget();
        return top;
    };

    kit::ui::OwnedActivityOverlay import;
    import.show(area, "Importing PDF", kit::ui::ActivityOverlay::Kind::Bezel);
    import->setCancelHandler([] {});

    auto sheet = std::make_unique<kit::ui::ViewController>();
    ASSERT_TRUE(kit::ui::presentViewController(&screen, std::move(sheet), {kit::ui::ModalPresentationStyle::FormSheet},
                                               false));
    clock.advance(0.5);
    EXPECT_EQ(frontAtMiddle(), import.get()) << "over the sheet";

    auto content = std::make_unique<kit::ui::ViewController>();
    kit::ui::PopoverController popover(std::move(content));
    popover.setPopoverContentSize(QSizeF(300, 300));
    popover.presentPopoverFromRect(QRectF(middle, QSizeF(1, 1)), area, kit::ui::PopoverArrowDirection::Any, false);
    EXPECT_EQ(frontAtMiddle(), import.get()) << "over the popover";

    auto* alert = new kit::ui::AlertView("Cannot Import PDF", "The file is damaged.", "OK", {});
    alert->show();
    auto sheet2 = std::make_unique<kit::ui::ViewController>();
    popover.dismissPopoverAnimated(false);
    kit::ui::dismissViewController(&screen, false);
    clock.advance(0.5);
    ASSERT_TRUE(kit::ui::presentViewController(&screen, std::move(sheet2), {kit::ui::ModalPresentationStyle::FormSheet},
                                               false));
    QWidget* top = area->childAt(middle);
    EXPECT_TRUE(top == alert || alert->isAncestorOf(top)) << "the alert above the overlay";
    alert->dismissWithClickedButtonIndex(0, false);
    kit::ui::dismissViewController(&screen, false);
    import.remove(false);
    clock.advance(0.5);
    window.setRootViewController(nullptr);
}

// An overlay with a Cancel is in front for the keys too, also over a popover that came up after
// it: Escape cancels the work (once) as the button does, Return does not, nothing typed reaches
// what lies under it, and when the work takes it away the keys are back where they were.
TEST_F(Alerts, EscapeCancelsTheWorkWhoseOverlayIsInFront)
{
    // A screen, and a popover's content, each with a field to hold the keys.
    class WithField : public kit::ui::ViewController {
    public:
        QLineEdit* field = nullptr;

    protected:
        void loadView() override
        {
            auto* root = new kit::ui::View(QRectF(0, 0, 300, 300));
            field = new QLineEdit(root);
            kit::ui::setFrame(field, QRectF(10, 10, 200, 30));
            setView(root);
        }
    };
    WithField screen;
    window.setRootViewController(&screen);
    QApplication::setActiveWindow(&window);
    QWidget* area = window.screenView();

    for (const bool popoverAfter : {false, true}) {
        SCOPED_TRACE(popoverAfter ? "over a popover that came after it" : "over the screen");
        screen.field->clear();
        screen.field->setFocus();
        int cancelled = 0;
        kit::ui::OwnedActivityOverlay import;
        import.show(area, "Importing PDF", kit::ui::ActivityOverlay::Kind::Bezel);
        import->setCancelHandler([&] { ++cancelled; });

        std::unique_ptr<kit::ui::PopoverController> popover;
        QLineEdit* under = screen.field;
        if (popoverAfter) {
            auto content = std::make_unique<WithField>();
            WithField* shown = content.get();
            popover = std::make_unique<kit::ui::PopoverController>(std::move(content));
            popover->setPopoverContentSize(QSizeF(300, 300));
            popover->presentPopoverFromRect(QRectF(400, 400, 1, 1), area, kit::ui::PopoverArrowDirection::Any, false);
            under = shown->field;
        }

        QTest::keyClicks(under, "x");
        EXPECT_EQ(under->text(), "") << "nothing reaches what lies under the overlay";
        QTest::keyClick(under, Qt::Key_Return);
        EXPECT_EQ(cancelled, 0) << "Return is no Cancel";
        QTest::keyClick(under, Qt::Key_Escape);
        EXPECT_EQ(cancelled, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(cancelled, 1) << "once";
        if (popover)
            EXPECT_TRUE(popover->isPopoverVisible()) << "Escape went to the work, not to the popover";

        import.remove(false);
        clock.advance(0.5);
        EXPECT_EQ(QApplication::focusWidget(), under) << "the keys are back";
        if (popover)
            popover->dismissPopoverAnimated(false);
        clock.advance(0.5);
    }
    window.setRootViewController(nullptr);
}

} // namespace
