// The whole road of a page, in the real application offscreen: a notebook is made in the library,
// opened, drawn on and typed into with mouse and key events, turned, left and opened again; then
// the application quits and the store file holds the pages.

#include "editor/page_editor/ind_pad_view_cont.h"
#include "editor/page_text/page_text_view_sub.h"

#include "ink/draw_view/draw_view.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/store/store.h"
#include "kit/ui/application.h"
#include "kit/ui/navigation_bar.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/root_view_controller.h"
#include "shell/store/model.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace entity = shell::store::entity;

// Ink along the stroke drawn below, on an image of the page at any scale.
bool hasInkAlongTheStroke(const QImage& ink)
{
    if (ink.isNull())
        return false;
    const double sx = ink.width() / 768.0, sy = ink.height() / 960.0;
    int inked = 0;
    for (int x = 220; x <= 480; x += 20)
        inked += ink.pixelColor(int(x * sx), int(400 * sy)).alpha() > 0;
    return inked >= 10;
}

class RealEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("INKWRIGHT_HOME");
        qputenv("INKWRIGHT_HOME", home.path().toUtf8());
        kit::UserDefaults::resetStandard();
        kit::setClock(&clock);
        editor::editorState() = {};
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        clock.runPosted();
        kit::setClock(nullptr);
        kit::services::DropboxSession::setSharedSession(nullptr);
        editor::editorState() = {};
        if (savedHome.isEmpty())
            qunsetenv("INKWRIGHT_HOME");
        else
            qputenv("INKWRIGHT_HOME", savedHome);
        kit::UserDefaults::resetStandard();
    }

    // Lets time pass for the delayed calls, slides and deferred deletions.
    void wait(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            clock.advance(0.05);
            QCoreApplication::sendPostedEvents(nullptr, 0);
        }
        clock.runPosted();
    }

    editor::indPadViewCont* openNotebook(TessaronAppDelegate& app, const QString& padId)
    {
        auto* library = dynamic_cast<RootViewController*>(app.navigationController()->viewControllers().front());
        if (!library)
            return nullptr;
        library->viewPad(padId);
        wait(1.0);
        return dynamic_cast<editor::indPadViewCont*>(app.navigationController()->topViewController());
    }

    // Clicks a segment of the editor's tool bar in the navigation bar (0 eraser, 1 pen, 2 text).
    static void chooseTool(editor::indPadViewCont& screen, int segment)
    {
        QWidget* bars = screen.navigationItem()->titleView();
        ASSERT_NE(bars, nullptr);
        for (auto* control : bars->findChildren<kit::ui::SegmentedControl*>()) {
            if (control->numberOfSegments() != 3)
                continue;
            const QPoint at(20 + segment * 40, control->height() / 2);
            QTest::mouseClick(control, Qt::LeftButton, {}, at);
            return;
        }
        FAIL() << "no tool bar";
    }

    QTemporaryDir home;
    QByteArray savedHome;
    kit::VirtualClock clock;
};

// A stroke with the mouse across row y of the page, from x 200 to 500.
void drawStroke(ink::DrawView* canvas, int y = 400)
{
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, y));
    for (int x = 210; x <= 500; x += 10)
        QTest::mouseMove(canvas, QPoint(x, y), 5);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(500, y), 5);
}

TEST_F(RealEditor, APageDrawnOnAndTypedIntoIsThereWhenTheNotebookOpensAgainAndAfterQuitting)
{
    std::filesystem::path storeFile;
    {
        AppEnvironment env = AppEnvironment::standard();
        env.makeLibraryScreen = [] { return std::make_unique<RootViewController>(appDelegate()); };
        editor::installPageEditor();
        TessaronAppDelegate app(std::move(env));
        kit::ui::Application application(app);
        ASSERT_TRUE(application.launch({}));
        application.watchWindow(app.window());
        storeFile = app.store().path();
        wait(1.0);

        // A new notebook, as the library's add popover hands it over.
        app.padTitleNew = QStringLiteral("Physics");
        app.padTypeNew = QStringLiteral("Notebook");
        app.padorfolder = 0;
        kit::postNotification(QStringLiteral("addPadYes"));
        wait(0.5);
        const auto notebook = app.store().fetchFirst(entity::Pad);
        ASSERT_TRUE(notebook);
        const QString padId = notebook.text(pad::PadID);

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

        application.terminate();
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

TEST_F(RealEditor, InkOnOnePageAndTextOnTheNextStayWithTheirPagesAcrossTurnsAndAfterQuitting)
{
    std::filesystem::path storeFile;
    {
        AppEnvironment env = AppEnvironment::standard();
        env.makeLibraryScreen = [] { return std::make_unique<RootViewController>(appDelegate()); };
        editor::installPageEditor();
        TessaronAppDelegate app(std::move(env));
        kit::ui::Application application(app);
        ASSERT_TRUE(application.launch({}));
        application.watchWindow(app.window());
        storeFile = app.store().path();
        wait(1.0);

        app.padTitleNew = QStringLiteral("Mechanics");
        app.padTypeNew = QStringLiteral("Notebook");
        app.padorfolder = 0;
        kit::postNotification(QStringLiteral("addPadYes"));
        wait(0.5);
        const auto notebook = app.store().fetchFirst(entity::Pad);
        ASSERT_TRUE(notebook);
        auto* screen = openNotebook(app, notebook.text(pad::PadID));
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

        application.terminate();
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

} // namespace
