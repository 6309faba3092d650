/*
 * Checks the notebook title rules through one table per test. The tables cover whether an edit of
 * a given range by a given replacement may go into the title field, how a text is cut to the
 * maximum title length without splitting a character, how a file URL gives a title, and the
 * two-way mapping between cover image names and cover kinds. Each row's description or input is
 * streamed into its failure, so a failing row names itself.
 */
#include "shell/notebooks/covers.h"
#include "shell/notebooks/title_rule.h"

#include <gtest/gtest.h>

using notebooks::cutToLength;
using notebooks::titleEditAllowed;
using notebooks::titleFromFileUrl;

TEST(TitleRule, RefusesLoneForbiddenCharactersAndOverlongResults)
{
    // These sit one unit under and at the limit the cases test, so one more unit gives 18
    // (allowed) or 19 (refused).
    const QString seventeen(17, QChar('a'));
    const QString eighteen(18, QChar('a'));
    // start and length pick the range of text that replacement takes the place of, as an edit in
    // the field would.
    struct Case {
        const char* what;
        QString text;
        int start, length;
        QString replacement;
        bool allowed;
    } cases[] = {
        {"letter typed", "Note", 4, 0, "s", true},
        {"slash typed", "Note", 4, 0, "/", false},
        {"dot typed", "Note", 4, 0, ".", false},
        {"backslash typed", "Note", 4, 0, "\\", false},
        {"slash pasted inside a longer text", "Note", 4, 0, "a/b", true},
        {"dot pasted with others", "", 0, 0, "v1.2", true},
        {"18th character", seventeen, 17, 0, "b", true},
        {"19th character", eighteen, 18, 0, "b", false},
        {"paste that would make 19", seventeen, 17, 0, "bc", false},
        {"replacing a selection keeps the length", eighteen, 3, 2, "xy", true},
        {"replacing a selection by a longer text", eighteen, 3, 2, "xyz", false},
        {"deleting from a full field", eighteen, 17, 1, "", true},
        {"replacing the selection of an overlong paste", eighteen, 0, 18, QString(18, QChar('z')), true},
        {"range outside the text", "abc", 2, 5, "x", false},
        // Code units, not characters: an emoji is two of them.
        {"emoji as the 18th unit", seventeen, 17, 0, QString::fromUtf8("\xF0\x9F\x98\x80"), false},
    };
    // The cases show that one forbidden character alone is refused while the same character inside
    // a longer paste passes, and that a range past the end ("abc", start 2, length 5) is refused.
    for (const auto& c : cases)
        EXPECT_EQ(titleEditAllowed(c.text, c.start, c.length, c.replacement), c.allowed) << c.what;
}

TEST(TitleRule, CutNeverSplitsACharacter)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two code units
    const QString combining = QString::fromUtf8("e\xCC\x81");     // e and a combining acute accent
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {"short", "short"},
        {QString(18, 'a'), QString(18, 'a')},
        {QString(20, 'a'), QString(18, 'a')},
        {QString(17, 'a') + emoji + "b", QString(17, 'a')},
        {QString(16, 'a') + emoji + "b", QString(16, 'a') + emoji},
        {QString(17, 'a') + combining, QString(17, 'a')},
        {QString(16, 'a') + combining + "x", QString(16, 'a') + combining},
    };
    // A character that would straddle the cut is dropped whole: 17 units and an emoji of two units
    // make 19, so the cut keeps only 17 units. With 16 units the emoji fits at 18.
    for (const auto& c : cases)
        EXPECT_EQ(cutToLength(c.text, notebooks::kTitleMaxLength), c.expected) << c.text.toStdString();
}

TEST(TitleRule, TitleFromFileNameIsDecodedAndCut)
{
    struct Case {
        QString url;
        QString title;
    } cases[] = {
        {"file:///home/ann/Documents/My%20Notes.pdf", "My Notes.pdf"},
        {"file://localhost/home/ann/Documents/Report.pdf", "Report.pdf"},
        // 29 characters with the extension: the first 18 stay, the extension is lost.
        {"file:///docs/Quarterly%20report%20final%20v2.pdf", "Quarterly report f"},
        {"file:///docs/caf%C3%A9%20%23%3F%25.pdf", QString::fromUtf8("café #?%.pdf")},
        {"/home/ann/Documents/plain name.pdf", "plain name.pdf"},
    };
    // Percent escapes are decoded and only the last path part is kept, whether the input is a file
    // URL with or without a localhost host or a plain path.
    for (const auto& c : cases)
        EXPECT_EQ(titleFromFileUrl(c.url), c.title) << c.url.toStdString();
}

TEST(Covers, KindsFollowTheCoverTable)
{
    // An unknown or empty name gives -1.
    EXPECT_EQ(notebooks::coverKind("NotebookLeftSpace.png"), 0);
    EXPECT_EQ(notebooks::coverKind("NotebookLeftSpaceGreen.png"), 4);
    EXPECT_EQ(notebooks::coverKind("WhiteboardLeftSpace.png"), notebooks::kWhiteboardKind);
    EXPECT_EQ(notebooks::coverKind("PDFLeftSpace.png"), notebooks::kPdfKind);
    EXPECT_EQ(notebooks::coverKind("Unknown.png"), -1);
    EXPECT_EQ(notebooks::coverKind(""), -1);
    // Kinds 0 to 6 make the round trip through coverName and coverKind, and kind 7 lies past the
    // table and names nothing.
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(notebooks::coverKind(notebooks::coverName(kind)), kind);
    EXPECT_TRUE(notebooks::coverName(7).isEmpty());
}
