/*
 * Drives a PageTextViewSub on a virtual clock, with injected sources for the writing direction and
 * for the date. The tests cover loading and failed loading, inserted snippets, caret offsets,
 * content height, timed highlights, touches, focus and keys, the edit menu, edit commands and
 * paste. The touch, focus and key tests first show the window, then gather the view's
 * "didBeginEditing" and "textViewDidChangeSelection" notifications in `told` and count them.
 */
#include "editor/page_text/page_text_view_sub.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/date_format.h"
#include "kit/foundation/notification_center.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMenu>
#include <QPointingDevice>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>


#include <memory>

namespace {

class PageText : public ::testing::Test {
protected:
    // The clock must be set before the view is made, and the two sources let a test flip the
    // direction and fix the date the menu inserts.
    void SetUp() override
    {
        kit::setClock(&clock);
        view = std::make_unique<PageTextViewSub>();
        view->setRightToLeftSource([this] { return rightToLeft; });
        view->setDateSource([] { return QDateTime(QDate(2026, 12, 14), QTime(17, 43, 5)); });
    }
    void TearDown() override
    {
        // The view is destroyed first, while the virtual clock is still the one set; only then is
        // the clock detached.
        view.reset();
        kit::setClock(nullptr);
    }
    // Positions count document characters, and a break between blocks counts as one; for
    // "ab<div>cd</div>", position 5 is the end of "cd".
    void caretAt(int position)
    {
        QTextCursor c = view->textCursor();
        c.setPosition(position);
        view->setTextCursor(c);
    }
    // From now on `told` gathers the notifications the text posts to tell the editor, in order.
    void hearEditorCalls()
    {
        for (const char* name : {"didBeginEditing", "textViewDidChangeSelection"})
            observers.on(name, [this, name] { told.push_back(QString::fromLatin1(name)); });
    }
    // Touches, clicks, focus and key presses are only delivered to a shown, active window, so the
    // tests that send them call this first.
    void show()
    {
        view->resize(692, 952);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    kit::VirtualClock clock;
    bool rightToLeft = false;
    std::unique_ptr<PageTextViewSub> view;
    std::vector<QString> told;
    kit::Observers observers;
};

// An html longer than kMaxPageHtmlLength is refused. Html and text stay nullopt rather than
// becoming "", and length, range, selection rect and the one 30-pixel line all stay at their empty
// values. Even after enableEdit, typing neither creates a text nor starts editing, so a failed
// read can never be saved back as an empty page.
TEST_F(PageText, AFailedReadIsReportedNeverAnEmptyText)
{
    EXPECT_EQ(view->html(), std::nullopt); // nothing loaded yet
    EXPECT_EQ(view->text(), std::nullopt);

    view->setHTML(QString(kit::text::RichTextView::kMaxPageHtmlLength + 1, u'x'));
    EXPECT_EQ(view->html(), std::nullopt);
    EXPECT_EQ(view->text(), std::nullopt);
    EXPECT_EQ(view->length(), 0);
    EXPECT_EQ(view->currentTotalRange(), 0);
    EXPECT_EQ(view->contentHeight(), 30);
    EXPECT_EQ(view->rectForSelectedText(), QRectF());
    view->enableEdit();
    view->insertHTMLAtCaret("typed over the page");
    EXPECT_EQ(view->html(), std::nullopt);
    EXPECT_FALSE(view->isEditing());
}

TEST_F(PageText, LoadsNoTextEmptyTextAndStoredLineBreaks)
{
    // Nullopt loads as an empty page. Stored "\n" characters become div blocks, and text() turns
    // the blocks back into "\n". The length is 12: "first" (5) plus one break plus "second" (6).
    view->setHTML(std::nullopt);
    EXPECT_EQ(view->html(), "");
    view->setHTML(QString(""));
    EXPECT_EQ(view->html(), "");
    view->setHTML(QString("first\nsecond"));
    EXPECT_EQ(view->html(), "first<div>second</div>");
    EXPECT_EQ(view->text(), "first\nsecond");
    EXPECT_EQ(view->length(), 12);
}

TEST_F(PageText, TheDocumentsDirectionFollowsTheInputLanguage)
{
    // The direction is asked of the source at each setHTML, so flipping the flag takes effect at
    // the next load.
    rightToLeft = true;
    view->setHTML(QString::fromUtf8("שלום"));
    EXPECT_TRUE(view->look().rightToLeft);
    rightToLeft = false;
    view->setHTML(QString("hello"));
    EXPECT_FALSE(view->look().rightToLeft);
}

TEST_F(PageText, SnippetsArriveAsTyped)
{
    view->setHTML(QString("<b>x</b>"));
    caretAt(1);
    // The raw string's quotes, backslash and "\n" letters arrive literally inside the bold. A real
    // newline in the next snippet opens a new bold div. The five &nbsp; entities read back as five
    // spaces in text() but alternate with plain spaces in html(). The "<" and ">" come back
    // escaped, so a snippet is taken as typed text and never as mark-up.
    view->insertHTMLAtCaret(R"(it's "quoted" \ and \n)");
    view->insertHTMLAtCaret("\nnext line");
    view->insertHTMLAtCaret("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;< >");
    EXPECT_EQ(view->text(), "x" R"(it's "quoted" \ and \n)" "\nnext line     < >");
    EXPECT_EQ(view->html(), R"(<b>xit's "quoted" \ and \n</b><div><b>next line&nbsp; &nbsp; &nbsp;&lt; &gt;</b></div>)");
}

TEST_F(PageText, CurrentTotalRangeCountsTheLineBreaksBeforeTheCaret)
{
    view->setHTML(QString("ab<div>cd</div>"));
    // Caret at 5 is after "cd". caretCharacterOffset skips the block break and gives 4;
    // currentTotalRange adds the one break before the caret and gives 5, which equals length().
    caretAt(5); // end of the second line
    EXPECT_EQ(view->caretCharacterOffset(), 4);
    EXPECT_EQ(view->currentTotalRange(), 5);
    EXPECT_EQ(view->currentTotalRange(), view->length());
    // At position 2 no break lies before the caret, so both counts are 2 and text().left(2) is
    // "ab".
    caretAt(2); // end of the first line: the later line break is not before the caret
    EXPECT_EQ(view->currentTotalRange(), 2);
    EXPECT_EQ(view->text()->left(view->currentTotalRange()), "ab");
}

TEST_F(PageText, ContentHeightIsThirtyALine)
{
    view->setHTML(std::nullopt);
    EXPECT_EQ(view->contentHeight(), 30);
    // Each inserted <br> adds exactly one 30-pixel line: 2 lines give 60, up to 5 lines at 150.
    for (int lines = 2; lines <= 5; ++lines) {
        view->insertHTMLAtCaret("<br>");
        EXPECT_EQ(view->contentHeight(), 30 * lines);
    }
    // A 300-letter word is wider than the page and wraps, so a sixth line at least is added.
    view->insertHTMLAtCaret(QString(300, u'm')); // a word wider than the page wraps
    EXPECT_GE(view->contentHeight(), 30 * 6);
}

TEST_F(PageText, HighlightsCountHitsGoAfterThreeSecondsAndNeverReachTheHtml)
{
    view->setHTML(QString("O'Brien's <b>o'brien</b><div>x</div>"));
    const std::optional<QString> before = view->html();
    // The match ignores case and takes the apostrophe literally, so "O'Brien" and the bold
    // "o'brien" give 2 hits.
    EXPECT_EQ(view->highlightAllOccurencesOfString("o'brien"), 2);
    EXPECT_EQ(view->highlightCount(), 2);
    EXPECT_EQ(view->html(), before); // a save during the highlight stores the page as it is
    // The hits last three seconds: at 2.9 s both remain, and at 3.1 s both are gone. Html is
    // compared before and after, so the highlights never enter a save.
    clock.advance(2.9);
    EXPECT_EQ(view->highlightCount(), 2);
    clock.advance(0.2);
    EXPECT_EQ(view->highlightCount(), 0);
    EXPECT_EQ(view->html(), before);
    // The C++ string is a\b; the page holds no such text, so there are 0 hits.
    EXPECT_EQ(view->highlightAllOccurencesOfString("a\\b"), 0);
    view->highlightAllOccurencesOfString("x");
    // removeAllHighlights clears hits before their three seconds run out.
    view->removeAllHighlights();
    EXPECT_EQ(view->highlightCount(), 0);
}

TEST_F(PageText, EachTouchTellsTheEditorOnceInOrder)
{
    view->setHTML(QString("abc"));
    view->enableEdit();
    show();
    hearEditorCalls();

    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* screen = device.get();
    // A touch press and release tells the editor exactly once, in the order "didBeginEditing" then
    // "textViewDidChangeSelection", and starts editing. A mouse click tells the same pair.
    QTest::touchEvent(view->viewport(), screen).press(0, QPoint(10, 10));
    QTest::touchEvent(view->viewport(), screen).release(0, QPoint(10, 10));
    EXPECT_EQ(told, (std::vector<QString>{"didBeginEditing", "textViewDidChangeSelection"}));
    EXPECT_TRUE(view->isEditing());

    told.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(told, (std::vector<QString>{"didBeginEditing", "textViewDidChangeSelection"}));

    told.clear();
    // After disableEdit a click still posts both notifications but does not start editing.
    view->disableEdit();
    EXPECT_FALSE(view->isEditing());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(told.size(), 2u); // told at every touch, editable or not
    EXPECT_FALSE(view->isEditing());
}

TEST_F(PageText, TheKeysComingBackToTheTextTellTheEditorAsATouch)
{
    view->setHTML(QString("abc"));
    view->enableEdit();
    show();
    hearEditorCalls();

    const struct {
        Qt::FocusReason reason;
        bool tells;
    } cases[] = {
        {Qt::TabFocusReason, true},
        {Qt::BacktabFocusReason, true},
        {Qt::ShortcutFocusReason, true},
        {Qt::OtherFocusReason, true},        // an alert closing gives the keys back
        {Qt::MouseFocusReason, false},       // the press itself tells
        {Qt::ActiveWindowFocusReason, false}, // the window came back: nothing changed
        {Qt::PopupFocusReason, false},
    };
    for (const auto& c : cases) {
        // Focus is cleared first so each setFocus is a real change of focus, and `told` only holds
        // what that change posted.
        view->clearFocus();
        ASSERT_FALSE(view->hasFocus());
        told.clear();
        view->setFocus(c.reason);
        ASSERT_TRUE(view->hasFocus()) << c.reason;
        // Keyboard and other reasons tell the pair as a touch does. Mouse, window and popup
        // reasons tell nothing.
        EXPECT_EQ(told.size(), c.tells ? 2u : 0u) << c.reason;
    }

    // With editing off, even a Tab focus tells nothing.
    view->disableEdit();
    view->clearFocus();
    told.clear();
    view->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(told.empty()) << "a text that cannot be edited is not being edited";
}

TEST_F(PageText, TheKeysTellTheEditorAsATouchAndToggleTheStyles)
{
    view->setHTML(QString("abc def"));
    view->enableEdit();
    show();
    EXPECT_TRUE(view->focusPolicy() & Qt::TabFocus) << "Tab reaches the editable text";
    hearEditorCalls();
    // The caret starts at 3, inside "abc def".
    caretAt(3);

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool tells;
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, true},
        {Qt::Key_End, Qt::NoModifier, true},
        {Qt::Key_End, Qt::NoModifier, false}, // the caret stays: nothing to tell
        {Qt::Key_Left, Qt::ShiftModifier, true},
        {Qt::Key_X, Qt::NoModifier, false},   // typing is no caret placing
    };
    // A caret move tells the pair. The second End leaves the caret where it already was and tells
    // nothing. Shift+Left changes the selection and tells; typing X tells nothing.
    for (const Case& c : cases) {
        told.clear();
        QTest::keyClick(view.get(), c.key, c.modifiers);
        EXPECT_EQ(told.size(), c.tells ? 2u : 0u) << c.key;
    }

    view->selectAll();
    for (auto [key, command] : {std::pair{Qt::Key_B, kit::text::EditCommand::Bold},
                                {Qt::Key_I, kit::text::EditCommand::Italic},
                                {Qt::Key_U, kit::text::EditCommand::Underline}}) {
        QTest::keyClick(view.get(), key, Qt::ControlModifier);
        EXPECT_TRUE(view->queryCommandState(command)) << key;
        QTest::keyClick(view.get(), key, Qt::ControlModifier);
        EXPECT_FALSE(view->queryCommandState(command)) << key;
    }
}

TEST_F(PageText, TheEditMenuInsertsTheDateAndTheTime)
{
    view->setHTML(std::nullopt);
    view->loadMenu();
    std::unique_ptr<QMenu> menu(view->createEditMenu(QPoint(1, 1)));
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    const QDateTime when(QDate(2026, 12, 14), QTime(17, 43, 5));
    // The last two menu actions come from the fixed date source: the date formatted with the
    // "EdMMM" template, then the time as 17:43:05.
    EXPECT_EQ(actions[actions.size() - 2]->text(), kit::formatDateTemplate(when, "EdMMM"));
    EXPECT_EQ(actions.last()->text(), "17:43:05");

    // The time is inserted, then a typed space, then the date, giving "17:43:05 " followed by the
    // date. The en_US line pins what the template yields for this date.
    actions.last()->trigger();
    view->insertHTMLAtCaret(" ");
    actions[actions.size() - 2]->trigger();
    EXPECT_EQ(view->text(), "17:43:05 " + kit::formatDateTemplate(when, "EdMMM"));
    EXPECT_EQ(kit::formatDateTemplate(when, "EdMMM", "en_US"), "Mon, Dec 14");
}

TEST_F(PageText, ThePickersCommandsReachTheText)
{
    view->setHTML(QString("abc"));
    view->selectAll();
    // A fresh page reports font size "5" and font name "Arial" for the selection.
    EXPECT_EQ(view->queryCommandValue(kit::text::EditCommand::FontSize), "5");
    EXPECT_EQ(view->queryCommandValue(kit::text::EditCommand::FontName), "Arial");
    EXPECT_TRUE(view->execCommand(kit::text::EditCommand::FontName, "ArialMT"));
    EXPECT_TRUE(view->execCommand(kit::text::EditCommand::FontSize, "5"));
    EXPECT_TRUE(view->execCommand(kit::text::EditCommand::ForeColor, "rgb(255,128,0)"));
    EXPECT_TRUE(view->execCommand(kit::text::EditCommand::Bold));
    // The three font commands merge into one font element around the bold; the colour
    // rgb(255,128,0) is written as #ff8000.
    EXPECT_EQ(view->html(), R"(<font face="ArialMT" size="5" color="#ff8000"><b>abc</b></font>)");
}

} // namespace

namespace {

// A paste takes another program's mark-up as its text with the tags stripped, plain text as it
// is, and a page's own copy with its formatting; the clipboard itself is left as it was.
TEST_F(PageText, PasteStripsOtherProgramsMarkUpAndNeverChangesTheClipboard)
{
    // Each case gives the clipboard's text and html, whether the data carries the page's own type,
    // and the plain text the paste must produce.
    struct Case {
        const char* what;
        QString text, html;
        bool fromPage;
        QString pasted;
    };
    const Case cases[] = {
        {"rich, from elsewhere", "Hi <b>there</b>", "<p><b>Hi</b> there</p>", false, "Hi there"},
        {"plain text", "x < 5 and y > 3", "", false, "x < 5 and y > 3"},
        {"a page's own copy", "Hi there", "<b>Hi</b> there", true, "Hi there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->setHTML(QString(""));
        // setMimeData hands this QMimeData to the clipboard, which owns it from then on.
        auto* data = new QMimeData;
        data->setText(c.text);
        if (!c.html.isEmpty())
            data->setHtml(c.html);
        // Only this custom type marks a page's own copy, and only then is the html's formatting
        // kept.
        if (c.fromPage)
            data->setData("application/x-inkwright-page-text", "1");
        QGuiApplication::clipboard()->setMimeData(data);
        view->paste();
        EXPECT_EQ(view->toPlainText(), c.pasted);
        // A "<b>" survives the paste only for the page's own copy; the other program's <b> is
        // stripped.
        EXPECT_EQ(view->html().value_or("").contains("<b>"), c.fromPage) << view->html().value_or("").toStdString();
        const QMimeData* after = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(after, nullptr);
        // The clipboard still holds the same text, and html only if it had html, so paste reads
        // the clipboard without rewriting it.
        EXPECT_EQ(after->text(), c.text);
        EXPECT_EQ(after->hasHtml(), !c.html.isEmpty());
    }
}

} // namespace
