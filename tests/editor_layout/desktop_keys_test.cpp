// The keyboard in the real application: the shortcuts of the editor and the library, each doing
// what its control does and nothing while something covers its screen; Escape and Return in the
// popovers and sheets they open, the keys coming back where they were.

#include "tests/editor_layout/desktop_app.h"

#include "editor/page_text/page_text_view_sub.h"
#include "editor/tools/ak_segmented_control_sub.h"
#include "editor/tools/tool_modes.h"
#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/services/printing.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/shortcuts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using DesktopKeys = test_support::DesktopApp;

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

} // namespace
