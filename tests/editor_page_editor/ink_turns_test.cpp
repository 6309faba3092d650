// The ink of each page across page turns, in the real application offscreen on the virtual clock:
// an undo after a turn takes back only strokes of the page shown, whenever the turn came while the
// last stroke's undo snapshot was pending; and paging through a notebook leaves the main store
// context holding no page's ink, so the next save of the main context has none to write again.

#include "tests/editor_page_editor/real_editor.h"

#include "ink/draw_view/draw_view.h"
#include "kit/store/store.h"
#include "kit/ui/label.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using namespace realeditor;

constexpr int kOddRow = 300;  // every odd page is drawn on along this row
constexpr int kEvenRow = 650; // every even page along this one

class InkTurns : public RealEditor {
protected:
    void TearDown() override
    {
        running.reset();
        RealEditor::TearDown();
    }

    // Time passing, with the store's writer let finish what was asked of it before and after, so
    // a page written in the background has landed and been taken in, however busy the machine.
    void wait(double seconds) override
    {
        settle();
        advance(seconds);
        settle();
    }
    void settle()
    {
        waitForStoredInk();
        if (running)
            running->app.store().waitForBlockSaves();
        clock.runPosted();
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
    // Exactly this much time, for a key pressed at a given moment after a stroke.
    void advanceExactly(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
    // A key pressed on the window, as the desk hands it over.
    void press(QKeySequence keys)
    {
        const QKeyCombination k = keys[0];
        QTest::keyClick(running->app.window()->windowHandle(), k.key(), k.keyboardModifiers());
    }

    editor::indPadViewCont* openNewNotebook(const QString& title)
    {
        running = launch();
        auto* screen = openNotebook(running->app, newNotebook(running->app, title));
        if (screen) {
            chooseTool(*screen, 1);
            wait(0.5);
        }
        return screen;
    }
    int pageShown(editor::indPadViewCont& screen) const
    {
        return screen.pageLabel()->text().section(QLatin1Char(' '), 1).toInt();
    }

    void undoAfterTurnsAt(const std::vector<double>& moments);

    std::unique_ptr<test_support::RunningApp> running;
};

// For each moment (seconds from the end of a stroke on an odd page to Page Down): a stroke on the
// even page the turn shows, an undo, a second stroke and an undo; then back page by page to the
// first, and every page as the file holds it after quitting.
void InkTurns::undoAfterTurnsAt(const std::vector<double>& moments)
{
    std::filesystem::path storeFile;
    const int pages = 2 * int(moments.size());
    {
        auto* screen = openNewNotebook(QStringLiteral("Optics"));
        ASSERT_NE(screen, nullptr);
        storeFile = running->app.store().path();
        ink::DrawView* canvas = screen->drawView();

        for (double moment : moments) {
            SCOPED_TRACE(testing::Message() << "Page Down " << moment << " s after the stroke");
            const int odd = pageShown(*screen);
            ASSERT_EQ(odd % 2, 1);
            drawStroke(canvas, kOddRow);
            advanceExactly(moment);
            press(QKeySequence(Qt::Key_PageDown));
            wait(1.0);
            ASSERT_EQ(pageShown(*screen), odd + 1);

            // The first stroke on a page cannot be undone: it stays, and nothing of the page left
            // comes back over it.
            drawStroke(canvas, kEvenRow);
            wait(1.0);
            press(QKeySequence::Undo);
            wait(0.5);
            const QImage shown = canvas->snapshot();
            EXPECT_TRUE(hasInkAlongRow(shown, kEvenRow));
            EXPECT_FALSE(hasInkAlongRow(shown, kOddRow));

            // A second stroke is the one an undo takes back.
            drawStroke(canvas, 450);
            wait(1.0);
            press(QKeySequence::Undo);
            wait(0.5);
            EXPECT_TRUE(hasInkAlongRow(canvas->snapshot(), kEvenRow));
            EXPECT_FALSE(hasInkAlongRow(canvas->snapshot(), 450));

            press(QKeySequence(Qt::Key_PageDown));
            wait(1.0);
        }

        // Page by page, back to the first: each shows its own stroke only.
        for (int n = pages; n >= 1; --n) {
            press(QKeySequence(Qt::Key_PageUp));
            wait(1.0);
            ASSERT_EQ(pageShown(*screen), n);
            const QImage shown = canvas->snapshot();
            EXPECT_EQ(hasInkAlongRow(shown, kOddRow), n % 2 == 1) << "page " << n;
            EXPECT_EQ(hasInkAlongRow(shown, kEvenRow), n % 2 == 0) << "page " << n;
        }
        running->application.terminate();
    }

    kit::store::Store reader;
    ASSERT_TRUE(reader.open(storeFile, shell::store::model()).ok());
    for (int n = 1; n <= pages; ++n) {
        const auto row = reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {n}));
        ASSERT_TRUE(row) << "page " << n;
        const QImage stored = row.image(page::drawdata);
        EXPECT_EQ(hasInkAlongRow(stored, kOddRow), n % 2 == 1) << "page " << n;
        EXPECT_EQ(hasInkAlongRow(stored, kEvenRow), n % 2 == 0) << "page " << n;
        EXPECT_FALSE(hasInkAlongRow(stored, 450)) << "page " << n;
    }
}

// Turns before the last stroke's undo snapshot is due (0.5 s after it), and around and after it.
TEST_F(InkTurns, AnUndoAfterATurnBeforeTheSnapshotIsDueTakesBackOnlyStrokesOfThePageShown)
{
    undoAfterTurnsAt({0.0, 0.25, 0.45});
}

TEST_F(InkTurns, AnUndoAfterATurnAsTheSnapshotIsDueOrLaterTakesBackOnlyStrokesOfThePageShown)
{
    undoAfterTurnsAt({0.49, 0.5, 0.7});
}

TEST_F(InkTurns, PagingThroughInkedPagesLeavesTheMainContextNoInkToKeepOrWriteAgain)
{
    running = launch();
    TessaronAppDelegate& app = running->app;
    kit::store::Store& store = app.store();
    const QString padId = newNotebook(app, QStringLiteral("Acoustics"));
    ASSERT_FALSE(padId.isEmpty());
    // Eleven pages, each with a stroke of ink along the odd row.
    QImage inked(768, 960, QImage::Format_RGBA8888_Premultiplied);
    inked.fill(Qt::transparent);
    for (int x = 200; x <= 500; ++x)
        for (int y = kOddRow - 3; y <= kOddRow + 3; ++y)
            inked.setPixelColor(x, y, Qt::black);
    for (int n = 1; n <= 11; ++n) {
        auto row = store.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, n}));
        if (!row) {
            row = store.create(entity::Page);
            row.setText(page::pagePadID, padId);
            row.setInteger(page::pageNO, n);
        }
        row.setImage(page::drawdata, inked);
    }
    ASSERT_TRUE(store.save().ok());
    auto* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);
    chooseTool(*screen, 1);
    wait(0.5);

    // Ten turns forward, with a stroke on every other page on the way.
    for (int n = 1; n <= 10; ++n) {
        if (n % 2 == 0)
            drawStroke(screen->drawView(), kEvenRow);
        press(QKeySequence(Qt::Key_PageDown));
        wait(1.0);
    }
    ASSERT_EQ(pageShown(*screen), 11);
    wait(1.0);

    // The pages left are as the file holds them: none is a change of the main context, none keeps
    // its ink picture in memory.
    int changed = 0, holdingInk = 0;
    for (const auto& row : store.fetch(entity::Page, kit::store::Predicate("(pagePadID == %@)", {padId}))) {
        if (row.integer(page::pageNO) == 11)
            continue; // the page shown
        changed += row.hasChanges();
        holdingInk += !row.storedImage(page::drawdata).image.isNull();
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(holdingInk, 0);
    ASSERT_TRUE(store.save().ok());

    for (int n = 1; n <= 10; ++n) {
        const auto row = store.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, n}));
        ASSERT_TRUE(row);
        const QImage ink = row.image(page::drawdata);
        EXPECT_TRUE(hasInkAlongRow(ink, kOddRow)) << "page " << n;
        EXPECT_EQ(hasInkAlongRow(ink, kEvenRow), n % 2 == 0) << "page " << n;
    }
    running->application.terminate();
}

} // namespace
