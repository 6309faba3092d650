// The keyboard in the real application: the shortcuts of the editor and the library, each doing
// what its control does and nothing while something covers its screen; Escape and Return in the
// popovers and sheets they open, the keys coming back where they were; the front-most alert,
// popover or sheet taking every key, also over the lock and while the lock is on its way; typing
// going on in the page a turn brings.

#include "tests/editor_layout/desktop_app.h"

#include "editor/images/page_images.h"
#include "editor/images/photo_file.h"
#include "editor/layout/layout_table.h"
#include "editor/page_text/page_text_view_sub.h"
#include "editor/pages/page_management.h"
#include "editor/tools/ak_segmented_control_sub.h"
#include "editor/tools/tool_modes.h"
#include "editor/typing/typing_controls.h"
#include "editor/typing/typing_rules.h"
#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/foundation/credentials.h"
#include "kit/services/printing.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/shortcuts.h"
#include "shell/library/load_schedule.h"
#include "shell/lock/locked.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

class DesktopKeys : public test_support::DesktopApp {
protected:
    // Typed on the desk, through the window, one key after another.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(window()->windowHandle(), c.toLatin1());
        wait(1.0); // the text's change poll
    }
    void clickAt(QWidget* view, QPointF point)
    {
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, inWindow(view, point).toPoint());
        wait(0.5);
    }
    static QString shownText(editor::indPadViewCont* screen)
    {
        return screen->pageTextView()->text().value_or(QString());
    }
    int rows(const QString& entity) { return int(running->app.store().count(entity)); }
    kit::ui::ViewController* presented() const
    {
        return kit::ui::presentedViewController(running->app.navigationController());
    }
};

TEST_F(DesktopKeys, TheEditorsShortcutsActLikeTheirControlsUnlessSomethingCoversThePage)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    kit::ui::ScrollView* scroll = screen->padScroll();
    auto page = [] { return editor::editorState().currentPage; };
    auto zoom = [scroll] { return scroll->zoomScale(); };
    auto inked = [screen] {
        const QImage ink = screen->drawView()->snapshot();
        return ink.pixelColor(int(350 * ink.width() / 768.0), int(400 * ink.height() / 960.0)).alpha() > 0;
    };

    // Two strokes: the second is the one to undo.
    strokeInWindow(windowPointOfPage(scroll, QPointF(300, 300)), windowPointOfPage(scroll, QPointF(400, 300)));
    wait(1.0); // the canvas keeps its undo copy a moment after each stroke
    strokeInWindow(windowPointOfPage(scroll, QPointF(300, 400)), windowPointOfPage(scroll, QPointF(400, 400)));
    wait(1.0);
    ASSERT_TRUE(inked());

    struct Step {
        QKeySequence keys;
        std::function<bool()> done;
        const char* what;
    } steps[] = {
        {QKeySequence::Undo, [&] { return !inked(); }, "Ctrl+Z takes the stroke back"},
        {QKeySequence(Qt::Key_PageDown), [&] { return page() == 2; }, "Page Down turns forward"},
        {QKeySequence(Qt::Key_PageUp), [&] { return page() == 1; }, "Page Up turns back"},
        {QKeySequence::ZoomIn, [&] { return zoom() > 1.0; }, "Ctrl+plus zooms in"},
        {QKeySequence::ZoomOut, [&] { return zoom() < 1.5; }, "Ctrl+minus zooms out"},
        {QKeySequence(Qt::CTRL | Qt::Key_0), [&] { return zoom() == 1.0; }, "Ctrl+0 goes back to 1"},
    };
    for (const Step& step : steps) {
        if (step.keys == QKeySequence(Qt::CTRL | Qt::Key_0) || step.keys == QKeySequence::ZoomOut)
            scroll->setZoomScale(1.5);
        press(step.keys);
        EXPECT_TRUE(step.done()) << step.what;
    }
    EXPECT_TRUE(kit::ui::shortcutText(screen->rightButton()).contains("PgDown"))
        << "the turn button's tooltip names its key";

    // Covered by an alert, the page turns no more.
    auto* alert = new kit::ui::AlertView("Covered", "", "OK", {});
    alert->show();
    press(QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(page(), 1);
    alert->clickButton(0);
    wait(0.5);
    press(QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(page(), 2);
}

// The tooltip the pointer resting on a point of a control brings up.
QString tooltipAt(QWidget* control, QPoint point)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, control->mapToGlobal(point));
    QApplication::sendEvent(control, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(DesktopKeys, CtrlPPrintsTheShownPageAsThePanelsPrintDoesAndSegmentsNameTheirKeys)
{
    struct Printer : kit::services::PrintController {
        bool isPrintingAvailable() const override { return true; }
        void printPdf(const QString& path, const QString&, QWidget*, const QRectF&, Done) override
        {
            printed.push_back(path);
        }
        QStringList printed;
    } printer;
    struct MainLoopRendering {
        MainLoopRendering() { exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::MainLoop); }
        ~MainLoopRendering() { exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::Worker); }
    } rendering;

    launchApp();
    library::hooks().makePageEditor = [&printer] {
        editor::PageEditorServices services = editor::PageEditorServices::fromApplication();
        services.makeShareServices = [&printer] {
            editor::ShareServices d = editor::ShareServices::fromApplication();
            return editor::ShareServices{d.mail, printer, d.opener, d.box, d.credentials, d.defaults, d.makeDropbox,
                                         d.makeGoogleDocs, d.canSendTweet, d.makeTweetSheet, d.mailFolder};
        };
        return std::make_unique<editor::indPadViewCont>(std::move(services));
    };
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);

    // Covered by an alert, or with the share panel itself up, the keys print nothing.
    auto* alert = new kit::ui::AlertView("Covered", "", "OK", {});
    alert->show();
    press(QKeySequence::Print);
    EXPECT_TRUE(printer.printed.isEmpty());
    alert->clickButton(0);
    wait(0.5);
    screen->share().sendEmailDismissKB();
    wait(0.5);
    ASSERT_NE(screen->share().panel(), nullptr);
    press(QKeySequence::Print);
    EXPECT_TRUE(printer.printed.isEmpty());
    press(QKeySequence(Qt::Key_Escape));
    ASSERT_FALSE(kit::ui::isCovered(screen->view()));

    // Uncovered: the page shown is rendered and handed to the printer.
    press(QKeySequence(Qt::Key_PageDown));
    ASSERT_EQ(editor::editorState().currentPage, 2);
    press(QKeySequence::Print);
    wait(2.0);
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(printer.printed.front()));
    EXPECT_EQ(screen->share().range().lower, 2);
    EXPECT_EQ(screen->share().range().upper, 2);

    // The tooltips name the keys: the share button's, and the undo segment's among the bar's pictures.
    const QString print = QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText);
    const QString undo = QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText);
    EXPECT_TRUE(kit::ui::shortcutText(screen->navigationItem()->rightBarButtonItems().value(0)).contains(print));
    editor::AKSegmentedControlSub* actions = nullptr;
    for (auto* bar : screen->navigationItem()->titleView()->findChildren<editor::AKSegmentedControlSub*>())
        if (bar->numberOfSegments() > editor::kUndoSegment)
            actions = bar;
    ASSERT_NE(actions, nullptr);
    QPoint undoPoint(-1, -1), firstPoint(-1, -1);
    for (int x = 0; x < actions->width(); ++x) {
        const int segment = actions->segmentAt(QPointF(x, actions->height() / 2.0));
        if (segment == editor::kUndoSegment && undoPoint.x() < 0)
            undoPoint = QPoint(x + 2, actions->height() / 2);
        if (segment == 0 && firstPoint.x() < 0)
            firstPoint = QPoint(x + 2, actions->height() / 2);
    }
    const QString undoTip = tooltipAt(actions, undoPoint);
    EXPECT_TRUE(undoTip.contains(undo)) << undoTip.toStdString();
    EXPECT_FALSE(tooltipAt(actions, firstPoint).contains(undo)) << "only the undo segment names Ctrl+Z";
}

TEST_F(DesktopKeys, TheLibrarysShortcutsOpenTheirScreensAndEscapeClosesThemWithTheKeysBack)
{
    RootViewController* library = launchApp();
    ASSERT_NE(library, nullptr);
    kit::ui::ViewController* sheetHost = library->navigationController();

    // Ctrl+N: the new notebook popover, its name field holding the keys.
    press(QKeySequence::New);
    ASSERT_TRUE(library->popoverController() && library->popoverController()->isPopoverVisible());
    auto* field = qobject_cast<QLineEdit*>(kit::ui::keyFocusWidget());
    ASSERT_NE(field, nullptr) << "the first field has the keys";
    EXPECT_TRUE(library->popoverController()->contentViewController()->view()->isAncestorOf(field));
    // While it is open, the library's other shortcuts do nothing.
    press(QKeySequence(Qt::Key_F1));
    EXPECT_EQ(kit::ui::presentedViewController(sheetHost), nullptr);
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(library->popoverController()->isPopoverVisible()) << "Escape closes the popover";

    // F1: the help sheet; Escape closes it.
    press(QKeySequence(Qt::Key_F1));
    ASSERT_NE(kit::ui::presentedViewController(sheetHost), nullptr) << "F1 opens the help";
    press(QKeySequence(Qt::Key_Escape));
    wait(1.0);
    EXPECT_EQ(kit::ui::presentedViewController(sheetHost), nullptr) << "Escape closes the sheet";
}

// Turning the page with the text tool carries the typing on to the new page: the keys reach its
// text (the caret shown there is a real one) and the word count is that page's own. Choosing the pen
// puts the key row and the count away, at every window scale.
TEST_F(DesktopKeys, AfterAPageTurnTypingGoesOnInTheNewPagesTextWithItsOwnCount)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    screen->setStateText();
    wait(0.5);
    clickAt(screen->pageTextView()->viewport(), QPointF(100, 15));
    type("one two three four");
    ASSERT_EQ(shownText(screen), "one two three four");
    editor::TypingControls* typing = screen->typingControls();
    EXPECT_EQ(typing->wordCount()->text(), editor::wordCountLabel(4));

    press(QKeySequence(Qt::Key_PageDown));
    ASSERT_EQ(editor::editorState().currentPage, 2);
    EXPECT_EQ(typing->wordCount()->text(), editor::wordCountLabel(0)) << "the blank page's count";
    type("xyz");
    EXPECT_EQ(shownText(screen), "xyz") << "typed keys reach the new page's text";
    EXPECT_EQ(typing->wordCount()->text(), editor::wordCountLabel(1));
    EXPECT_EQ(kit::ui::alpha(typing->kbHolder()), 1);

    press(QKeySequence(Qt::Key_PageUp));
    EXPECT_EQ(typing->wordCount()->text(), editor::wordCountLabel(4));
    screen->setStateDraw();
    wait(1.0);
    EXPECT_EQ(kit::ui::alpha(typing->kbHolder()), 0) << "no key row with the pen";
    EXPECT_EQ(kit::ui::alpha(typing->wordCountBox()), 0) << "no word count with the pen";
}

// The key row goes along the bottom of the view as it is turned, never over the page-turn arrows,
// and does not stay behind when the window turns back.
TEST_F(DesktopKeys, TheKeyRowFollowsTheWindowWhenItTurnsAndLeavesTheTurnArrowsFree)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    screen->setStateText();
    editor::TypingControls* typing = screen->typingControls();
    const QSize portrait = window()->size();
    for (const QSize size : {QSize(900, 700), portrait}) {
        window()->resize(size);
        QCoreApplication::processEvents();
        wait(1.0);
        const bool landscape = size.width() > size.height();
        EXPECT_EQ(kit::ui::alpha(typing->kbHolder()), 0) << "turning ended the typing";
        clickAt(screen->pageTextView()->viewport(), QPointF(100, 15));
        wait(1.0);
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        EXPECT_EQ(kit::ui::alpha(typing->kbHolder()), 1);
        EXPECT_EQ(kit::ui::frame(typing->kbHolder()), editor::keyRowFrame(landscape));
        EXPECT_LE(kit::ui::frame(screen->rightButton()).bottom(), kit::ui::frame(typing->kbHolder()).top());
    }
}

// A page inserted from the strip: the strip closes and the zoom button it had taken away is back.
TEST_F(DesktopKeys, InsertingAPageFromTheStripBringsTheZoomButtonBack)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    QWidget* zoom = static_cast<editor::ImagesHost&>(*screen).control(editor::Control::zoomEnableDisable);
    ASSERT_NE(zoom, nullptr);
    const double start = kit::ui::frame(screen->padScroll()).x();
    for (double x : {start + 20, start + 80, start + 160})
        screen->pages().moveNotebook(x);
    screen->pages().finishMovingNotebook();
    wait(0.5);
    ASSERT_TRUE(screen->pages().isStripOpen());
    ASSERT_EQ(kit::ui::alpha(zoom), 0);
    screen->pages().insertPage();
    wait(1.5);
    EXPECT_EQ(editor::editorState().currentPage, 2);
    EXPECT_EQ(kit::ui::alpha(zoom), 1);
}

// Return presses the default button of each popover and sheet; Escape cancels. Placing a photo,
// Return places it and Escape throws it away.
TEST_F(DesktopKeys, ReturnConfirmsEachPopoverAndSheetAndEscapeCancels)
{
    RootViewController* library = launchApp();
    ASSERT_NE(library, nullptr);
    namespace entity = shell::store::entity;

    // The welcome screen's Continue.
    ASSERT_TRUE(kit::ui::presentViewController(
        running->app.navigationController(), library::hooks().makeFirstUseScreen(library::FirstUseScreen::FirstStart),
        {kit::ui::ModalPresentationStyle::FormSheet, kit::ui::ModalTransitionStyle::CoverVertical}, false));
    wait(0.5);
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(presented(), nullptr) << "Return is Continue";

    // New notebook: the proposed title is replaced by what is typed; Return creates.
    press(QKeySequence::New);
    type("Alpha");
    press(QKeySequence(Qt::Key_Return));
    const auto alpha = running->app.store().fetchFirst(entity::Pad, kit::store::Predicate("(Title == %@)", {QStringLiteral("Alpha")}));
    ASSERT_TRUE(alpha) << "Return creates the notebook";
    const QString padId = alpha.text(shell::store::pad::PadID);

    // Edit notebook: the name comes selected, so what is typed replaces it; Return saves.
    library->editnotebook(padId);
    wait(0.5);
    type("Beta");
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(running->app.store().fetchFirst(entity::Pad, kit::store::Predicate("(PadID == %@)", {padId})).text(shell::store::pad::Title),
              "Beta");

    editor::indPadViewCont* screen = openNotebook(running->app, padId);
    ASSERT_NE(screen, nullptr);
    // The bookmark popover: Return adds the bookmark under its proposed name.
    screen->tools().bookmarkPopup();
    wait(0.5);
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(rows(entity::Bookmark), 1);
    EXPECT_FALSE(screen->popoverController()->isPopoverVisible());

    // The task list: its first-use tip answers Return; the task sheet saves with Return, and
    // Escape then closes the list.
    screen->tools().showTasks();
    wait(0.5);
    press(QKeySequence(Qt::Key_Return));
    ASSERT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
    ASSERT_TRUE(screen->popoverController()->isPopoverVisible());
    QWidget* list = screen->popoverController()->contentViewController()->view();
    auto* addTask = list->findChild<QAbstractButton*>(QStringLiteral("AddTask"));
    ASSERT_NE(addTask, nullptr);
    addTask->click();
    wait(1.0);
    type("Milk");
    press(QKeySequence(Qt::Key_Return));
    wait(1.0);
    EXPECT_EQ(rows(entity::Tasks), 1) << "Return saves the task";
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(screen->popoverController()->isPopoverVisible());

    // A photo being placed.
    QImage photo(120, 90, QImage::Format_RGB32);
    photo.fill(Qt::red);
    for (const auto& [key, placed] : {std::pair{Qt::Key_Escape, 0}, std::pair{Qt::Key_Return, 1}}) {
        screen->images().imagePickerControllerDidFinishPickingMediaWithInfo(editor::PickedPhoto{photo});
        wait(0.5);
        ASSERT_TRUE(editor::editorState().imagePlacing);
        press(QKeySequence(key));
        EXPECT_FALSE(editor::editorState().imagePlacing);
        EXPECT_EQ(rows(entity::Image), placed) << QKeySequence(key).toString().toStdString();
    }
}

// An alert over a popover takes the keys: Return and Escape answer the alert and leave the popover
// open; Escape then closes the popover.
TEST_F(DesktopKeys, AnAlertOverAPopoverTakesReturnAndEscape)
{
    RootViewController* library = launchApp();
    ASSERT_NE(library, nullptr);
    auto taskList = [library]() -> kit::ui::PopoverController* {
        for (auto* popover : library->findChildren<kit::ui::PopoverController*>())
            if (popover->isPopoverVisible())
                return popover;
        return nullptr;
    };
    library->showTask(); // the first time, with its tip over the list
    wait(0.5);
    ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u);
    ASSERT_NE(taskList(), nullptr);
    press(QKeySequence(Qt::Key_Return));
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty()) << "Return answers the tip";
    ASSERT_NE(taskList(), nullptr);

    int answer = -1;
    auto* alert = new kit::ui::AlertView("Over the list", "", "Cancel", {"OK"}, [&](int i) { answer = i; });
    alert->show();
    wait(0.5);
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(answer, 0) << "Escape answers the alert";
    EXPECT_NE(taskList(), nullptr) << "and leaves the list open";
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(taskList(), nullptr) << "then Escape closes the list";
}

// The lock, in a window drawn scaled: no key reaches the page under its cover, not while the lock
// screen is presented afresh on coming back either; an alert over the lock screen answers Return
// itself (no second check, no second alert); the right password gives the keys back to the page.
TEST_F(DesktopKeys, TheLockKeepsEveryKeyFromThePageAndAnAlertOverItTakesItsOwn)
{
    kit::MemoryCredentialStore secrets;
    kit::setCredentialStore(&secrets);
    struct Reset {
        ~Reset() { kit::setCredentialStore(nullptr); }
    } reset;
    secrets.write(QStringLiteral("LockedPassword"), QStringLiteral("abcd"), {});
    secrets.write(QStringLiteral("RecoveryEmail"), QStringLiteral("me@example.com"), {});

    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    if (window()->screenScale() == 1.0) {
        window()->resize(window()->size() * 0.8);
        QCoreApplication::processEvents();
    }
    ASSERT_LT(window()->screenScale(), 1.0);
    screen->setStateText();
    clickAt(screen->pageTextView()->viewport(), QPointF(100, 15));
    type("ab");
    ASSERT_EQ(shownText(screen), "ab");
    kit::UserDefaults::standard().setInteger(QStringLiteral("Locked"), 1);

    auto lockScreen = [this] { return qobject_cast<lock::Locked*>(presented()); };
    kit::postNotification(QStringLiteral("didEnterBackground"));
    wait(2.0);
    ASSERT_NE(lockScreen(), nullptr);
    // Back from the background: the lock screen is presented afresh; in between nothing typed or
    // pressed reaches the page.
    kit::postNotification(QStringLiteral("didBecomeActive"));
    ASSERT_EQ(lockScreen(), nullptr);
    for (const QChar c : QStringLiteral("zz"))
        QTest::keyClick(window()->windowHandle(), c.toLatin1());
    QTest::keyClick(window()->windowHandle(), Qt::Key_PageDown);
    wait(2.0);
    EXPECT_EQ(shownText(screen), "ab");
    EXPECT_EQ(editor::editorState().currentPage, 1);
    lock::Locked* locked = lockScreen();
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->password()->text(), "") << "nothing typed in between waits in the password either";

    type("abce");
    press(QKeySequence(Qt::Key_Return));
    ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u) << "the wrong password is told";
    press(QKeySequence(Qt::Key_Return));
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty()) << "Return answers the alert, no second check";
    EXPECT_EQ(lockScreen(), locked);

    // The wrong password stays, selected, so the next try replaces it.
    EXPECT_EQ(locked->password()->selectedText(), "abce");
    type("abcd");
    press(QKeySequence(Qt::Key_Return));
    wait(1.0);
    EXPECT_EQ(lockScreen(), nullptr) << "the right password opens the lock";
    type("c");
    EXPECT_EQ(shownText(screen), "abc") << "the keys are the page's again";
}

} // namespace
