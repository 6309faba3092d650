// The rules of typing as plain functions: words, colours, the full page, lists, the caret and the
// key row's frames.

#include "editor/typing/accessory_keys.h"
#include "editor/typing/typing_rules.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>

namespace {

using namespace editor;
using kit::ui::InterfaceOrientation;

// Each case feeds integerValue a Latin-1 string. Leading blanks and tabs are skipped and a sign is
// read. Reading stops at the first non-digit, so "\t-3x" gives -3. A string that starts with a
// letter gives 0, and so does an empty one. A twenty-digit value clamps to the int bound of its
// sign.
TEST(TypingRules, ReadsIntegersLikeTheAnswersComeLeadingBlanksSignsAndJunk)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"5", 5}, {" 128", 128}, {"\t-3x", -3}, {"+7", 7}, {"x1", 0}, {"", 0},
                 {"99999999999999999999", std::numeric_limits<int>::max()},
                 {"-99999999999999999999", std::numeric_limits<int>::min()}};
    for (const auto& c : cases)
        EXPECT_EQ(integerValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

// wordCount splits on any white space, so blanks alone give 0 and a run of blanks or breaks counts
// as one gap. In the last case, the emoji after the plain space is a word of its own, which makes
// three.
TEST(TypingRules, CountsWordsBetweenAnyWhiteSpace)
{
    EXPECT_EQ(wordCount(""), 0);
    EXPECT_EQ(wordCount("   "), 0);
    EXPECT_EQ(wordCount("  two     words  "), 2);
    EXPECT_EQ(wordCount("one\ntwo\tthree\n\n"), 3);
    EXPECT_EQ(wordCount(QString::fromUtf8("a\u00A0b \U0001F604")), 3); // a non-breaking space parts words
    EXPECT_EQ(wordCountLabel(12), "Words: 12");
}

// Blanks after the commas are optional: rgb(255,128,0) reads like the spaced form. An empty
// answer, a keyword, empty parentheses or only two numbers give nullopt. Expected colours are
// built with fromRgbF, so the check is on channel fractions, not on the bytes of the answer.
TEST(TypingRules, ReadsTheColourAnswerChannelByChannel)
{
    const struct {
        const char* answer;
        std::optional<QColor> colour;
    } cases[] = {
        {"rgb(0, 128, 0)", QColor::fromRgbF(0.0f, 0.5f, 0.0f)},
        {"rgb(200, 30, 30)", QColor::fromRgbF(0.5f, 0.5f, 0.5f)},
        {"rgb(255, 255, 255)", QColor::fromRgbF(1.0f, 1.0f, 1.0f)},
        {"rgb(255,128,0)", QColor::fromRgbF(1.0f, 0.5f, 0.0f)},
        {"", std::nullopt},
        {"transparent", std::nullopt},
        {"rgb()", std::nullopt},
        {"rgb(1, 2)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorFromRGBValue(QString::fromLatin1(c.answer)), c.colour) << c.answer;
}

// Each of the six picker colours must survive a round trip: the spaced answer is read, then
// written back as the unspaced command string.
TEST(TypingRules, EveryPickerColourReadsBackAsItselfAndSendsItsCommand)
{
    const char* values[] = {"rgb(0,0,0)", "rgb(0,0,255)", "rgb(255,255,0)", "rgb(0,128,0)", "rgb(255,0,0)", "rgb(255,128,0)"};
    for (const char* value : values) {
        // The page answers with blanks after the commas.
        const QString answer = QString::fromLatin1(value).replace(",", ", ");
        const auto colour = colorFromRGBValue(answer);
        ASSERT_TRUE(colour) << value;
        EXPECT_EQ(foreColorCommandValue(*colour), QString::fromLatin1(value));
    }
    // Qt::blue counts as a picker colour. A near-black, a mid grey and an invalid QColor have no
    // command.
    EXPECT_EQ(foreColorCommandValue(QColor(Qt::blue)), "rgb(0,0,255)");
    EXPECT_EQ(foreColorCommandValue(QColor(10, 10, 10)), std::nullopt);
    EXPECT_EQ(foreColorCommandValue(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), std::nullopt);
    EXPECT_EQ(foreColorCommandValue(QColor()), std::nullopt);
}

TEST(TypingRules, TheFullPageRule)
{
    // The lambda fixes the first field at 930 and the third at 100; each case sets the rest.
    auto full = [](int length, int caret, qsizetype html, qsizetype lastHtml, bool lastHasText) {
        return PageFullInput{930, length, 100, caret, html, lastHtml, lastHasText};
    };
    // Across the table, a length of 100 or less gives the empty decision. At length 101, HTML one
    // to five characters longer than the last (120 or 124 against 119) keeps the third flag, while
    // 125 or a shorter 110 clears it. The second flag holds at 106 with the caret at the end, but
    // not at 107 or with the caret at 50. A false last field with a last HTML of 30 clears both.
    const struct {
        const char* name;
        PageFullInput in;
        PageFullDecision out;
    } cases[] = {
        {"room left", {929.9, 101, 100, 101, 120, 119, true}, {}},
        {"not grown", full(100, 100, 120, 119, true), {}},
        {"shrunk", full(99, 99, 120, 119, true), {}},
        {"a letter at the end", full(101, 101, 120, 119, true), {true, true, true}},
        {"five characters of HTML", full(101, 101, 124, 119, true), {true, true, true}},
        {"a new line block", full(101, 101, 125, 119, true), {true, true, false}},
        {"shorter HTML", full(101, 101, 110, 119, true), {true, true, false}},
        {"six letters at the end", full(106, 106, 125, 119, true), {true, true, false}},
        {"seven letters at the end", full(107, 107, 126, 119, true), {true, false, true}},
        {"a letter in the middle", full(101, 50, 120, 119, true), {true, false, true}},
        {"into a page without text", full(101, 50, 120, 30, false), {true, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageFullDecision(c.in), c.out) << c.name;
}

// listScanText adds a break only when the text ends in a single break, so that empty last line
// becomes a line of its own. Any other text comes back unchanged, including text with content
// after a double break, text with no break, and empty text.
TEST(TypingRules, AnEmptyLastLineGetsItsOwnBreakForTheListScan)
{
    EXPECT_EQ(listScanText("1. a\n"), "1. a\n\n");
    EXPECT_EQ(listScanText("1. a\n\nb"), "1. a\n\nb");
    EXPECT_EQ(listScanText("1. a"), "1. a");
    EXPECT_EQ(listScanText(""), "");
}

TEST(TypingRules, ListsContinueUnderItemsWithContent)
{
    // Each text ends with an item line, its break and the changed break; the caret moved on.
    const struct {
        const char* text;
        std::optional<QString> marker;
    } cases[] = {
        {"x\n1. a\n\n", "2. "},
        {"x\n1. \n\n", std::nullopt},
        {"x\n1.\n\n", std::nullopt},
        {"x\n12. ab\n\n", "13. "},
        {"x\n\u25CF ab\n\n", "\u25CF "},
        {"x\n\u25CF a\n\n", std::nullopt},
        {"x\n\u25CF \n\n", std::nullopt},
        {"x\nsee 1.5 ab\n\n", "2. "},
        {"x\nplain text\n\n", std::nullopt},
        {"\u25CF ab\n\n", "\u25CF "}, // on the first line too
        {"1. a\n\n", "2. "},
        {"\u25CF a\n\n", "\u25CF "}, // the first line's last look reaches its bullet
    };
    // "1. " and "1." give nothing. A number is incremented (12 to 13), and "see 1.5 ab" still
    // gives "2. ". Below the first line, a bullet needs two characters after it to continue; on
    // the first line, one is enough.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // before drops the last two characters. The caret is the full length and the previous
        // caret is one less, so every case reads as a break just typed at the end.
        const QString before = text.chopped(2);
        EXPECT_EQ(listContinuation(text, before, int(text.size()), int(text.size()) - 1), c.marker) << c.text;
    }
}

TEST(TypingRules, ListsContinueOnlyForALineBreakTypedForwards)
{
    const QString text = "x\n1. a\n\n";
    const QString before = "x\n1. a";
    EXPECT_EQ(listContinuation(text, before, 8, 7), "2. ");
    EXPECT_EQ(listContinuation(text, before, 8, 0), std::nullopt); // no caret known before
    EXPECT_EQ(listContinuation(text, before, 7, 7), std::nullopt); // the caret did not move on
    // A break typed after "x", which is no item line, gives nothing.
    EXPECT_EQ(listContinuation(text, before, 2, 1), std::nullopt);
    EXPECT_EQ(listContinuation("x\n1. ab", "x\n1. a", 7, 6), std::nullopt); // a letter, not a break
    // A text of breaks alone has no item to continue.
    EXPECT_EQ(listContinuation("\n\n", "\n", 2, 1), std::nullopt);
    // A break typed inside the text, after an item that has lines below it.
    EXPECT_EQ(listContinuation("1. ab\n\nzz", "1. ab\nzz", 7, 5), "2. ");
}

TEST(TypingRules, TheCaretIsFollowedAboveAndBelowTheShownPart)
{
    // The caret is 30 high at y 400. With 0 and 656 it is not followed. With 360 and 656 it moves
    // to y 450, which is 50 lower. With 0 and 460 it moves to 475, which is 75 lower. At x 0 or y
    // 0 it is not followed.
    const QRectF caret(100, 400, 2, 30);
    EXPECT_EQ(caretFollowTarget(caret, 0, 656), std::nullopt);
    EXPECT_EQ(caretFollowTarget(caret, 360, 656), QRectF(100, 450, 2, 30));
    EXPECT_EQ(caretFollowTarget(caret, 0, 460), QRectF(100, 475, 2, 30));
    EXPECT_EQ(caretFollowTarget(QRectF(0, 400, 2, 30), 360, 656), std::nullopt);
    EXPECT_EQ(caretFollowTarget(QRectF(100, 0, 2, 30), 360, 656), std::nullopt);
}

TEST(TypingRules, TheKeyRowFollowsTheKeyboardByOrientation)
{
    KeyboardInfo k;
    // In portrait the keyboard slides from y 1024 to 760. The row is 40 high and as wide as the
    // keyboard, and it sits 60 above the keyboard's top at both ends, at 964 and then 700. Its
    // hide frame equals its show end.
    k.begin = QRectF(0, 1024, 768, 264);
    k.end = QRectF(0, 760, 768, 264);
    EXPECT_EQ(keyRowShowFrames(InterfaceOrientation::Portrait, k, 960),
              (KeyRowMove{QRectF(0, 964, 768, 40), QRectF(0, 700, 768, 40)}));
    EXPECT_EQ(keyRowHideFrame(InterfaceOrientation::Portrait, k, 960, {}), QRectF(0, 700, 768, 40));

    // Upside down, the keyboard moves from -264 to 0, yet the row starts at 1224 and ends at 701.
    k.begin = QRectF(0, -264, 768, 264);
    k.end = QRectF(0, 0, 768, 264);
    EXPECT_EQ(keyRowShowFrames(InterfaceOrientation::PortraitUpsideDown, k, 960),
              (KeyRowMove{QRectF(0, 1224, 768, 40), QRectF(0, 701, 768, 40)}));
    EXPECT_EQ(keyRowHideFrame(InterfaceOrientation::PortraitUpsideDown, k, 960, {}), QRectF(0, 701, 768, 40));

    // In landscape, the row is 1024 wide and starts at the view height, 748. It ends at 312. Given
    // that end, it hides at 768, which is 20 below the view height.
    k.begin = k.end = QRectF(416, 0, 352, 1024);
    for (auto o : {InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight}) {
        EXPECT_EQ(keyRowShowFrames(o, k, 748), (KeyRowMove{QRectF(0, 748, 1024, 40), QRectF(0, 312, 1024, 40)}));
        EXPECT_EQ(keyRowHideFrame(o, k, 748, QRectF(0, 312, 1024, 40)), QRectF(0, 768, 1024, 40));
    }
}

TEST(TypingRules, KeyboardsThatStayOffTheScreenHaveNoKeyRow)
{
    // Each listed origin marks a 768 by 264 keyboard as having no key row. The edges are exact: y
    // 980 counts but 981 does not, and a zero-height frame at 980 does not either.
    for (QPointF origin : {QPointF(0, 980), QPointF(-256, 0), QPointF(0, -264), QPointF(724, 0), QPointF(-352, 0)})
        EXPECT_TRUE(isKeyRowlessKeyboard(QRectF(origin, QSizeF(768, 264)))) << origin.x() << "," << origin.y();
    EXPECT_FALSE(isKeyRowlessKeyboard(QRectF(0, 760, 768, 264)));
    EXPECT_FALSE(isKeyRowlessKeyboard(QRectF(0, 981, 768, 264)));
    EXPECT_FALSE(isKeyRowlessKeyboard(QRectF(0, 980, 768, 0)));
}

TEST(TypingRules, TheDesktopKeyboardPutsTheKeyRowAlongTheViewsBottom)
{
    const struct {
        InterfaceOrientation orientation;
        QSizeF view;
    } cases[] = {{InterfaceOrientation::Portrait, {768, 960}},
                 {InterfaceOrientation::Portrait, {768, 916}},
                 {InterfaceOrientation::PortraitUpsideDown, {768, 960}},
                 {InterfaceOrientation::LandscapeLeft, {1024, 748}},
                 {InterfaceOrientation::LandscapeRight, {1024, 704}}};
    for (const auto& c : cases) {
        // For each orientation and view height, including 916 and 704, the made-up keyboard must
        // count as a real one. The row must end 40 above the view's bottom at the view's width,
        // start and hide no higher, and move over a positive duration.
        const KeyboardInfo k = desktopKeyboard(c.orientation, c.view);
        const double v = c.view.height();
        EXPECT_FALSE(isKeyRowlessKeyboard(k.end));
        const KeyRowMove move = keyRowShowFrames(c.orientation, k, v);
        EXPECT_EQ(move.end, QRectF(0, v - 40, c.view.width(), 40)) << v;
        EXPECT_GE(move.start.y(), v - 40) << v; // it rises, never drops
        EXPECT_GE(keyRowHideFrame(c.orientation, k, v, move.end).y(), v - 40);
        EXPECT_GT(k.duration, 0);
    }
}

TEST(AccessoryKeys, ThirtyFourKeysEachWithItsNumberPictureAndSnippet)
{
    QSet<int> numbers;
    QSet<QString> pictures;
    // The two sets prove 34 distinct numbers and 34 distinct pictures. Together with the contains
    // checks, they pin the numbers to 1 through 34.
    for (const AccessoryKey& key : kAccessoryKeys) {
        numbers.insert(key.number);
        pictures.insert(QString::fromLatin1(key.picture));
    }
    EXPECT_EQ(numbers.size(), 34);
    EXPECT_EQ(pictures.size(), 34);
    EXPECT_TRUE(numbers.contains(1) && numbers.contains(34) && !numbers.contains(0) && !numbers.contains(35));
    // The row's order is not the numbers' order.
    EXPECT_EQ(kAccessoryKeys[2].number, 16);
    EXPECT_EQ(kAccessoryKeys[7].number, 2);
    // Snippets are found by number, not by place in the row. Number 1 gives five
    // non-breaking-space entities, and 35 has none.
    EXPECT_EQ(accessorySnippet(1), "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    EXPECT_EQ(accessorySnippet(3), QString::fromUtf8("\u25CF "));
    EXPECT_EQ(accessorySnippet(16), "1. ");
    EXPECT_EQ(accessorySnippet(20), "<");
    EXPECT_EQ(accessorySnippet(30), QString::fromUcs4(U"\U0001F604"));
    EXPECT_EQ(accessorySnippet(34), QString::fromUcs4(U"\U0001F497"));
    EXPECT_EQ(accessorySnippet(35), std::nullopt);
}

} // namespace
