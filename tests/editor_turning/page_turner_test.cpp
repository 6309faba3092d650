// Page turning on the virtual clock, against a small notebook held by a fake editor.

#include "editor/turning/page_turner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <set>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct StoredPage {
    QString paper;
    QString text;
};

// The editor as the turner sees it: a notebook of stored pages, the page shown, and a log of every
// call with the clock's time.
class FakeEditor : public editor::TurningHost {
public:
    std::map<int, StoredPage> notebook;
    std::set<int> unreadable; // page rows of the notebook that the store cannot read
    QStringList told;         // the pages the user was told cannot be read
    QString notebookPaper = "GraphPaper.png";
    int shownPage = 0;   // `page`
    int fetched = 0;     // what the last fetch found (0: none)
    int lastPage = 0;    // the notebook's `lastPage`
    int padPage = 0;     // `currentPadPage`
    int tool = 1;        // `padState` and `currentState`
    int jumpTarget = 0;  // `bookmarkTurnPage`
    bool arrowsEnabled = true;
    double leftArrowAlpha = -1;
    bool portrait = true;
    QString background;  // `currentPageBackground`
    QString paperShown = "unset";
    QString label;
    QStringList log;
    editor::EditorState& state;

    explicit FakeEditor(editor::EditorState& s) : state(s) {}

    void note(const QString& what) { log << QStringLiteral("%1 %2").arg(kit::clock().now(), 0, 'f', 2).arg(what); }

    void saveBoth() override { note(QStringLiteral("saveBoth page %1").arg(shownPage)); }
    void saveBothMainThread() override { note(QStringLiteral("saveBothMainThread page %1").arg(shownPage)); }
    void makeAndSaveNewPage(int n) override
    {
        notebook[n] = {notebookPaper, {}};
        fetched = n;
        state.newPage = true;
        note(QStringLiteral("create %1").arg(n));
    }
    editor::PageLookup fetchPage(int n) override
    {
        if (unreadable.count(n))
            return editor::PageLookup::Unreadable;
        fetched = notebook.count(n) ? n : 0;
        return fetched != 0 ? editor::PageLookup::Found : editor::PageLookup::Absent;
    }
    void tellPageNotReadable(int n) override { told << QStringLiteral("page %1").arg(n); }
    int pageRowCount() override { return int(notebook.size() + unreadable.size()); }
    void adoptFetchedPage() override
    {
        shownPage = fetched;
        background = notebook.at(fetched).paper;
    }
    void setNotebookLastPage(int n) override { lastPage = n; }
    void setCurrentPadPage(int n) override { padPage = n; }
    void forgetLastHTML() override {}
    void checkState() override {}
    void stopTextLoading() override {}
    void loadPageText() override {}
    void updateImages() override {}
    QString currentPageBackground() const override { return background; }
    void showPaperPicture(const QString& picture) override
    {
        paperShown = picture;
        note("paper " + picture);
    }
    std::function<void()> pdfPictureShower() override
    {
        return [this, page = shownPage] { note(QStringLiteral("pdf %1").arg(page)); };
    }
    void eraseCanvas() override { note("erase"); }
    void drawStoredInk() override { note(QStringLiteral("ink %1").arg(shownPage)); }
    void clearUndo() override {}
    void capturePageForTransition() override {}
    void animatePageTransition(editor::TurnDirection d, double seconds) override
    {
        note(QStringLiteral("%1 %2").arg(d == editor::TurnDirection::Back ? "down" : "up").arg(seconds));
    }
    void setTurnArrowsEnabled(bool on) override { arrowsEnabled = on; }
    void setLeftArrowAlpha(double a) override { leftArrowAlpha = a; }
    void setPageLabel(int n) override { label = QStringLiteral("Page %1").arg(n); }
    bool isPortrait() const override { return portrait; }
    void clearThumbnailStrip() override {}
    void makePageThumbs() override { note("thumbs"); }
    void dismissPopoverIfShown() override {}
    int padState() const override { return tool; }
    int currentState() const override { return tool; }
    void setStateText() override { note("text tool"); }
    void setStateDraw() override { note("pen tool"); }
    void setStateEraseNoPopup() override { note("eraser tool"); }
    int bookmarkTurnTarget() const override { return jumpTarget; }

    // Only the lines whose text starts with prefix (time stamp dropped).
    QStringList lines(const QString& prefix) const
    {
        QStringList out;
        for (const QString& line : log) {
            const QString what = line.section(' ', 1);
            if (what.startsWith(prefix))
                out << what;
        }
        return out;
    }
};

class PageTurnerTest : public ::testing::Test {
protected:
    kit::VirtualClock clock;
    editor::EditorState state;
    FakeEditor host{state};
    std::unique_ptr<editor::PageTurner> turner;

    void SetUp() override { kit::setClock(&clock); }
    void TearDown() override
    {
        turner.reset();
        kit::setClock(nullptr);
    }

    // A notebook of `pages` lined pages, open at `at` (as the editor leaves it after loading).
    void open(int pages, int at)
    {
        fill(host, state, pages, at);
        turner = std::make_unique<editor::PageTurner>(host, state);
    }
    static void fill(FakeEditor& editor, editor::EditorState& editorState, int pages, int at)
    {
        for (int n = 1; n <= pages; ++n)
            editor.notebook[n] = {"LinedPaper.png", {}};
        editorState.currentPage = at;
        editor.shownPage = at;
        editor.padPage = at;
        editor.background = "LinedPaper.png";
    }
};

TEST_F(PageTurnerTest, LeftTurnOnPageOneDoesNothingAtAll)
{
    open(3, 1);
    turner->leftTurn();
    clock.advance(5);
    EXPECT_THAT(host.log, IsEmpty());
    EXPECT_FALSE(state.turnInProgress);
    EXPECT_EQ(state.currentPage, 1);
    EXPECT_TRUE(host.arrowsEnabled);
}

TEST_F(PageTurnerTest, ForwardFromTheLastPageCreatesTheNextWithTheNotebookPaper)
{
    open(3, 3);
    turner->rightTurn();
    EXPECT_EQ(state.currentPage, 4);
    EXPECT_EQ(state.previousPage, 3);
    EXPECT_EQ(host.shownPage, 4);
    EXPECT_EQ(host.notebook.at(4).paper, "GraphPaper.png");
    EXPECT_EQ(host.padPage, 4);
    EXPECT_EQ(host.lastPage, 4);
    EXPECT_EQ(host.label, "Page 4");
    EXPECT_DOUBLE_EQ(host.leftArrowAlpha, 0.7);
    clock.advance(0.1);
    EXPECT_EQ(host.paperShown, "GraphPaper.png");
    // Page 3 was saved before page 4 was shown, in the background.
    EXPECT_THAT(host.lines("save"), ElementsAre("saveBoth page 3"));
}

TEST_F(PageTurnerTest, TheTurnAfterACreatedPageSavesSynchronouslyOnce)
{
    open(1, 1);
    turner->rightTurn(); // creates page 2
    clock.advance(1);
    turner->leftTurn();
    clock.advance(1);
    turner->rightTurn();
    EXPECT_THAT(host.lines("save"),
                ElementsAre("saveBoth page 1", "saveBothMainThread page 2", "saveBoth page 1"));
    EXPECT_FALSE(state.newPage);
}

TEST_F(PageTurnerTest, RequestsDuringATurnAreRefusedAndPushTheEndBack)
{
    open(5, 2);
    turner->rightTurn();
    EXPECT_FALSE(host.arrowsEnabled);
    clock.advance(0.5);
    turner->rightTurn(); // refused
    turner->leftTurn();  // refused
    EXPECT_EQ(state.currentPage, 3);
    EXPECT_THAT(host.lines("up"), ElementsAre("up 0.6"));
    EXPECT_THAT(host.lines("down"), IsEmpty());

    clock.advance(0.75); // 0.8 s after the first tap, 0.75 s after the last
    EXPECT_TRUE(state.turnInProgress);
    EXPECT_FALSE(host.arrowsEnabled);
    clock.advance(0.05);
    EXPECT_FALSE(state.turnInProgress);
    EXPECT_TRUE(host.arrowsEnabled);

    turner->rightTurn();
    EXPECT_EQ(state.currentPage, 4);
}

TEST_F(PageTurnerTest, TheNewPageLayersAreRefreshedOnTheirOwnDelays)
{
    struct Case {
        bool forward;
        QStringList expected;
    };
    const Case cases[] = {
        {true, {"0.01 paper LinedPaper.png", "0.01 erase", "0.06 ink 3", "0.06 pdf 3", "0.50 thumbs"}},
        {false, {"0.05 erase", "0.10 paper LinedPaper.png", "0.10 ink 1", "0.10 pdf 1", "0.50 thumbs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward ? "forward" : "back");
        kit::VirtualClock fresh;
        kit::setClock(&fresh);
        state = {};
        host.log.clear();
        open(3, 2);
        c.forward ? turner->rightTurn() : turner->leftTurn();
        host.log.clear();
        fresh.advance(1);
        EXPECT_EQ(host.log, c.expected);
        turner.reset();
    }
}

TEST_F(PageTurnerTest, AStoredPaperNameIsShownOnlyWhenItIsAKnownPaper)
{
    open(3, 1);
    host.notebook[2].paper = "../../secret.png";
    host.notebook[3].paper = "Whiteboard";
    turner->rightTurn();
    clock.advance(1);
    EXPECT_EQ(host.paperShown, "");
    EXPECT_EQ(host.background, "../../secret.png"); // kept as stored, so saving loses nothing
    turner->rightTurn();
    clock.advance(1);
    EXPECT_EQ(host.paperShown, "");
    host.notebook[4] = {"Music.png", {}};
    turner->rightTurn();
    clock.advance(1);
    EXPECT_EQ(host.paperShown, "Music.png");
}

TEST_F(PageTurnerTest, TheToolIsReappliedOnTheNewPage)
{
    const std::pair<int, const char*> cases[] = {{1, "text tool"}, {2, "pen tool"}, {3, "eraser tool"}, {0, "text tool"}};
    open(9, 1);
    for (const auto& [tool, expected] : cases) {
        host.tool = tool;
        host.log.clear();
        turner->rightTurn();
        EXPECT_THAT(host.lines(QString::fromLatin1(expected).section(' ', 0, 0)), ElementsAre(expected)) << tool;
        clock.advance(1);
    }
}

TEST_F(PageTurnerTest, JumpBackShowsTheTargetAndKeepsThePreviousNumber)
{
    open(9, 7);
    host.jumpTarget = 2;
    turner->bookmarkTurnPage();
    EXPECT_EQ(state.currentPage, 2);
    EXPECT_EQ(state.previousPage, 7);
    EXPECT_EQ(host.shownPage, 2);
    EXPECT_EQ(host.padPage, 2);
    EXPECT_EQ(host.lastPage, 2);
    EXPECT_THAT(host.lines("down"), ElementsAre("down 0.6"));
    EXPECT_THAT(host.lines("save"), ElementsAre("saveBoth page 7"));
}

TEST_F(PageTurnerTest, JumpToThePageShownOnlySavesIt)
{
    open(9, 4);
    host.jumpTarget = 4;
    turner->bookmarkTurnPage();
    EXPECT_THAT(host.log, ElementsAre("0.00 saveBoth page 4"));
    EXPECT_EQ(state.previousPage, 4);
    EXPECT_FALSE(state.step);
}

// A page chosen while a jump holds further jumps off is gone to once the hold, and any turn under
// way then, is over: the bookmark popover has closed, the jump still happens.
TEST_F(PageTurnerTest, JumpHoldsOffSteppingAndAJumpChosenMeanwhileWaitsForItsEnd)
{
    open(9, 5);
    host.jumpTarget = 8;
    turner->bookmarkTurnPage();
    EXPECT_EQ(host.shownPage, 8);

    clock.advance(0.5);
    host.jumpTarget = 1;
    turner->bookmarkTurnPage(); // within 1.5 s of the first: waits
    clock.advance(0.5);         // t = 1.0: the turn guard is over, the jump hold is not
    EXPECT_EQ(host.shownPage, 8);

    turner->rightTurn(); // reloads page 8 without stepping; its turn lasts until t = 1.8
    EXPECT_EQ(state.currentPage, 8);
    EXPECT_EQ(host.shownPage, 8);
    EXPECT_THAT(host.lines("up"), ElementsAre("up 0.6", "up 0.6"));

    clock.advance(0.6); // t = 1.6: the hold is over, the turn is not
    EXPECT_EQ(host.shownPage, 8);
    clock.advance(0.2); // t = 1.8
    EXPECT_EQ(host.shownPage, 1);
    EXPECT_EQ(state.currentPage, 1);
    EXPECT_EQ(state.previousPage, 8);
    EXPECT_THAT(host.lines("down"), ElementsAre("down 0.6"));
    EXPECT_FALSE(state.step); // a jump of its own: it holds off the next one

    clock.advance(3);
    EXPECT_EQ(host.shownPage, 1); // taken once
    EXPECT_THAT(host.lines("down"), ElementsAre("down 0.6"));
}

TEST_F(PageTurnerTest, AJumpChosenDuringATurnIsTakenWhenTheTurnEnds)
{
    open(9, 5);
    turner->rightTurn(); // now on page 6
    host.log.clear();
    host.jumpTarget = 2;
    turner->bookmarkTurnPage();
    EXPECT_EQ(state.currentPage, 6);
    EXPECT_EQ(host.shownPage, 6);
    EXPECT_TRUE(state.step);
    clock.advance(editor::PageTurner::kTurnGuardSeconds);
    EXPECT_EQ(host.shownPage, 2);
    EXPECT_EQ(state.previousPage, 6);
    EXPECT_THAT(host.lines("save"), ElementsAre("saveBoth page 6"));
}

// A waiting jump goes with the editor, and gives way to a photo being placed.
TEST_F(PageTurnerTest, AWaitingJumpIsDroppedWhenTheEditorLeavesOrAPhotoIsPlaced)
{
    for (const bool placing : {false, true}) {
        SCOPED_TRACE(placing ? "placing" : "leaving");
        state = {};
        host.log.clear();
        open(9, 5);
        turner->rightTurn();
        host.jumpTarget = 2;
        turner->bookmarkTurnPage();
        if (placing)
            state.imagePlacing = true;
        else
            turner->cancelPending();
        clock.advance(editor::PageTurner::kTurnGuardSeconds);
        state.imagePlacing = false;
        state.turnInProgress = false;
        turner->resetPageTurning();
        EXPECT_EQ(host.shownPage, 6);
        turner.reset();
    }
}

TEST_F(PageTurnerTest, JumpsBelowPageOneAreRefused)
{
    for (const int target : {0, -3}) {
        SCOPED_TRACE(target);
        state = {};
        host.log.clear();
        open(9, 5);
        host.jumpTarget = target;
        turner->bookmarkTurnPage();
        EXPECT_EQ(state.currentPage, 5);
        EXPECT_EQ(host.shownPage, 5);
        EXPECT_THAT(host.lines("save"), IsEmpty());
        EXPECT_TRUE(state.step); // the refused jump does not hold off the next one
        clock.advance(1);
        turner.reset();
    }
}

TEST_F(PageTurnerTest, TheTurnAfterADeletionShowsThePageNowAtTheNumberWithoutSaving)
{
    open(4, 2);
    // The deletion renumbers the pages after 2, then turns right onto the number it left.
    host.notebook[2] = host.notebook[3];
    host.notebook[2].text = "was page 3";
    host.notebook.erase(4);
    state.deleteTurn = true;
    turner->rightTurn();
    EXPECT_EQ(state.currentPage, 2);
    EXPECT_EQ(host.shownPage, 2);
    EXPECT_THAT(host.lines("save"), IsEmpty());
    clock.advance(0.8);
    EXPECT_FALSE(state.deleteTurn);
}

// A page whose row the store cannot read is never made anew: the turn to it does not happen, the
// page shown stays (nothing is saved, it is saved later as usual) and the user is told, whatever
// took the editor there.
TEST_F(PageTurnerTest, APageThatCannotBeReadIsNeitherShownNorMadeAndTheUserIsTold)
{
    struct Case {
        const char* name;
        int at;
        int unreadablePage;
        std::function<void(editor::PageTurner&, FakeEditor&)> go;
    };
    const Case cases[] = {
        {"forward", 7, 8, [](editor::PageTurner& t, FakeEditor&) { t.rightTurn(); }},
        {"back", 9, 8, [](editor::PageTurner& t, FakeEditor&) { t.leftTurn(); }},
        {"jump forward", 2, 8, [](editor::PageTurner& t, FakeEditor& h) { h.jumpTarget = 8; t.bookmarkTurnPage(); }},
        {"jump back", 12, 8, [](editor::PageTurner& t, FakeEditor& h) { h.jumpTarget = 8; t.bookmarkTurnPage(); }},
        {"past the last page", 17, 18, [](editor::PageTurner& t, FakeEditor&) { t.rightTurn(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor::EditorState state;
        FakeEditor host(state);
        fill(host, state, 17, c.at);
        editor::PageTurner turner(host, state);
        host.notebook.erase(c.unreadablePage);
        host.unreadable = {c.unreadablePage};
        state.previousPage = 1;
        c.go(turner, host);
        clock.advance(2);
        EXPECT_THAT(host.told, ElementsAre(QStringLiteral("page %1").arg(c.unreadablePage)));
        EXPECT_THAT(host.lines("create"), IsEmpty());
        EXPECT_THAT(host.lines("save"), IsEmpty());
        EXPECT_THAT(host.lines("up"), IsEmpty());
        EXPECT_THAT(host.lines("down"), IsEmpty());
        EXPECT_EQ(state.currentPage, c.at);
        EXPECT_EQ(state.previousPage, 1);
        EXPECT_EQ(host.shownPage, c.at);
        EXPECT_EQ(host.padPage, c.at);
        EXPECT_EQ(host.lastPage, 0) << "the notebook's last page is left as it was";
        EXPECT_TRUE(host.arrowsEnabled);
        EXPECT_FALSE(state.turnInProgress);

        // Turning the other way still turns.
        host.told.clear();
        const int away = c.unreadablePage > c.at ? c.at - 1 : c.at + 1;
        c.unreadablePage > c.at ? turner.leftTurn() : turner.rightTurn();
        clock.advance(2);
        EXPECT_EQ(state.currentPage, away);
        EXPECT_EQ(host.shownPage, away);
        EXPECT_THAT(host.told, IsEmpty());
    }
}

// After a deletion the page shown is gone: when the page now at its number cannot be read, the
// nearest page that can takes its place (the lower first), or a new page at the nearest free number
// when none can.
TEST_F(PageTurnerTest, AfterADeletionAnUnreadablePageGivesWayToTheNearestReadableOne)
{
    struct Case {
        const char* name;
        int pages;
        std::set<int> unreadable;
        int shown;
        bool created;
    };
    const Case cases[] = {
        {"the page before", 5, {3}, 2, false},
        {"the page after, when the one before cannot be read either", 5, {2, 3}, 4, false},
        {"a new page when none can be read", 3, {1, 2, 3}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor::EditorState state;
        FakeEditor host(state);
        fill(host, state, c.pages, 3);
        editor::PageTurner turner(host, state);
        for (int n : c.unreadable)
            host.notebook.erase(n);
        host.unreadable = c.unreadable;
        host.shownPage = 0; // the deleted page's row is gone
        state.deleteTurn = true;
        turner.rightTurn();
        clock.advance(1);
        EXPECT_THAT(host.told, ElementsAre("page 3"));
        EXPECT_EQ(state.currentPage, c.shown);
        EXPECT_EQ(host.shownPage, c.shown);
        EXPECT_EQ(host.label, QStringLiteral("Page %1").arg(c.shown));
        EXPECT_EQ(host.lines("create").size(), c.created ? 1 : 0);
        EXPECT_THAT(host.lines("save"), IsEmpty());
    }
}

TEST_F(PageTurnerTest, WhileAPhotoIsPlacedOnlyADeletionsTurnIsTaken)
{
    open(4, 2);
    state.imagePlacing = true;
    host.jumpTarget = 4;
    turner->rightTurn();
    turner->leftTurn();
    turner->rightTurnSwipe();
    turner->leftTurnSwipe();
    turner->bookmarkTurnPage();
    clock.advance(2);
    EXPECT_THAT(host.log, IsEmpty());
    EXPECT_EQ(state.currentPage, 2);
    EXPECT_TRUE(state.step);

    // The page shown was deleted: the page now at its number must show.
    state.deleteTurn = true;
    turner->rightTurn();
    EXPECT_EQ(state.currentPage, 2);
    EXPECT_EQ(host.shownPage, 2);
    EXPECT_FALSE(host.log.isEmpty());
}

TEST_F(PageTurnerTest, SwipesTurnOnlyWithTheTextTool)
{
    const std::pair<int, int> cases[] = {{1, 4}, {2, 3}, {3, 3}};
    for (const auto& [tool, expected] : cases) {
        state = {};
        open(5, 3);
        host.tool = tool;
        turner->rightTurnSwipe();
        EXPECT_EQ(state.currentPage, expected) << "tool " << tool;
        clock.advance(1);
        turner->leftTurnSwipe();
        EXPECT_EQ(state.currentPage, 3) << "tool " << tool;
        clock.advance(1);
        turner.reset();
    }
}

TEST_F(PageTurnerTest, TheLeftArrowShowsFromPageTwoAtItsOrientationAlpha)
{
    struct Case {
        int from;
        bool portrait;
        double alpha;
    };
    const Case cases[] = {{2, true, 0.0}, {3, true, 0.7}, {3, false, 1.0}};
    for (const Case& c : cases) {
        state = {};
        open(5, c.from);
        host.portrait = c.portrait;
        turner->leftTurn();
        EXPECT_DOUBLE_EQ(host.leftArrowAlpha, c.alpha) << c.from << c.portrait;
        clock.advance(1);
        turner.reset();
    }
}

TEST_F(PageTurnerTest, PendingRefreshesDieWithTheTurner)
{
    open(3, 1);
    turner->rightTurn();
    turner.reset();
    host.log.clear();
    clock.advance(2);
    EXPECT_THAT(host.log, IsEmpty());
}

} // namespace
