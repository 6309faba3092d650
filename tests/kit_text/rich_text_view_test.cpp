/*
 * Tests RichTextView, an editor loaded from a page's HTML and a PageLook, along with the font
 * aliases and PageLayout. The fixture loads pages with an editable look and moves the caret
 * through a QTextCursor. It shows a real window only where mouse clicks or key presses must reach
 * the view. The checks cover a failed load leaving no page, HTML and text read-back, caret
 * offsets, the measuring twin, paste, highlight overlays, command queries, the caret rectangle,
 * focus, the clipboard and the edit menu. The last test checks that PageLayout paints the same
 * text off screen.
 */
#include "kit/text/page_layout.h"
#include "kit/text/rich_text_view.h"
#include "kit/text/text_environment.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace kit::text;

namespace {

PageLook editableLook()
{
    PageLook look;
    look.editable = true;
    return look;
}

class TextView : public ::testing::Test {
protected:
    void load(const std::optional<QString>& html, PageLook look = editableLook())
    {
        // An ASSERT failure inside a void helper ends only this helper, and the calling test
        // carries on.
        ASSERT_TRUE(view.loadPage(look, html));
    }
    void caretAt(int position)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(position);
        view.setTextCursor(c);
    }
    void show()
    {
        // 692 matches the default page width that PageLook falls back to.
        view.resize(692, 952);
        view.show();
        view.activateWindow();
        // Waiting for activation lets the later mouse and key events reach the view.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    RichTextView view;
};

TEST(TextEnvironment, ThePageFontHasArialsMetrics)
{
    // The aliases map Arial and ArialMT to Liberation Sans, so line metrics match the page font.
    installFontAliases();
    EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(QFont("ArialMT")).family(), "Liberation Sans");
}

TEST_F(TextView, WithoutAPageEveryReadingFailsAndNothingCanBeTyped)
{
    EXPECT_EQ(view.innerHtml(), std::nullopt);
    EXPECT_EQ(view.innerText(), std::nullopt);

    load("kept");
    // One character over the limit makes the load fail. The earlier "kept" page does not survive:
    // the view is left with no page at all.
    const QString tooLong(RichTextView::kMaxPageHtmlLength + 1, u'x');
    EXPECT_FALSE(view.loadPage(editableLook(), tooLong));
    EXPECT_FALSE(view.hasPage());
    EXPECT_EQ(view.innerHtml(), std::nullopt); // never "", which a save would store over the page
    EXPECT_FALSE(view.isEditable());
    // Without a page, editing cannot be turned on.
    view.setEditable(true);
    EXPECT_FALSE(view.isEditable());
    view.pasteHtmlAtCaret("typed");
    EXPECT_FALSE(view.execCommand(EditCommand::Bold));
    EXPECT_EQ(view.innerText(), std::nullopt);
    EXPECT_EQ(view.selectedTextRect(), QRectF());
}

TEST_F(TextView, ReadsBackWhatItLoaded)
{
    load("<b>a</b>&nbsp; b<div><br></div><div>c</div>");
    EXPECT_EQ(view.innerHtml(), "<b>a</b>&nbsp; b<div><br></div><div>c</div>");
    // &nbsp; reads as a space, giving two spaces. A div holding only br is an empty line, giving
    // "\n\n".
    EXPECT_EQ(view.innerText(), "a  b\n\nc");
    // A missing body loads an empty page, whose HTML is "" rather than nullopt as with no page.
    load(std::nullopt);
    EXPECT_EQ(view.innerHtml(), "");
    load("");
    EXPECT_EQ(view.innerHtml(), "");
}

TEST_F(TextView, CaretOffsetCountsCharactersButNotLineBreaks)
{
    load("ab<div>cd</div>");
    caretAt(5); // end of "cd"
    // Position 5 counts the block separator after "ab"; leaving it out gives 5 - 1 = 4. Line index
    // 1 is the second block.
    EXPECT_EQ(view.caretCharacterOffset(), 4);
    EXPECT_EQ(view.caretLineIndex(), 1);
    caretAt(1);
    EXPECT_EQ(view.caretCharacterOffset(), 1);
    EXPECT_EQ(view.caretLineIndex(), 0);
}

TEST_F(TextView, TheTwinMeasuresALineHeightALine)
{
    load(std::nullopt);
    EXPECT_EQ(view.measuringTwinHeight(), 0); // the twin is empty until it is updated
    view.copyToMeasuringTwin();
    // An empty page still measures one line of the default 30 px line height.
    EXPECT_EQ(view.measuringTwinHeight(), 30);
    load("a<div>b</div><div><br></div>");
    view.copyToMeasuringTwin();
    // Three blocks, including the one holding only br, give 3 × 30 = 90.
    EXPECT_EQ(view.measuringTwinHeight(), 90);
    load(QString(300, u'w')); // one word wider than the page breaks over lines
    view.copyToMeasuringTwin();
    EXPECT_GT(view.measuringTwinHeight(), 30);
    // Wrapped lines still stack in whole line heights.
    EXPECT_EQ(int(view.measuringTwinHeight()) % 30, 0);
}

TEST_F(TextView, PastedMarkupLandsAtTheCaretAndTakesItsStyle)
{
    load("<b>ab</b>");
    caretAt(1);
    view.pasteHtmlAtCaret("x<i>y</i>\nz");
    // At offset 1 inside the bold run, "x" and the italic "y" stay bold. The newline splits off a
    // new div, and "z" joins the remaining "b" in bold. Counting a, x, y, z without the break
    // gives offset 4.
    EXPECT_EQ(view.innerHtml(), "<b>ax<i>y</i></b><div><b>zb</b></div>");
    EXPECT_EQ(view.caretCharacterOffset(), 4); // after "z"
}

TEST_F(TextView, PasteReplacesTheSelection)
{
    load("hello world");
    QTextCursor c = view.textCursor();
    c.setPosition(0);
    // KeepAnchor keeps 0 as the anchor, so the selection is "hello".
    c.setPosition(5, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    view.pasteHtmlAtCaret("bye");
    EXPECT_EQ(view.innerHtml(), "bye world");
}

TEST_F(TextView, HighlightsAreAnOverlayThatNeverReachesTheHtml)
{
    load("Apple pie<div>apple, APPLE</div>");
    const QString before = *view.innerHtml();
    // Matching ignores case, so Apple, apple and APPLE give 3.
    EXPECT_EQ(view.highlightAll("apple"), 3);
    EXPECT_EQ(view.highlightCount(), 3);
    EXPECT_EQ(view.innerHtml(), before);
    // "pp" occurs once in each of the three apples.
    EXPECT_EQ(view.highlightAll("pp"), 3); // replaces the earlier marks
    EXPECT_EQ(view.highlightAll("aa"), 0);
    EXPECT_EQ(view.highlightAll(""), 0);
    view.highlightAll("pie");
    view.clearHighlights();
    EXPECT_EQ(view.highlightCount(), 0);
    EXPECT_EQ(view.innerHtml(), before);
    view.highlightAll("pie");
    load("pie");
    EXPECT_EQ(view.highlightCount(), 0); // a load replaces everything
}

TEST_F(TextView, QueriesAndCommandsActOnTheViewsCaret)
{
    load("abc");
    caretAt(3);
    EXPECT_TRUE(view.execCommand(EditCommand::Bold));
    EXPECT_TRUE(view.queryCommandState(EditCommand::Bold));
    EXPECT_TRUE(view.execCommand(EditCommand::ForeColor, "rgb(255,0,0)"));
    // The value is accepted without spaces and read back as "rgb(r, g, b)" with spaces.
    EXPECT_EQ(view.queryCommandValue(EditCommand::ForeColor), "rgb(255, 0, 0)");
    view.pasteHtmlAtCaret("d");
    // The styles set at the caret carry into the pasted "d", written with the font element outside
    // the b.
    EXPECT_EQ(view.innerHtml(), "abc<font color=\"#ff0000\"><b>d</b></font>");
}

TEST_F(TextView, TheCaretRectangleIsInPagePoints)
{
    load("a<div>b</div>");
    // Position 3 is after "b" on the second line: a at 0, the separator at 1, b at 2.
    caretAt(3);
    const QRectF r = view.selectedTextRect();
    // With 30 px lines, the second line spans roughly 30 to 60. After one character the left edge
    // sits between 0 and 30.
    EXPECT_GE(r.top(), 30);
    EXPECT_LE(r.bottom(), 61);
    EXPECT_GT(r.height(), 20);
    EXPECT_GT(r.left(), 0);
    EXPECT_LT(r.left(), 30);
}

TEST_F(TextView, RightToLeftPagesStartAtTheRight)
{
    PageLook look = editableLook();
    look.rightToLeft = true;
    load(QString::fromUtf8("שלום"), look);
    caretAt(0);
    // In a right-to-left page, offset 0 sits near the right edge of the 692 px page.
    EXPECT_GT(view.selectedTextRect().left(), 600);
}

TEST_F(TextView, EditingFollowsTheFocusLikeAnActiveElement)
{
    load("abc");
    show();
    EXPECT_FALSE(view.isActiveElement());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(view.isActiveElement());
    // The click puts the caret at the start, so "x" lands before "abc".
    QTest::keyClicks(&view, "x");
    EXPECT_EQ(view.innerText(), "xabc");
    view.blur();
    EXPECT_FALSE(view.isActiveElement());

    view.setEditable(false);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(view.isActiveElement()); // a page that cannot be edited takes no focus
    QTest::keyClicks(&view, "y");
    EXPECT_EQ(view.innerText(), "xabc");

    view.setEditable(true);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(view.isActiveElement());
    load("other");
    EXPECT_FALSE(view.isActiveElement()); // a load starts without a focused element
}

TEST_F(TextView, ShiftReturnStartsANewLine)
{
    load("ab");
    show();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 10));
    caretAt(1);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    // Shift+Return splits the block the same way as a plain new line, rather than adding a br.
    EXPECT_EQ(view.innerHtml(), "a<div>b</div>");
}

TEST_F(TextView, CopiedTextCarriesPageMarkupAndPastesBackUnchanged)
{
    load("<b>a</b>b<div><i>c</i></div>");
    view.selectAll();
    view.copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->html(), "<b>a</b>b<div><i>c</i></div>");
    // The plain text joins blocks with "\n".
    EXPECT_EQ(data->text(), "ab\nc");
    view.selectAll();
    // Pasting the copy over the whole page gives back identical HTML.
    view.paste();
    EXPECT_EQ(view.innerHtml(), "<b>a</b>b<div><i>c</i></div>");
}

TEST_F(TextView, TheEditMenuCarriesThePagesItemsAfterTheStandardOnes)
{
    load("abc");
    int ran = 0;
    view.setEditMenuItems({{"first", [&ran] { ran = 1; }}, {"second", [&ran] { ran = 2; }}});
    std::unique_ptr<QMenu> menu(view.createEditMenu(QPoint(1, 1)));
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 4);
    // At least four actions: the page's items come last, in the order given, after the standard
    // ones.
    EXPECT_EQ(actions[actions.size() - 2]->text(), "first");
    EXPECT_EQ(actions.last()->text(), "second");
    EXPECT_TRUE(actions.first()->text().size() > 0); // a standard item comes first
    // Triggering an item runs its own callback.
    actions.last()->trigger();
    EXPECT_EQ(ran, 2);
}

TEST(PageLayout, DrawsTheTextAsTheViewLaysItOut)
{
    // A layout draws without a view. Two lines at 30 px each give a content height of 60.
    const PageLayout layout(PageLook{}, "<b>Hello</b><div>world</div>");
    EXPECT_TRUE(layout.hasPage());
    EXPECT_EQ(layout.contentHeight(), 60);
    QImage image(692, 952, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layout.draw(painter, QRectF(0, 0, 692, 952));
    painter.end();
    // Counts non-transparent pixels in the top 60 rows and first 200 columns; more than 50 shows
    // the text was drawn.
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(inked, 50);
    // Samples every 7th pixel below the content. All transparent shows that nothing is painted
    // past contentHeight and no background fill is drawn.
    for (int y = 60; y < 952; y += 7)
        for (int x = 0; x < 692; x += 7)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

} // namespace
