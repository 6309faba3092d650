// The share panel's rules: the range its sliders keep, the name of the file it writes, the mail it
// makes, where it opens, and the Box results' messages.
#include "editor/share/share_rules.h"
#include "kit/services/box_client.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;

TEST(ShareRange, EachSliderDragsTheOtherAlongOnlyWhenItPassesIt)
{
    const struct {
        PageRange from;
        bool lowerMoved;
        double value;
        PageRange expected;
    } cases[] = {
        {{2, 5}, true, 3, {3, 5}},     // start moves within the range
        {{2, 5}, true, 6.5, {6.5, 6.5}}, // start past the end drags the end along
        {{2, 5}, true, 5, {5, 5}},     // start on the end: the end takes the start value
        {{2, 5}, false, 4, {2, 4}},    // end moves within the range
        {{3, 5}, false, 1.2, {1.2, 1.2}}, // end below the start drags the start along
    };
    for (const auto& c : cases) {
        const PageRange got = c.lowerMoved ? moveLower(c.from, c.value) : moveUpper(c.from, c.value);
        EXPECT_EQ(got, c.expected) << c.from.lower << "-" << c.from.upper << " moved " << c.value;
    }
    EXPECT_EQ(allPages(7), (PageRange{1, 7}));
}

TEST(ShareRange, WholePagesAndOnePageRanges)
{
    EXPECT_EQ(wholePage(2.7), 2);
    EXPECT_EQ(wholePage(3.1), 3);
    EXPECT_FALSE(isOnePage({2.7, 3.1}));
    EXPECT_TRUE(isOnePage({2.2, 2.9}));
    EXPECT_EQ(wholePage(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(ShareFile, ANewExportTakesTheFirstFreeName)
{
    const struct {
        QStringList there;
        QString name;
        QString expected;
    } cases[] = {
        {{}, "Ink Test.pdf", "Ink Test.pdf"},
        {{"Ink Test.pdf"}, "Ink Test.pdf", "Ink Test 2.pdf"},
        {{"Ink Test.pdf", "Ink Test 2.pdf", "Ink Test 4.pdf"}, "Ink Test.pdf", "Ink Test 3.pdf"},
        {{"Ink Test 2.pdf"}, "Ink Test.pdf", "Ink Test.pdf"}, // a gap is not filled ahead of the name itself
        {{"a.b-c.pdf"}, "a.b-c.pdf", "a.b-c 2.pdf"},           // the number goes before the last suffix
        {{"50%2 off.pdf"}, "50%2 off.pdf", "50%2 off 2.pdf"},   // the title's own "%2" stays text
    };
    for (const auto& c : cases)
        EXPECT_EQ(unusedFileName(c.name, [&](const QString& name) { return c.there.contains(name); }), c.expected)
            << c.there.join(", ").toStdString();
}

TEST(ShareMail, SubjectAndBodyFollowTheRange)
{
    EXPECT_EQ(mailSubjectKey({3, 3}), "PageFromMy");
    EXPECT_EQ(mailSubjectKey({2.2, 2.9}), "PageFromMy");
    EXPECT_EQ(mailSubjectKey({2.7, 3.1}), "PagesFromMy");

    const QString text = QStringLiteral("Shopping list");
    EXPECT_EQ(mailBody({3, 3.9}, 3, text), text);
    EXPECT_EQ(mailBody({3, 3}, 3, std::nullopt), "");
    EXPECT_EQ(mailBody({2, 3}, 3, text), "");
    // The text shown belongs to page 3, not to page 2.
    EXPECT_EQ(mailBody({2, 2}, 3, text), "");
}

TEST(SharePlacement, PanelAndPrintDialogFollowOrientationAndToolSide)
{
    EXPECT_EQ(sharePanelPlacement(false, 1), (PanelPlacement{{280, 590}, QRectF(740, 0, 1, 1), PanelArrow::Up}));
    EXPECT_EQ(sharePanelPlacement(true, 1), (PanelPlacement{{280, 590}, QRectF(90, 360, 1, 1), PanelArrow::Left}));
    EXPECT_EQ(sharePanelPlacement(true, 0), (PanelPlacement{{280, 590}, QRectF(820, 360, 1, 1), PanelArrow::Right}));
    EXPECT_EQ(printAnchor(false, 1), QRectF(600, 520, 1, 1));
    EXPECT_EQ(printAnchor(true, 1), QRectF(320, 600, 1, 1));
    EXPECT_EQ(printAnchor(true, 0), QRectF(620, 600, 1, 1));
}

TEST(ShareBox, ResultMessagesAndTitles)
{
    using namespace kit::services;
    EXPECT_EQ(boxResultMessage(kBoxNotLoggedIn), "User not logged in.");
    EXPECT_EQ(boxResultTitle(kBoxNotLoggedIn), "Error");
    EXPECT_EQ(boxResultMessage(kBoxSuccess), "Network operation successful");
    EXPECT_EQ(boxResultTitle(kBoxSuccess), "Success!");
    EXPECT_EQ(boxResultMessage(0), "Unknown error.");
    EXPECT_EQ(boxResultMessage(100), "Unknown error.");
    EXPECT_EQ(boxResultMessage(kBoxFolderNotFound), "Unknown folder ID. Possibly the folder specified no longer exists.");
    EXPECT_EQ(boxResultMessage(42), "");
}

} // namespace
