// The whole road of a page, in the real application offscreen: a notebook is made in the library,
// opened, drawn on and typed into with mouse and key events, turned, left and opened again; then
// the application quits and the store file holds the pages. Along the way: lists typed above the
// key row, pages deleted, inserted and jumped to, a photo placed from a picture file, and the pen
// chosen in the pen and font picker.

#include "app/features.h"
#include "editor/audio/audio_notes.h"
#include "editor/audio/audio_rules.h"
#include "editor/images/draggable_image.h"
#include "editor/images/page_images.h"
#include "editor/images/photo_choice_view_controller.h"
#include "editor/page_editor/ind_pad_view_cont.h"
#include "editor/page_editor/pass_through_view.h"
#include "editor/page_text/page_text_view_sub.h"
#include "editor/pages/clear_page_view_controller.h"
#include "editor/pages/page_management.h"
#include "editor/share/share_controller.h"
#include "editor/share/share_panel.h"
#include "editor/typing/typing_controls.h"
#include "tests/editor_page_editor/real_editor.h"
#include "tests/kit_graphics/test_pdfs.h"

#include "ink/draw_view/draw_view.h"
#include "kit/audio/audio_session.h"
#include "ink/pen_picker/color_picker_view_controller.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/popover.h"
#include "kit/ui/scroll_view.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/store/store.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/application.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/modal.h"
#include "kit/ui/navigation_bar.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"
#include "shell/store/model.h"
#include "shell/widgets/custom_alert_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace realeditor;

TEST_F(RealEditor, APageDrawnOnAndTypedIntoIsThereWhenTheNotebookOpensAgainAndAfterQuitting)
{
    std::filesystem::path storeFile;
    {
        auto running = launch();
        TessaronAppDelegate& app = running->app;
        storeFile = app.store().path();
        const QString padId = newNotebook(app, QStringLiteral("Physics"));
        ASSERT_FALSE(padId.isEmpty());

        auto* screen = openNotebook(app, padId);
        ASSERT_NE(screen, nullptr);

        // A stroke with the pen.
        chooseTool(*screen, 1);
        ink::DrawView* canvas = screen->drawView();
        ASSERT_TRUE(canvas->isUserInteractionEnabled());
        drawStroke(canvas);
        ASSERT_TRUE(hasInkAlongTheStroke(canvas->snapshot()));

        // A word with the text tool.
        chooseTool(*screen, 2);
        PageTextViewSub* text = screen->pageTextView();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
        QTest::keyClicks(text, QStringLiteral("Momentum"));
        ASSERT_TRUE(text->text().value_or(QString()).contains(QStringLiteral("Momentum")));

        // Back to the library, and in again.
        ASSERT_TRUE(app.navigationController()->navigationBar()->tapBack());
        wait(2.5); // past the library's open guard
        EXPECT_TRUE(app.currentPadTitle.isEmpty());

        screen = openNotebook(app, padId);
        ASSERT_NE(screen, nullptr);
        wait(0.5);
        EXPECT_TRUE(hasInkAlongTheStroke(screen->drawView()->snapshot()));
        EXPECT_TRUE(screen->pageTextView()->text().value_or(QString()).contains(QStringLiteral("Momentum")));

        running->application.terminate();
        EXPECT_FALSE(app.store().isOpen());
    }

    // The file, read by a store of its own after the application has gone.
    kit::store::Store reader;
    ASSERT_TRUE(reader.open(storeFile, shell::store::model()).ok());
    const auto stored = reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {1}));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(hasInkAlongTheStroke(stored.image(page::drawdata)));
    EXPECT_EQ(stored.image(page::thumbdrawdata).size(), QSize(64, 80));
    EXPECT_TRUE(stored.text(page::text).contains(QStringLiteral("Momentum")));
    EXPECT_EQ(reader.count(entity::Page), 1);
}

// Killed a few seconds after the user stopped drawing and typing: the next start, a store opened
// afresh on the file while the running one has neither saved nor closed it, finds the strokes and
// the text.
TEST_F(RealEditor, StrokesAndTextLeftForAFewSecondsAreInTheFileWithoutAQuit)
{
    auto running = launch();
    TessaronAppDelegate& app = running->app;
    const QString padId = newNotebook(app, QStringLiteral("Physics"));
    auto* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);
    chooseTool(*screen, 1);
    for (int y : {300, 400, 500})
        drawStroke(screen->drawView(), y);
    chooseTool(*screen, 2);
    typeOnPage(*screen, QStringLiteral("Momentum"));

    struct Kept {
        int inkedRows = 0;
        bool text = false;
    };
    const auto nextStartFinds = [&] {
        app.store().waitForBlockSaves();
        kit::store::Store reader;
        EXPECT_TRUE(reader.open(app.store().path(), shell::store::model()).ok());
        const auto row = reader.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, 1}));
        Kept kept;
        if (row) {
            const QImage ink = row.image(page::drawdata);
            for (int y : {300, 400, 500})
                kept.inkedRows += hasInkAlongRow(ink, y);
            kept.text = row.text(page::text).contains(QStringLiteral("Momentum"));
        }
        return kept;
    };
    wait(1.0);
    Kept kept = nextStartFinds();
    EXPECT_EQ(kept.inkedRows, 0) << "written while the user was still at it";
    EXPECT_FALSE(kept.text);

    wait(editor::PagePersistence::kIdleSaveSeconds);
    kept = nextStartFinds();
    EXPECT_EQ(kept.inkedRows, 3);
    EXPECT_TRUE(kept.text);
    running->application.terminate();
}

TEST_F(RealEditor, InkOnOnePageAndTextOnTheNextStayWithTheirPagesAcrossTurnsAndAfterQuitting)
{
    std::filesystem::path storeFile;
    {
        auto running = launch();
        TessaronAppDelegate& app = running->app;
        storeFile = app.store().path();
        auto* screen = openNotebook(app, newNotebook(app, QStringLiteral("Mechanics")));
        ASSERT_NE(screen, nullptr);

        // Page 1: a stroke with the pen.
        chooseTool(*screen, 1);
        drawStroke(screen->drawView());
        ASSERT_TRUE(hasInkAlongTheStroke(screen->drawView()->snapshot()));

        // Forward with the arrow: page 2 is made, blank, and the pen is still the tool.
        QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
        wait(1.0);
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));
        EXPECT_EQ(screen->padState(), editor::kPenMode);
        EXPECT_FALSE(hasInkAlongTheStroke(screen->drawView()->snapshot()));

        // Page 2: a sentence with the text tool.
        chooseTool(*screen, 2);
        PageTextViewSub* text = screen->pageTextView();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
        QTest::keyClicks(text, QStringLiteral("Momentum is conserved"));

        // Back with the arrow: page 1 shows its ink and none of page 2's text.
        QTest::mouseClick(screen->leftButton(), Qt::LeftButton);
        wait(1.0);
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 1"));
        EXPECT_TRUE(hasInkAlongTheStroke(screen->drawView()->snapshot()));
        EXPECT_FALSE(screen->pageTextView()->text().value_or(QString()).contains(QStringLiteral("Momentum")));

        running->application.terminate();
    }

    kit::store::Store reader;
    ASSERT_TRUE(reader.open(storeFile, shell::store::model()).ok());
    EXPECT_EQ(reader.count(entity::Page), 2);
    const auto first = reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {1}));
    const auto second = reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {2}));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(hasInkAlongTheStroke(first.image(page::drawdata)));
    EXPECT_FALSE(first.text(page::text).contains(QStringLiteral("Momentum")));
    EXPECT_FALSE(hasInkAlongTheStroke(second.image(page::drawdata)));
    EXPECT_TRUE(second.text(page::text).contains(QStringLiteral("Momentum is conserved")));
    EXPECT_EQ(second.text(page::background), first.text(page::background)) << "the notebook's paper";
}

TEST_F(RealEditor, ALineOfAListEndedWithReturnContinuesTheListAboveTheKeyRow)
{
    auto running = launch();
    auto* screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Chemistry")));
    ASSERT_NE(screen, nullptr);
    PageTextViewSub* text = screen->pageTextView();
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
    wait(1.5); // the key row has come up and the session's poll runs

    // The key row lies along the bottom of the editor's view; the page ends above it.
    editor::TypingControls* controls = screen->typingControls();
    ASSERT_NE(controls, nullptr);
    const double viewHeight = screen->view()->height();
    EXPECT_EQ(kit::ui::alpha(controls->kbHolder()), 1.0);
    EXPECT_EQ(kit::ui::frame(controls->kbHolder()).bottom(), viewHeight);
    EXPECT_EQ(kit::ui::frame(screen->padScroll()).height(), viewHeight - 40);
    EXPECT_EQ(kit::ui::alpha(controls->wordCountBox()), 1.0);
    // Nothing lies under it: the word count and the turn arrows stand above it.
    const double keyRowTop = kit::ui::frame(controls->kbHolder()).top();
    EXPECT_LE(kit::ui::frame(controls->wordCountBox()).bottom(), keyRowTop);
    EXPECT_LE(kit::ui::frame(screen->rightButton()).bottom(), keyRowTop);

    QTest::keyClicks(text, QStringLiteral("1. apples"));
    wait(0.5);
    QTest::keyClick(text, Qt::Key_Return);
    wait(0.5);
    EXPECT_EQ(text->text().value_or(QString()), QStringLiteral("1. apples\n2. "));

    QTest::keyClicks(text, QStringLiteral("pears"));
    wait(0.5);
    EXPECT_EQ(controls->wordCount()->text(), QStringLiteral("Words: 4"));

    running->application.terminate();
}

TEST_F(RealEditor, PagesJumpedToFromTheStripDeletedFromTheClearPopoverInsertedFromTheStripAndCleared)
{
    std::filesystem::path storeFile;
    {
        auto running = launch();
        TessaronAppDelegate& app = running->app;
        storeFile = app.store().path();
        auto* screen = openNotebook(app, newNotebook(app, QStringLiteral("Biology")));
        ASSERT_NE(screen, nullptr);
        auto shownText = [&] { return screen->pageTextView()->text().value_or(QString()); };

        // Three pages, a word on each.
        for (const char* word : {"one", "two", "three"}) {
            if (QString::fromLatin1(word) != QLatin1String("one")) {
                QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
                wait(1.0);
            }
            typeOnPage(*screen, QString::fromLatin1(word));
        }
        ASSERT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 3"));

        // The strip slides out from under the page; page 2's thumbnail jumps there.
        openStrip(*screen);
        ASSERT_TRUE(screen->pages().isStripOpen());
        kit::ui::Button* second = screen->pages().thumbnails().thumbnail(2);
        ASSERT_NE(second, nullptr);
        QTest::mouseClick(second, Qt::LeftButton);
        wait(2.0);
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));
        EXPECT_EQ(shownText(), QStringLiteral("two"));
        EXPECT_FALSE(screen->pages().isStripOpen());

        // The clear popover deletes it: the page after it takes its number and shows.
        chooseAction(*screen, 6);
        auto* clear = qobject_cast<editor::ClearPageViewController*>(
            screen->popoverController() ? screen->popoverController()->contentViewController() : nullptr);
        ASSERT_NE(clear, nullptr);
        ASSERT_TRUE(screen->popoverController()->isPopoverVisible());
        QTest::mouseClick(clear->button(editor::ClearPageViewController::DeletePage), Qt::LeftButton);
        wait(1.5);
        EXPECT_FALSE(screen->popoverController()->isPopoverVisible());
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));
        EXPECT_EQ(shownText(), QStringLiteral("three"));

        // The strip, rebuilt after the turn, inserts an empty page after the one shown.
        openStrip(*screen);
        ASSERT_NE(screen->pages().thumbnails().thumbnail(2), nullptr);
        EXPECT_EQ(screen->pages().thumbnails().thumbnail(3), nullptr);
        kit::ui::Button* insert = screen->pages().thumbnails().insertButton();
        ASSERT_NE(insert, nullptr);
        QTest::mouseClick(insert, Qt::LeftButton);
        wait(1.5);
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 3"));
        EXPECT_EQ(shownText(), QString());

        // A drawing on the new page, cleared from the clear popover.
        chooseTool(*screen, 1);
        drawStroke(screen->drawView());
        ASSERT_TRUE(hasInkAlongTheStroke(screen->drawView()->snapshot()));
        chooseAction(*screen, 6);
        clear = qobject_cast<editor::ClearPageViewController*>(screen->popoverController()->contentViewController());
        ASSERT_NE(clear, nullptr);
        QTest::mouseClick(clear->button(editor::ClearPageViewController::ClearDrawing), Qt::LeftButton);
        wait(0.5);
        EXPECT_FALSE(hasInkAlongTheStroke(screen->drawView()->snapshot()));

        running->application.terminate();
    }

    kit::store::Store reader;
    ASSERT_TRUE(reader.open(storeFile, shell::store::model()).ok());
    EXPECT_EQ(reader.count(entity::Page), 3);
    const auto pageText = [&](int n) {
        const auto row = reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {n}));
        return row ? row.text(page::text) : QStringLiteral("(none)");
    };
    EXPECT_TRUE(pageText(1).contains(QStringLiteral("one")));
    EXPECT_TRUE(pageText(2).contains(QStringLiteral("three")));
    EXPECT_TRUE(TessaronAppDelegate::stripTags(pageText(3)).trimmed().isEmpty())
        << pageText(3).toStdString();
    const auto third = reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {3}));
    ASSERT_TRUE(third);
    EXPECT_FALSE(hasInkAlongTheStroke(third.image(page::drawdata)));
}

TEST_F(RealEditor, APhotoChosenFromAPictureFileIsPlacedOnThePageAndKeptWithIt)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    const QString file = pictures.filePath(QStringLiteral("harbour.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    ASSERT_TRUE(picture.save(file, "PNG"));

    std::filesystem::path storeFile;
    {
        auto running = launch();
        TessaronAppDelegate& app = running->app;
        storeFile = app.store().path();
        // The picture chooser answers with the file, as the user choosing it would.
        int choosers = 0;
        library::hooks().makePageEditor = [&] {
            auto services = editor::PageEditorServices::fromApplication();
            services.photos.choosePhotoFile = [&](QWidget*, std::function<void(const QString&)> chosen) {
                ++choosers;
                chosen(file);
            };
            services.photos.isCameraAvailable = [] { return false; };
            return std::make_unique<editor::indPadViewCont>(std::move(services));
        };
        const QString padId = newNotebook(app, QStringLiteral("Geography"));
        auto* screen = openNotebook(app, padId);
        ASSERT_NE(screen, nullptr);

        // The source popover, then the picture file.
        chooseAction(*screen, 2);
        auto* choice = qobject_cast<editor::PhotoChoiceViewController*>(
            screen->popoverController() ? screen->popoverController()->contentViewController() : nullptr);
        ASSERT_NE(choice, nullptr);
        EXPECT_FALSE(choice->cameraButton()->isEnabled());
        QTest::mouseClick(choice->photoLibraryButton(), Qt::LeftButton);
        wait(0.5);
        EXPECT_EQ(choosers, 1);
        ASSERT_TRUE(editor::editorState().imagePlacing);
        ASSERT_NE(screen->images().dragger(), nullptr);
        EXPECT_EQ(kit::ui::frame(screen->images().dragger()), QRectF(128, 200, 400, 300));

        // Insert: the photo joins the page's photos.
        QWidget* insert = static_cast<editor::ImagesHost&>(*screen).control(editor::Control::insertImageBtn);
        ASSERT_NE(insert, nullptr);
        QTest::mouseClick(insert, Qt::LeftButton);
        wait(2.0);
        EXPECT_FALSE(editor::editorState().imagePlacing);

        // Back in the library and in again: the page shows it from its row.
        ASSERT_TRUE(app.navigationController()->navigationBar()->tapBack());
        wait(2.5);
        screen = openNotebook(app, padId);
        ASSERT_NE(screen, nullptr);
        const auto placed = screen->imagesView()->findChildren<editor::DraggableImage*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(placed.size(), 1);
        EXPECT_EQ(kit::ui::frame(placed.front()), QRectF(128, 200, 400, 300));

        running->application.terminate();
    }

    kit::store::Store reader;
    ASSERT_TRUE(reader.open(storeFile, shell::store::model()).ok());
    ASSERT_EQ(reader.count(entity::Image), 1);
    const auto row = reader.fetchFirst(entity::Image);
    EXPECT_EQ(row.integer(image::imagePageNO), 1);
    EXPECT_EQ(QRectF(row.real(image::xPos), row.real(image::yPos), row.real(image::width), row.real(image::height)),
              QRectF(128, 200, 400, 300));
    const QImage stored = row.image(image::image);
    ASSERT_EQ(stored.size(), QSize(400, 300));
    EXPECT_EQ(stored.pixelColor(200, 150).rgb(), QColor(200, 30, 30).rgb());
}

TEST_F(RealEditor, ThePenChosenInThePickerDrawsTheNextStroke)
{
    auto running = launch();
    auto* screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Art")));
    ASSERT_NE(screen, nullptr);
    chooseTool(*screen, 1);

    // The picker opens on its Pen pane and the popover takes that pane's size.
    chooseAction(*screen, 5);
    kit::ui::PopoverController* popover = screen->popoverController();
    ASSERT_NE(popover, nullptr);
    auto* picker = qobject_cast<ink::ColorPickerViewController*>(popover->contentViewController());
    ASSERT_NE(picker, nullptr);
    wait(0.5);
    EXPECT_EQ(popover->popoverContentSize(), QSizeF(280, 580));
    EXPECT_EQ(popover->panelFrame().height(), 580 + 2 * kit::ui::kPopoverBorder + kit::ui::kPopoverArrowLength);

    // The red pen, then the popover closes with a tap beside it; the text style is applied and
    // the picker's hold on it released.
    EXPECT_TRUE(running->app.changingFont);
    QTest::mouseClick(picker->pen(ink::PenPreset::Red), Qt::LeftButton);
    tapOutsidePopover(*screen);
    ASSERT_FALSE(popover->isPopoverVisible());
    EXPECT_FALSE(running->app.changingFont);

    drawStroke(screen->drawView());
    const QImage ink = screen->drawView()->snapshot().convertToFormat(QImage::Format_RGBA8888);
    const double sx = ink.width() / 768.0, sy = ink.height() / 960.0;
    const QColor stroke = ink.pixelColor(int(350 * sx), int(400 * sy));
    EXPECT_GT(stroke.alpha(), 200);
    EXPECT_GT(stroke.red(), 150);
    EXPECT_LT(stroke.green(), 40);
    EXPECT_LT(stroke.blue(), 40);

    running->application.terminate();
}

// The newest alert on screen, or null.
CustomAlertView* shownAlert()
{
    const auto alerts = kit::ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : dynamic_cast<CustomAlertView*>(alerts.back());
}

// The titles of the alerts on screen, which then go.
QStringList dismissAlerts()
{
    QStringList titles;
    for (kit::ui::AlertView* alert : kit::ui::AlertView::visibleAlerts()) {
        titles << alert->title();
        alert->dismissWithClickedButtonIndex(0, false);
    }
    return titles;
}

// A PDF handed over while a notebook is open: the import's overlay, with its progress and Cancel,
// lies over the editor in front, and a notebook made is told there. A file on which the PDF reader
// hangs is cancelled from the editor at once; nothing is kept and the editor stays.
TEST_F(RealEditor, APdfImportedWhileANotebookIsOpenShowsOverTheEditorAndIsCancelledThere)
{
    auto running = launch();
    auto* screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Import")));
    ASSERT_NE(screen, nullptr);
    RootViewController* library = libraryOf(running->app);
    ASSERT_NE(library, nullptr);
    kit::store::Store& store = running->app.store();
    const int notebooks = store.count(entity::Pad);
    int ended = 0;
    kit::Observers observers;
    observers.on(QStringLiteral("importPDFDone"), [&] { ++ended; });
    observers.on(QStringLiteral("importPDFFailed"), [&] { ++ended; });

    const QString fine = home.filePath(QStringLiteral("Handout.pdf"));
    test_pdfs::writePages(fine, {{}, {}});
    ASSERT_TRUE(running->application.openURL(QUrl::fromLocalFile(fine)));
    kit::ui::ActivityOverlay* overlay = library->importOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // Over the whole screen area, above the editor in front.
    QWidget* area = kit::ui::presentationArea(screen->view());
    ASSERT_EQ(overlay->parentWidget(), area);
    EXPECT_EQ(overlay->frame(), kit::ui::bounds(area));
    QWidget* top = area->childAt(screen->view()->mapTo(area, screen->view()->rect().center()));
    EXPECT_TRUE(top == overlay || overlay->isAncestorOf(top)) << "the editor's middle shows the overlay";
    EXPECT_NE(overlay->cancelButton(), nullptr);
    const QDeadlineTimer giveUp(std::chrono::minutes(1));
    while (ended == 0 && !giveUp.hasExpired()) {
        wait(0.1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_NE(ended, 0) << "the import never ended";
    wait(1.0);
    EXPECT_EQ(store.count(entity::Pad), notebooks + 1);
    EXPECT_EQ(dismissAlerts(), QStringList{kit::localized("ImportPDFDone")});
    EXPECT_EQ(library->importOverlay(), nullptr);

    const QString hanging = home.filePath(QStringLiteral("Loop.pdf"));
    test_pdfs::writeLoopingPageTree(hanging);
    ASSERT_TRUE(running->application.openURL(QUrl::fromLocalFile(hanging)));
    wait(0.5);
    overlay = library->importOverlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->cancelButton(), nullptr);
    const qint64 reader = library->notebookManager().importReaderProcessId();
    EXPECT_GT(reader, 0);
    QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(library->notebookManager().importReaderProcessId(), 0);
    EXPECT_EQ(ended, 2);
    wait(1.0);
    EXPECT_EQ(library->importOverlay(), nullptr);
    EXPECT_TRUE(dismissAlerts().isEmpty()) << "a Cancel is no failure to tell of";
    EXPECT_EQ(store.count(entity::Pad), notebooks + 1);
    EXPECT_EQ(running->app.navigationController()->topViewController(), screen);

    running->application.terminate();
}

TEST_F(RealEditor, TheSharePanelOpensFromTheShareButtonAndExportWritesThePageAsAPdfIntoDocuments)
{
    auto running = launch();
    auto* screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Shared")));
    ASSERT_NE(screen, nullptr);
    chooseTool(*screen, 1);
    drawStroke(screen->drawView());

    const QList<kit::ui::BarButtonItem*> right = screen->navigationItem()->rightBarButtonItems();
    ASSERT_FALSE(right.isEmpty());
    right.front()->trigger();
    wait(0.5);
    editor::SharePanelViewController* panel = screen->share().panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(screen->popoverController(), nullptr);
    EXPECT_EQ(screen->popoverController()->contentViewController(), panel);
    EXPECT_TRUE(screen->popoverController()->isPopoverVisible());

    QTest::mouseClick(panel->button(editor::ShareButton::Documents), Qt::LeftButton);
    // The PDF is made on a worker; the alert says it is done.
    ASSERT_TRUE(waitUntil([&] { return shownAlert() != nullptr; }));
    EXPECT_FALSE(screen->popoverController()->isPopoverVisible());
    const std::filesystem::path pdf = kit::paths::documents() / "Shared.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    QFile file(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    EXPECT_GT(file.size(), 1000);
    CustomAlertView* told = shownAlert();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->title(), kit::localized("ExportAlertTitle"));
    told->clickButton(0);
    // The page shown is the page stored, ink included.
    EXPECT_TRUE(hasInkAlongTheStroke(screen->drawView()->snapshot()));

    running->application.terminate();
}

TEST_F(RealEditor, RecordingWithoutAMicrophoneTellsSoAndLeavesNoFile)
{
    if (kit::audio::AudioSession::sharedInstance().inputIsAvailable())
        GTEST_SKIP() << "this machine has a microphone";
    auto running = launch();
    auto* screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Voice")));
    ASSERT_NE(screen, nullptr);

    // The microphone of the action bar shows the audio bar.
    chooseAction(*screen, 4);
    wait(0.5);
    EXPECT_FALSE(running->app.navigationController()->isToolbarHidden());
    if (CustomAlertView* tip = shownAlert())
        tip->clickButton(0); // the first use's tip
    kit::ui::BarButtonItem* record = nullptr;
    for (auto* item : screen->audio().barItems())
        if (item->title() == kit::localized("Record"))
            record = item;
    ASSERT_NE(record, nullptr);
    record->trigger();
    wait(0.5);

    CustomAlertView* warning = shownAlert();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->message(), QStringLiteral("Audio input hardware not available"));
    warning->clickButton(0);
    EXPECT_EQ(screen->audio().barSet(), editor::audio::AudioBarSet::Idle);
    EXPECT_EQ(screen->audio().recorder(), nullptr);
    const QDir folder(running->app.currentPath);
    EXPECT_TRUE(folder.entryList({QStringLiteral("*.m4a")}, QDir::Files).isEmpty());

    running->application.terminate();
}

TEST_F(RealEditor, APenConnectingShowsTheIPenButtonAndTheCalibrationAndGoingAwayTakesThemBack)
{
    auto running = launch();
    auto* screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Pen")));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->iPenButton(), nullptr);
    EXPECT_EQ(kit::ui::alpha(screen->iPenButton()), 0.0);

    kit::postNotification(QStringLiteral("iPenConnected"));
    wait(0.5);
    EXPECT_EQ(kit::ui::alpha(screen->iPenButton()), 1.0);
    // No calibration stored yet: the calibration screen comes up.
    EXPECT_NE(kit::ui::presentedViewController(running->app.navigationController()), nullptr);

    kit::postNotification(QStringLiteral("iPenDisconnected"));
    wait(0.5);
    EXPECT_EQ(kit::ui::alpha(screen->iPenButton()), 0.0);
    EXPECT_EQ(kit::ui::presentedViewController(running->app.navigationController()), nullptr);

    running->application.terminate();
}

} // namespace
