// The editing session against a fake text layer, a fake editor and a fake key row: when the poll
// runs and what it does with each change, the full-page rule, the style at the caret both ways, the
// keyboard's events and the guards.

#include "editor/typing/page_typing.h"

#include "shell/app_delegate/shared_editing_state.h"
#include "tests/support/settings_home.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <memory>

namespace {

using namespace editor;
using kit::text::EditCommand;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A text layer whose plain text is its HTML; every change is logged.
class FakeText : public TypingText {
public:
    // Starts as an empty page; a test that resets this optional makes html() and text() both
    // report a failed read.
    std::optional<QString> page = QString();
    // Set only for the return test, where the HTML grows by a whole block but the plain text grows
    // by one line break; while it is unset, text() falls back to the HTML.
    std::optional<QString> plain; // the plain text when it differs from the HTML
    // This is what currentTotalRange() reports. type() moves it to the end of the page, setHTML()
    // puts it back at 0, and tests set it by hand to place an insertion mid-page.
    int caret = 0;
    // Returned by contentHeight(). The full-page tests raise it to 930, 960 or 990 so the next
    // change lands on a page with no room left.
    double height = 30;
    // Read by isEditing(). Turning it off makes the next poll treat the text as having lost the
    // focus and end the session.
    bool editing = true;
    QRectF caretRect;
    // Entries that are missing read as false here and as an empty QString in values, so a test
    // only sets the styles it checks.
    std::map<EditCommand, bool> states;
    std::map<EditCommand, QString> values;
    // Every call that changes the text appends a line here, so tests can assert both which calls
    // happened and their order.
    QStringList log;

    // Acts as a keystroke at the end of the text: appends and puts the caret after the last
    // character. value_or lets typing after a failed read start from an empty page.
    void type(const QString& s)
    {
        page = page.value_or(QString()) + s;
        caret = int(page->size());
    }

    std::optional<QString> html() const override { return page; }
    std::optional<QString> text() const override { return plain ? plain : page; }
    // Counts the plain text when it is set, otherwise the HTML; a failed read gives 0.
    int length() const override { return int(text().value_or(QString()).size()); }
    int currentTotalRange() const override { return caret; }
    QRectF rectForSelectedText() const override { return caretRect; }
    void updateLineTest() override { log << "updateLineTest"; }
    double contentHeight() override { return height; }
    bool isEditing() const override { return editing; }
    // Works like a page load: it logs "(none)" when given no HTML, stores an empty page instead,
    // moves the caret to 0 and drops the focus.
    void setHTML(const std::optional<QString>& html) override
    {
        log << "setHTML " + html.value_or("(none)");
        page = html.value_or(QString());
        caret = 0;
        editing = false;
    }
    // Logs the same line as setHTML(), so tests cannot tell a take-back from a reload by the log.
    // Unlike setHTML(), it restores the editing flag, so the text keeps the keyboard afterwards.
    void takeBack(const std::optional<QString>& html) override
    {
        const bool was = editing;
        setHTML(html);
        editing = was;
    }
    // Writes at the caret and then moves the caret past the snippet, like a paste. The page must
    // hold a value when this is called.
    void insertHTMLAtCaret(const QString& s) override
    {
        log << "insert " + s;
        page->insert(caret, s);
        caret += int(s.size());
    }
    bool queryCommandState(EditCommand c) const override
    {
        auto it = states.find(c);
        return it != states.end() && it->second;
    }
    QString queryCommandValue(EditCommand c) const override
    {
        auto it = values.find(c);
        return it == values.end() ? QString() : it->second;
    }
    void execCommand(EditCommand c, const QString& value) override
    {
        // The command's integer value is used as the index, so this array's order must follow
        // EditCommand's enumerators. trimmed() removes the trailing space when the value is empty,
        // giving lines such as "exec Bold".
        static const char* names[] = {"Bold", "Italic", "Underline", "fontSize", "fontName", "foreColor"};
        log << QString("exec %1 %2").arg(names[int(c)], value).trimmed();
        // Only the three style commands toggle their state, as they would in a real editor. This
        // is why updateColor() has to compare states before it sends Bold, Italic or Underline.
        if (c == EditCommand::Bold || c == EditCommand::Italic || c == EditCommand::Underline)
            states[c] = !states[c];
    }
    // Always reports one match, whatever the string.
    int highlightAllOccurencesOfString(const QString& s) override
    {
        log << "highlight " + s;
        return 1;
    }
    void removeAllHighlights() override { log << "removeAllHighlights"; }
    void endEditing() override
    {
        log << "endEditing";
        editing = false;
    }
    // Tests count these calls to tell whether the scroll pin's timer is running.
    void pinScrollOffset() override { ++pins; }
    int pins = 0;
};

// One object plays both roles; the fixture passes it to PageTyping once as host and once as
// surface.
class FakeEditor : public TypingHost, public TypingSurface {
public:
    kit::ui::InterfaceOrientation orientation = kit::ui::InterfaceOrientation::Portrait;
    // While this is true, a keyboard rising does not mark the keyboard as up and brings no key row
    // or word box.
    bool popover = false;
    QPointF offset;
    QStringList log;
    QStringList pageTexts;
    int alerts = 0;
    QString wordCountText;
    double boxAlpha = 0;
    QRectF row;
    double rowAlpha = 0;

    kit::ui::InterfaceOrientation statusBarOrientation() const override { return orientation; }
    // The size is fixed, so the screen-based checks in these tests always measure against a 768 by
    // 960 view.
    QSizeF viewSize() const override { return {768, 960}; }
    bool isPopoverVisible() const override { return popover; }
    void checkState() override { log << "checkState"; }
    void setToolbarHidden(bool hidden) override { log << (hidden ? "toolbar hidden" : "toolbar shown"); }
    void setPageScrollEnabled(bool enabled) override { log << (enabled ? "page scrolls" : "page still"); }
    QPointF contentOffset() const override { return offset; }
    double pageScrollHeight() const override { return 656; }
    // Only the y of the requested rect is recorded, so the caret tests compare that single number.
    void scrollRectToVisible(const QRectF& r, bool) override { log << QString("scroll to %1").arg(r.y()); }
    void canvasUpdateColor() override { log << "canvasUpdateColor"; }
    // Holds each HTML copied into the page, so tests can check that a change was copied exactly
    // once, or not at all.
    void setPageText(const QString& html) override { pageTexts << html; }
    void showPageFullAlert() override { ++alerts; }
    void logSignificantEvent() override { log << "significant"; }

    void setWordCountText(const QString& t) override { wordCountText = t; }
    void fadeWordCountBox(double alpha, double) override { boxAlpha = alpha; }
    // Logs where the row starts and ends and keeps the end frame as the current one for
    // keyRowFrame(). A keyboard moving from y 1024 to 760 produces "key row from 964 to 700".
    void showKeyRow(const QRectF& start, const QRectF& end, double, kit::ui::AnimationCurve) override
    {
        log << QString("key row from %1 to %2").arg(start.y()).arg(end.y());
        row = end;
        rowAlpha = 1;
    }
    // Saves the end frame and sets the row transparent; nothing is logged.
    void hideKeyRow(const QRectF& end, double, kit::ui::AnimationCurve) override
    {
        row = end;
        rowAlpha = 0;
    }
    QRectF keyRowFrame() const override { return row; }
};

class Typing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The virtual clock is installed before PageTyping is built, so the session's timers run
        // only when a test advances the clock.
        kit::setClock(&clock);
        // All shared objects are fixture members declared before typing. They therefore outlive
        // it, and a test can reset typing and still read values afterwards.
        typing = std::make_unique<PageTyping>(editor, text, editor, state, shared, values);
    }
    void TearDown() override
    {
        // The session is destroyed first, while the virtual clock is still installed.
        typing.reset();
        kit::setClock(nullptr);
    }
    // A session that has its poll running.
    void beginSession()
    {
        // Waits out the start delay so the poll is running, then clears both logs so a test sees
        // only what happens after the session has started.
        typing->didBeginEditing();
        clock.advance(PageTyping::kPollStartSeconds);
        editor.log.clear();
        text.log.clear();
    }
    // Moves the clock forward by exactly one poll interval.
    void poll() { clock.advance(PageTyping::kPollSeconds); }
    void keyboardUp()
    {
        // A keyboard 264 high that rises from y 1024 to y 760.
        KeyboardInfo k;
        k.begin = QRectF(0, 1024, 768, 264);
        k.end = QRectF(0, 760, 768, 264);
        typing->keyboardWillShow(k);
    }

    // Supplies the defaults store that the alert test reads for "overflowAlert2".
    SettingsHome home;
    kit::VirtualClock clock;
    FakeText text;
    FakeEditor editor;
    EditorState state;
    SharedEditingState shared;
    TypingValues values;
    std::unique_ptr<PageTyping> typing;
};

TEST_F(Typing, ASessionStartsThePollOneSecondAfterTheTouch)
{
    typing->didBeginEditing();
    EXPECT_THAT(editor.log, ElementsAre("significant", "page scrolls", "checkState"));
    EXPECT_THAT(text.log, ElementsAre("removeAllHighlights"));
    EXPECT_TRUE(state.textEditingActive);
    EXPECT_FALSE(typing->isPolling());
    clock.advance(0.99);
    EXPECT_FALSE(typing->isPolling());
    typing->didBeginEditing(); // a second touch starts no second poll
    // This makes exactly one second since the first touch, which shows the second touch did not
    // restart the delay.
    clock.advance(0.01);
    EXPECT_TRUE(typing->isPolling());
    text.type("a");
    clock.advance(1.0);
    EXPECT_THAT(editor.pageTexts, ElementsAre("a")); // seen once, though two polls could have run
}

TEST_F(Typing, EachChangeIsCountedAndCopiedIntoThePageOnce)
{
    text.page = "one";
    beginSession();
    text.type(" two  three");
    poll();
    // The double space does not count as a word: "one two  three" has 3 words and 14 characters,
    // which gives the length and caret values checked below.
    EXPECT_EQ(editor.wordCountText, "Words: 3");
    EXPECT_EQ(values.wordCount, 3);
    EXPECT_THAT(editor.pageTexts, ElementsAre("one two  three"));
    EXPECT_EQ(typing->lastHTML(), "one two  three");
    EXPECT_EQ(typing->lastText(), "one two  three");
    EXPECT_EQ(typing->prevStr(), "one two  three");
    EXPECT_EQ(values.previousLength, 14);
    EXPECT_EQ(values.previousCaret, 14);
    EXPECT_THAT(text.log, ElementsAre("updateLineTest"));
    // Nothing has changed since the last poll, so nothing is copied again.
    poll();
    EXPECT_EQ(editor.pageTexts.size(), 1);
}

TEST_F(Typing, ASessionReactsOnlyToWhatIsTypedInIt)
{
    // A page that ends in an empty line under a list item, clicked into with a caret known from
    // earlier typing: opening it is no change, so nothing is inserted.
    values.previousCaret = 2;
    text.page = "1. a\n";
    // The caret sits at the end of the five-character page, which is not the remembered caret of
    // 2.
    text.caret = 5;
    beginSession();
    poll();
    EXPECT_THAT(text.log, IsEmpty());
    EXPECT_THAT(editor.pageTexts, IsEmpty());
    EXPECT_EQ(text.page, "1. a\n");
}

TEST_F(Typing, TouchesWithinASessionKeepItsChanges)
{
    typing->didBeginEditing();
    clock.advance(0.5);
    text.type("ab");
    // At 0.5 s the poll has not started yet. The advance of 0.8 s that follows reaches 1.3 s, so
    // the first touch's start at 1.0 s still holds and "ab" is copied.
    typing->didBeginEditing(); // a click before the poll has started
    clock.advance(0.8);
    EXPECT_THAT(editor.pageTexts, ElementsAre("ab"));
    text.type("c");
    typing->didBeginEditing(); // a click while the poll runs
    poll();
    EXPECT_THAT(editor.pageTexts, ElementsAre("ab", "abc"));
}

TEST_F(Typing, APageShownByATurnIsNoChange)
{
    text.page = "old page";
    beginSession();
    typing->forgetLastHTML(); // the turn
    // This page would be over-full at height 2000, yet no alert or take-back follows, because the
    // session treats it as a new page. It is still stored as the last text.
    text.page = QString(2000, u'x');
    text.height = 2000;
    text.editing = false; // the new page's load took the focus
    poll();
    EXPECT_EQ(editor.alerts, 0);
    EXPECT_THAT(editor.pageTexts, IsEmpty());
    EXPECT_THAT(text.log, IsEmpty());
    EXPECT_FALSE(typing->isPolling());
    EXPECT_EQ(typing->lastText(), text.page);
}

TEST_F(Typing, AFailedReadIsNoChange)
{
    text.page = "text";
    beginSession();
    // The read fails, so the previous string stays "text" and nothing is copied.
    text.page.reset();
    poll();
    EXPECT_THAT(editor.pageTexts, IsEmpty());
    EXPECT_EQ(typing->prevStr(), "text");
}

TEST_F(Typing, ChangesWaitWhileARollbackSettles)
{
    beginSession();
    values.rollbackGuard = true;
    text.type("a");
    poll();
    EXPECT_THAT(editor.pageTexts, IsEmpty());
    EXPECT_EQ(typing->prevStr(), "");
    // Once the guard is cleared, the waiting "a" is copied at the next poll.
    values.isChangingToLastHTMLReset();
    poll();
    EXPECT_THAT(editor.pageTexts, ElementsAre("a"));
}

TEST_F(Typing, ALetterTypedAtTheEndOfAFullPageIsTakenBackAndTheKeyboardGoes)
{
    text.page = "full page";
    keyboardUp();
    beginSession();
    text.height = 930;
    text.type("x");
    poll();
    // A letter at the end is taken back with no alert, and editing ends. The guard that blocks
    // reacting to the restored page is cleared after kGuardSeconds.
    EXPECT_THAT(text.log, ElementsAre("updateLineTest", "setHTML full page", "endEditing"));
    EXPECT_EQ(editor.alerts, 0);
    EXPECT_FALSE(typing->isPolling());
    EXPECT_FALSE(typing->isPinningScroll());
    EXPECT_TRUE(values.rollbackGuard);
    clock.advance(PageTyping::kGuardSeconds + 0.01);
    EXPECT_FALSE(values.rollbackGuard);
    // No poll runs again until the next touch.
    text.editing = true;
    text.type("y");
    clock.advance(5);
    // Only the taken-back page was copied; the later "y" never reaches the page because no poll
    // runs again.
    EXPECT_THAT(editor.pageTexts, ElementsAre("full page"));
}

TEST_F(Typing, ANewLineBlockAtTheEndOfAFullPageStays)
{
    text.page = "full page";
    keyboardUp();
    beginSession();
    text.height = 960;
    // A return: the plain text grows by a line break, the HTML by a whole block.
    text.page = "full page<div><br></div>";
    text.plain = "full page\n";
    text.caret = 10;
    poll();
    // The return is kept: it is copied with no setHTML(), although editing still ends.
    EXPECT_THAT(text.log, ElementsAre("updateLineTest", "endEditing"));
    EXPECT_THAT(editor.pageTexts, ElementsAre("full page<div><br></div>"));
}

TEST_F(Typing, AnInsertionIntoAFullPageIsUndoneWithAnAlertOnlyTheFirstTime)
{
    text.page = "full page";
    beginSession();
    text.height = 990;
    text.page = "full pasted text page";
    text.caret = 16;
    poll();
    EXPECT_EQ(editor.alerts, 1);
    // The alert is recorded in the defaults store, and that is what suppresses it in the second
    // session below, which still takes the insertion back.
    EXPECT_EQ(home.defaults().integerForKey("overflowAlert2"), 1);
    EXPECT_THAT(text.log, ElementsAre("updateLineTest", "setHTML full page"));
    EXPECT_FALSE(typing->isPolling());

    clock.advance(1);
    // The page is still "full page" at height 990, so the same paste is rejected again.
    beginSession();
    text.page = "full pasted text page";
    text.caret = 16;
    poll();
    EXPECT_EQ(editor.alerts, 1);
    EXPECT_THAT(text.log, ElementsAre("updateLineTest", "setHTML full page"));
}

TEST_F(Typing, TypingOnAfterAnInsertionIntoAFullPageIsStillChecked)
{
    text.page = "full page";
    beginSession();
    text.height = 990;
    text.page = "full pasted text page";
    text.caret = 16;
    poll();
    ASSERT_EQ(editor.alerts, 1);
    ASSERT_FALSE(typing->isPolling());

    // The text keeps the keys; the user types on in the middle of the full page without a new click.
    EXPECT_TRUE(text.editing);
    // Unlike the letter at the end, this path did not call endEditing(). The focus remains, so the
    // poll comes back by itself once the guard and one poll interval have passed.
    clock.advance(PageTyping::kGuardSeconds + PageTyping::kPollSeconds + 0.01);
    EXPECT_TRUE(typing->isPolling());
    text.log.clear();
    text.page = "full more text page";
    text.caret = 12;
    poll();
    EXPECT_THAT(text.log, ElementsAre("updateLineTest", "setHTML full page")) << "taken back again";
    EXPECT_EQ(editor.alerts, 1) << "the alert stays once only";

    // Once the text has lost the keys, nothing is watched until the next session.
    text.editing = false;
    clock.advance(PageTyping::kGuardSeconds + PageTyping::kPollSeconds + 0.01);
    EXPECT_FALSE(typing->isPolling());
}

TEST_F(Typing, AnInsertionIntoAFullPageWithoutTextStays)
{
    text.page = "<div><br></div>";
    beginSession();
    text.height = 990;
    // The page held only an empty block, so the paste is kept even though the alert is shown;
    // there is no setHTML() in the log.
    text.page = "<div><br></div>a long pasted text";
    text.caret = 5;
    poll();
    EXPECT_EQ(editor.alerts, 1);
    EXPECT_THAT(text.log, ElementsAre("updateLineTest"));
}

TEST_F(Typing, AReturnUnderAListItemInsertsTheNextMarkerOnce)
{
    text.page = "x\n1. a";
    beginSession();
    // Typing "b" gives the session a caret of its own, so the following return counts as typed in
    // this session.
    text.type("b"); // a caret is known from here on
    poll();
    text.type("\n");
    poll();
    EXPECT_EQ(text.page, "x\n1. ab\n2. ");
    // Each poll that sees a change runs updateLineTest(); the return's poll also inserts the next
    // number after "1.".
    EXPECT_THAT(text.log, ElementsAre("updateLineTest", "updateLineTest", "insert 2. "));
    text.log.clear();
    poll(); // the marker is a change of its own, and continues nothing
    EXPECT_THAT(text.log, ElementsAre("updateLineTest"));
    EXPECT_EQ(text.page, "x\n1. ab\n2. ");
}

TEST_F(Typing, TheCaretIsFollowedAtMostEveryHalfSecond)
{
    beginSession();
    text.caretRect = QRectF(100, 700, 2, 30);
    text.type("a");
    poll();
    EXPECT_THAT(editor.log, ElementsAre("scroll to 775"));
    // After a scroll, caretFollowPause blocks the next scroll. Another 0.25 s clears it, after
    // which a new change scrolls again.
    EXPECT_TRUE(values.caretFollowPause);
    text.type("b");
    poll();
    EXPECT_THAT(editor.log, ElementsAre("scroll to 775"));
    clock.advance(0.25);
    EXPECT_FALSE(values.caretFollowPause);
    text.type("c");
    poll();
    EXPECT_THAT(editor.log, ElementsAre("scroll to 775", "scroll to 775"));
}

TEST_F(Typing, EachPollMirrorsTheStyleAtTheCaretUnlessThePickerIsChangingIt)
{
    beginSession();
    text.states[EditCommand::Bold] = true;
    text.states[EditCommand::Underline] = true;
    text.values[EditCommand::FontSize] = "3";
    text.values[EditCommand::ForeColor] = "rgb(0, 128, 0)";
    text.values[EditCommand::FontName] = "DejaVu Serif";
    // While the picker is changing the font, the poll does not overwrite the shared style, so it
    // keeps its own values (bold off, size 5).
    shared.changingFont = true;
    poll();
    EXPECT_FALSE(shared.boldEnabled);
    EXPECT_EQ(shared.fontSize, 5);

    shared.changingFont = false;
    poll();
    EXPECT_TRUE(shared.boldEnabled);
    EXPECT_FALSE(shared.italicEnabled);
    EXPECT_TRUE(shared.underlineEnabled);
    EXPECT_EQ(shared.fontSize, 3);
    // The colour string is parsed into a QColor for the picker to show.
    EXPECT_EQ(shared.fontColor, QColor::fromRgbF(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(shared.currentFont.family(), "DejaVu Serif");

    text.values[EditCommand::ForeColor] = "";
    poll();
    EXPECT_FALSE(shared.fontColor.isValid()); // no colour: the next style sends none
}

TEST_F(Typing, TheSessionEndsWhenTheTextLosesTheFocus)
{
    beginSession();
    keyboardUp();
    EXPECT_TRUE(typing->isPinningScroll());
    text.editing = false;
    // Losing the focus ends the poll and the scroll pin, clears textEditingActive and sets
    // endEditGuard. checkState() follows 0.1 s later.
    poll();
    EXPECT_FALSE(typing->isPolling());
    EXPECT_FALSE(typing->isPinningScroll());
    EXPECT_FALSE(state.textEditingActive);
    EXPECT_TRUE(values.endEditGuard);
    editor.log.clear();
    clock.advance(0.1);
    EXPECT_THAT(editor.log, ElementsAre("checkState"));

    // Within 0.3 s the main steps do not run again; the toolbar follows the audio bar every time.
    state.textEditingActive = true;
    state.audioBar = true;
    // This call falls inside the guard, so textEditingActive is left alone, but the toolbar still
    // follows the audio bar. The guard is cleared by 0.35 s after the end.
    typing->didEndEditing();
    EXPECT_TRUE(state.textEditingActive);
    EXPECT_THAT(editor.log, ElementsAre("checkState", "toolbar shown"));
    clock.advance(0.25);
    EXPECT_FALSE(values.endEditGuard);
}

TEST_F(Typing, HideKeyboardNeedsBothKeyboardFlags)
{
    // keyboardBar on its own is not enough; endEditing() is called only after keyboardUp is also
    // set.
    state.keyboardBar = true;
    typing->hideKeyboard();
    EXPECT_THAT(text.log, IsEmpty());
    state.keyboardUp = true;
    typing->hideKeyboard();
    EXPECT_THAT(text.log, ElementsAre("endEditing"));
}

TEST_F(Typing, TheKeyRowComesWithAKeyboardThatRisesOverTheScreen)
{
    KeyboardInfo deskKeyboard;
    // The top of this keyboard, at y 980, stays below the 960-high view. The scroll pin starts
    // anyway, but no key row appears.
    deskKeyboard.end = QRectF(0, 980, 768, 264);
    typing->keyboardWillShow(deskKeyboard);
    EXPECT_TRUE(typing->isPinningScroll());
    EXPECT_FALSE(state.keyboardBar);
    EXPECT_EQ(editor.rowAlpha, 0);

    editor.popover = true;
    // Under a popover the keyboard is not marked up, and keyboardDidShow() leaves the word box
    // hidden.
    keyboardUp();
    EXPECT_FALSE(state.keyboardUp);
    typing->keyboardDidShow();
    EXPECT_EQ(editor.boxAlpha, 0);

    editor.popover = false;
    keyboardUp();
    EXPECT_TRUE(state.keyboardBar);
    EXPECT_TRUE(state.keyboardUp);
    EXPECT_THAT(editor.log, ElementsAre("key row from 964 to 700"));
    EXPECT_EQ(editor.rowAlpha, 1);

    text.page = "three words here";
    editor.log.clear();
    // The word box is shown with a count taken from the current text, then checkState() runs.
    typing->keyboardDidShow();
    EXPECT_EQ(editor.boxAlpha, 1);
    EXPECT_EQ(editor.wordCountText, "Words: 3");
    EXPECT_THAT(editor.log, ElementsAre("checkState"));

    KeyboardInfo down;
    down.end = QRectF(0, 1024, 768, 264);
    // Hiding the keyboard fades both the box and the row. The row ends at y 964 with height 40,
    // and both keyboard flags are cleared.
    typing->keyboardWillHide(down);
    EXPECT_EQ(editor.boxAlpha, 0);
    EXPECT_EQ(editor.rowAlpha, 0);
    EXPECT_EQ(editor.row, QRectF(0, 964, 768, 40));
    EXPECT_FALSE(state.keyboardBar);
    EXPECT_FALSE(state.keyboardUp);
}

TEST_F(Typing, TheSharedStyleReachesTheTextAtTheCaret)
{
    text.states[EditCommand::Italic] = true;
    shared.fontSize = 4;
    shared.currentFont = QFont("ArialMT");
    shared.fontColor = QColor(Qt::red);
    shared.boldEnabled = true;
    shared.italicEnabled = true;
    shared.underlineEnabled = false;
    shared.changingFont = true;
    // The size, font and colour are always sent. Bold is sent because the text's state differs
    // from the shared one; Italic is not, because both are already on. changingFont is cleared
    // afterwards.
    typing->updateColor();
    EXPECT_THAT(editor.log, ElementsAre("canvasUpdateColor"));
    EXPECT_THAT(text.log, ElementsAre("exec fontSize 4", "exec fontName ArialMT", "exec foreColor rgb(255,0,0)", "exec Bold"));
    EXPECT_FALSE(shared.changingFont);

    text.log.clear();
    shared.fontColor = QColor(12, 34, 56);
    shared.boldEnabled = false;
    // The fake toggled Bold on earlier, so turning bold off in the shared style sends Bold again.
    // No foreColor line is sent for this colour.
    typing->updateColor();
    EXPECT_THAT(text.log, ElementsAre("exec fontSize 4", "exec fontName ArialMT", "exec Bold"));
}

TEST_F(Typing, TheSearchTextIsHighlightedOnceThenForgotten)
{
    // With an empty search string nothing is highlighted.
    typing->searchSelect();
    EXPECT_THAT(text.log, IsEmpty());
    shared.searchString = "O'Brien";
    typing->searchSelect();
    EXPECT_THAT(text.log, ElementsAre("highlight O'Brien"));
    EXPECT_EQ(shared.searchString, "");
}

TEST_F(Typing, TheKeysInsertTheirSnippets)
{
    typing->kbButton(16);
    typing->kbButton(2);
    // A key number with no snippet inserts nothing.
    typing->kbButton(99);
    EXPECT_THAT(text.log, ElementsAre("insert 1. ", "insert -"));
}

TEST_F(Typing, GuardsClearEvenWhenTheEditorHasGone)
{
    beginSession();
    text.caretRect = QRectF(100, 700, 2, 30);
    text.height = 990;
    text.page = "pasted into a full page";
    text.caret = 3;
    text.editing = false;
    // A single poll sets all three guards: a full-page paste, a caret scroll and a loss of focus.
    poll();
    EXPECT_TRUE(values.rollbackGuard);
    EXPECT_TRUE(values.caretFollowPause);
    EXPECT_TRUE(values.endEditGuard);
    // The guards live in values, which outlives the session, and they still clear on time after
    // the session is destroyed.
    typing.reset();
    clock.advance(1);
    EXPECT_FALSE(values.rollbackGuard);
    EXPECT_FALSE(values.caretFollowPause);
    EXPECT_FALSE(values.endEditGuard);
}

TEST_F(Typing, TheScrollPinRunsWhileTheKeyboardIsUp)
{
    keyboardUp();
    clock.advance(0.1);
    // At least nine pins in 0.1 s while the keyboard is up; after stopTimers() the count no longer
    // changes.
    EXPECT_GE(text.pins, 9);
    typing->stopTimers();
    const int pins = text.pins;
    clock.advance(0.1);
    EXPECT_EQ(text.pins, pins);
}

} // namespace
