/*
 * Tests the cursor-level functions queryCommandState, queryCommandValue and execCommand on a
 * QTextDocument filled by writeRichText from parsed page HTML. html() reads the document back
 * through readRichText and serializePageHtml, so every check also covers the round trip to markup.
 * Each test starts from "<b>hello</b> world" and the default PageLook, which supplies the values
 * that unstyled text reads back.
 */
#include "kit/text/document_bridge.h"
#include "kit/text/page_html.h"
#include "kit/text/text_commands.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kit::text;

namespace {

// A page holding "hello world", "hello" bold.
class TextCommands : public ::testing::Test {
protected:
    void SetUp() override { writeRichText(document, parsePageHtml("<b>hello</b> world"), look); }

    QTextCursor select(int from, int to)
    {
        QTextCursor c(&document);
        // from becomes the anchor and to the position; equal values give a bare caret.
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        return c;
    }
    QString html() const { return serializePageHtml(readRichText(document)); }

    PageLook look;
    QTextDocument document;
};

TEST_F(TextCommands, StatesAnswerForTheCaretAndTheWholeSelection)
{
    // Offset 3 lies inside the bold "hello" and offset 8 inside the plain "world".
    EXPECT_TRUE(queryCommandState(select(3, 3), EditCommand::Bold));
    EXPECT_FALSE(queryCommandState(select(8, 8), EditCommand::Bold));
    // A selection counts as bold only when all of it is: 0 to 5 covers just "hello", while 0 to 11
    // is mixed.
    EXPECT_TRUE(queryCommandState(select(0, 5), EditCommand::Bold));
    EXPECT_FALSE(queryCommandState(select(0, 11), EditCommand::Bold));
    EXPECT_FALSE(queryCommandState(select(3, 3), EditCommand::Italic));
    // A state command's value reads as the string "true".
    EXPECT_EQ(queryCommandValue(select(3, 3), EditCommand::Bold, look), "true");
}

TEST_F(TextCommands, ToggleOnAMixedSelectionTurnsTheStyleOnThenOff)
{
    QTextCursor all = select(0, 11);
    // On a mixed selection, the first toggle makes everything bold and the second clears it.
    ASSERT_TRUE(execCommand(all, EditCommand::Bold, {}, look));
    EXPECT_EQ(html(), "<b>hello world</b>");
    ASSERT_TRUE(execCommand(all, EditCommand::Bold, {}, look));
    EXPECT_EQ(html(), "hello world");
    execCommand(all, EditCommand::Italic, {}, look);
    execCommand(all, EditCommand::Underline, {}, look);
    // Italic then underline nests as i outside u.
    EXPECT_EQ(html(), "<i><u>hello world</u></i>");
}

TEST_F(TextCommands, ACommandAtTheCaretStylesWhatIsTypedNext)
{
    // Offset 11 is the end of "hello world".
    QTextCursor caret = select(11, 11);
    execCommand(caret, EditCommand::Underline, {}, look);
    execCommand(caret, EditCommand::FontSize, "7", look);
    // The two styles set at the caret apply only to what is typed next.
    caret.insertText("!");
    EXPECT_EQ(html(), "<b>hello</b> world<font size=\"7\"><u>!</u></font>");
}

TEST_F(TextCommands, ValuesOfUnstyledTextAreThePagesOwn)
{
    const QTextCursor caret = select(8, 8);
    EXPECT_EQ(queryCommandValue(caret, EditCommand::FontSize, look), "5"); // 25 px is nearest size 5 (24 px)
    EXPECT_EQ(queryCommandValue(caret, EditCommand::ForeColor, look), "rgb(0, 0, 0)");
    EXPECT_EQ(queryCommandValue(caret, EditCommand::FontName, look), "Arial");
}

TEST_F(TextCommands, ValueCommandsSetWhatTheQueriesReadBack)
{
    // An empty readBack expects the page's own value.
    struct Case {
        EditCommand command;
        QString value;
        bool accepted;
        QString readBack; // empty: unchanged from the page's own value
        QString html;
    };
    const std::vector<Case> cases = {
        {EditCommand::FontSize, "3", true, "3", "<font size=\"3\"><b>hello</b> world</font>"},
        {EditCommand::FontSize, "9", true, "7", "<font size=\"7\"><b>hello</b> world</font>"},
        {EditCommand::FontSize, "+1", true, "6", "<font size=\"6\"><b>hello</b> world</font>"},
        {EditCommand::FontSize, "big", false, "5", "<b>hello</b> world"},
        {EditCommand::FontName, "Helvetica", true, "Helvetica", "<font face=\"Helvetica\"><b>hello</b> world</font>"},
        {EditCommand::FontName, " ", false, "Arial", "<b>hello</b> world"},
        {EditCommand::ForeColor, "rgb(0,0,0)", true, "rgb(0, 0, 0)", "<font color=\"#000000\"><b>hello</b> world</font>"},
        {EditCommand::ForeColor, "rgb(0,0,255)", true, "rgb(0, 0, 255)", "<font color=\"#0000ff\"><b>hello</b> world</font>"},
        {EditCommand::ForeColor, "rgb(255,255,0)", true, "rgb(255, 255, 0)", "<font color=\"#ffff00\"><b>hello</b> world</font>"},
        {EditCommand::ForeColor, "rgb(0,128,0)", true, "rgb(0, 128, 0)", "<font color=\"#008000\"><b>hello</b> world</font>"},
        {EditCommand::ForeColor, "rgb(255,0,0)", true, "rgb(255, 0, 0)", "<font color=\"#ff0000\"><b>hello</b> world</font>"},
        {EditCommand::ForeColor, "rgb(255,128,0)", true, "rgb(255, 128, 0)", "<font color=\"#ff8000\"><b>hello</b> world</font>"},
        {EditCommand::ForeColor, "no colour", false, "rgb(0, 0, 0)", "<b>hello</b> world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Calling SetUp again rewrites the page, so each case starts from the plain "<b>hello</b>
        // world".
        SetUp();
        QTextCursor all = select(0, 11);
        EXPECT_EQ(execCommand(all, c.command, c.value, look), c.accepted);
        EXPECT_EQ(queryCommandValue(all, c.command, look), c.readBack);
        EXPECT_EQ(html(), c.html);
    }
}

} // namespace
