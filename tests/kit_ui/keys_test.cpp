// The keyboard in what is laid over the screens: popovers, sheets and alerts take the keys into
// their first field, Tab goes through the fields, Escape closes or cancels, Return presses the
// default button but never a destructive one, and the keys come back where they were. The
// front-most of them (an alert above all) takes every key typed in the window, and a hold keeps the
// keys from the screens.

#include "kit/ui/alert_view.h"
#include "kit/ui/button.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"

#include "ui_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <memory>

namespace {

using namespace kit::ui;

// A form of two fields with a Cancel and an OK button, counting the presses.
class Form : public ViewController {
public:
    int ok = 0;
    int cancel = 0;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;

protected:
    void loadView() override
    {
        auto* root = new View(QRectF(0, 0, 300, 200));
        setView(root);
        auto* cancelButton = new Button(root);
        setFrame(cancelButton, QRectF(10, 150, 80, 30));
        cancelButton->setAction([this] { ++cancel; });
        markCancelButton(cancelButton);
        first = new QLineEdit(root);
        setFrame(first, QRectF(10, 10, 200, 30));
        second = new QLineEdit(root);
        setFrame(second, QRectF(10, 50, 200, 30));
        auto* okButton = new Button(root);
        setFrame(okButton, QRectF(200, 150, 80, 30));
        okButton->setAction([this] { ++ok; });
        markDefaultButton(okButton);
    }
};

// The screen below, with a field that has the keys before anything opens.
class Below : public ViewController {
public:
    QLineEdit* field = nullptr;

protected:
    void loadView() override
    {
        auto* root = new View(QRectF(0, 0, 768, 1004));
        setView(root);
        field = new QLineEdit(root);
        setFrame(field, QRectF(10, 100, 200, 30));
    }
};

class Keys : public test::VirtualClockTest {
protected:
    Keys()
    {
        below = std::make_unique<Below>();
        window.setRootViewController(below.get());
        window.makeKeyAndVisible();
        QApplication::setActiveWindow(&window);
        below->field->setFocus();
    }
    ~Keys() override
    {
        window.setRootViewController(nullptr);
        below.reset();
    }
    void wait(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
    static void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

    Window window;
    std::unique_ptr<Below> below;
};

TEST_F(Keys, PopoversAndSheetsTakeTheKeysIntoTheirFirstFieldAndGiveThemBack)
{
    ASSERT_EQ(QApplication::focusWidget(), below->field);
    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "sheet" : "popover");
        auto owned = std::make_unique<Form>();
        Form* form = owned.get();
        std::unique_ptr<PopoverController> popover;
        if (sheet) {
            ASSERT_TRUE(presentViewController(below.get(), std::move(owned), {ModalPresentationStyle::FormSheet}, false));
        } else {
            popover = std::make_unique<PopoverController>(std::move(owned));
            popover->presentPopoverFromRect(QRectF(0, 0, 20, 20), below->field, PopoverArrowDirection::Any, false);
        }
        wait(0.5);
        EXPECT_EQ(QApplication::focusWidget(), form->first);
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->second) << "Tab goes to the next field";
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->first) << "and round, never to the screen behind";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), form->second) << "Shift+Tab goes round the other way";
        press(Qt::Key_Return);
        EXPECT_EQ(form->ok, 1) << "Return presses the default button";
        EXPECT_EQ(form->cancel, 0);

        // Escape presses the cancel button when there is one; without it, it closes.
        press(Qt::Key_Escape);
        EXPECT_EQ(form->cancel, 1);
        if (sheet)
            dismissViewController(below.get(), false);
        else
            popover->dismissPopoverAnimated(false);
        wait(0.5);
        EXPECT_EQ(QApplication::focusWidget(), below->field) << "the keys are back where they were";
    }
}

TEST_F(Keys, EscapeClosesAPopoverWithoutACancelButton)
{
    auto content = std::make_unique<Form>();
    PopoverController popover(std::move(content));
    bool dismissed = false;
    QObject::connect(&popover, &PopoverController::didDismiss, [&] { dismissed = true; });
    popover.presentPopoverFromRect(QRectF(0, 0, 20, 20), below->field, PopoverArrowDirection::Any, false);
    for (auto* b : popover.contentViewController()->view()->findChildren<Button*>())
        b->setProperty("kit_cancel_button", false);
    press(Qt::Key_Escape);
    EXPECT_FALSE(popover.isPopoverVisible());
    EXPECT_TRUE(dismissed);
    wait(0.5);
    EXPECT_EQ(QApplication::focusWidget(), below->field);
}

// The front-most layer takes every key typed in its window: keys sent to a field behind an open
// popover land in the popover's first field; with an alert over the popover, the alert answers
// them; as it goes, the keys are back where they were in the popover.
TEST_F(Keys, TheFrontMostLayerTakesTheKeysTypedBehindIt)
{
    PopoverController popover(std::make_unique<Form>());
    popover.presentPopoverFromRect(QRectF(0, 0, 20, 20), below->field, PopoverArrowDirection::Any, false);
    auto* form = static_cast<Form*>(popover.contentViewController());
    QTest::keyClicks(below->field, "ab");
    EXPECT_EQ(below->field->text(), "");
    EXPECT_EQ(form->first->text(), "ab");

    form->second->setFocus();
    int answer = -1;
    auto* alert = new AlertView("Sure?", "", "No", {"Yes"}, [&](int i) { answer = i; });
    alert->show();
    QTest::keyClick(form->second, Qt::Key_Escape);
    EXPECT_EQ(answer, 0) << "the alert answers Escape typed into the popover under it";
    EXPECT_EQ(form->cancel, 0);
    EXPECT_TRUE(popover.isPopoverVisible());
    wait(0.5);
    EXPECT_EQ(QApplication::focusWidget(), form->second);
    press(Qt::Key_Return);
    EXPECT_EQ(form->ok, 1) << "then Return is the popover's";
    popover.dismissPopoverAnimated(false);
    wait(0.5);
    EXPECT_EQ(QApplication::focusWidget(), below->field);
}

// A hold (a lock on its way) keeps every key from the screens, shortcuts too, until something opens
// over it; when it ends, the keys are back where they were.
TEST_F(Keys, AHoldKeepsTheKeysFromTheScreensUntilSomethingOpensOverIt)
{
    int shortcuts = 0;
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    QTest::keyClick(below->field, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(shortcuts, 1);

    auto hold = std::make_unique<KeyHold>(window.screenView());
    QTest::keyClicks(below->field, "ab");
    QTest::keyClick(below->field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(below->field->text(), "");
    EXPECT_EQ(shortcuts, 1);

    ASSERT_TRUE(presentViewController(below.get(), std::make_unique<Form>(), {ModalPresentationStyle::FormSheet}, false));
    auto* form = static_cast<Form*>(presentedViewController(below.get()));
    wait(0.5);
    QTest::keyClicks(below->field, "cd");
    EXPECT_EQ(form->first->text(), "cd") << "a sheet opened over the hold has the keys";
    dismissViewController(below.get(), false);
    wait(0.5);
    QTest::keyClicks(below->field, "ef");
    EXPECT_EQ(below->field->text(), "") << "held again once the sheet is gone";

    hold.reset();
    EXPECT_EQ(QApplication::focusWidget(), below->field);
    QTest::keyClicks(below->field, "gh");
    EXPECT_EQ(below->field->text(), "gh");
}

TEST_F(Keys, AlertsAnswerEscapeAndReturnNeverDeleteAndLieAbovePopovers)
{
    struct Case {
        int key;
        bool destructive;
        int answered; // the button index the handler gets
    } cases[] = {
        {Qt::Key_Return, false, 1},
        {Qt::Key_Return, true, 0},
        {Qt::Key_Escape, false, 0},
        {Qt::Key_Escape, true, 0},
    };
    for (const Case& c : cases) {
        int answer = -1;
        auto* alert = new AlertView("Delete?", "", "No", {"Yes"}, [&](int i) { answer = i; });
        if (c.destructive)
            alert->setDestructiveButtonIndex(1);
        alert->show();
        // A popover that opens after the alert (the alert is its first-use tip) stays below it.
        PopoverController popover(std::make_unique<Form>());
        popover.presentPopoverFromRect(QRectF(0, 0, 20, 20), below->field, PopoverArrowDirection::Any, false);
        QWidget* area = window.screenView();
        const QPoint middle = area->rect().center();
        QWidget* top = area->childAt(middle);
        EXPECT_TRUE(top == alert || alert->isAncestorOf(top) || (top && top->isAncestorOf(alert)))
            << "the alert lies above the popover";
        press(c.key);
        EXPECT_EQ(answer, c.answered) << c.key << " destructive " << c.destructive;
        popover.dismissPopoverAnimated(false);
        wait(0.5);
    }
}

} // namespace
