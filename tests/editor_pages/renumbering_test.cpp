// Deleting and inserting pages in the store: the pages, their bookmarks, recording spots and placed
// images, read back from the store file.

#include "editor/pages/page_renumbering.h"
#include "tests/editor_pages/pages_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace pagestest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PageNumberRules, DeletionClosesUpToTheFirstGapAndRowsFollowTheirPage)
{
    // Pages 1, 2, 3, 5 and 6 with page 2 deleted: 3 closes up, 5 and 6 lie beyond the gap at 4.
    const int firstFree = editor::firstFreeNumberAbove({1, 3, 5, 6}, 2);
    EXPECT_EQ(firstFree, 4);
    struct Case {
        int number;
        std::optional<int> after;
    };
    for (const Case& c : {Case{1, 1}, Case{2, std::nullopt}, Case{3, 2}, Case{5, 5}, Case{6, 6}, Case{0, 0}}) {
        EXPECT_EQ(editor::numberAfterDeletion(c.number, 2, firstFree), c.after) << c.number;
    }
    EXPECT_EQ(editor::firstFreeNumberAbove({}, 1), 2);
    EXPECT_EQ(editor::numberAfterInsertion(2, 2), 2);
    EXPECT_EQ(editor::numberAfterInsertion(3, 2), 4);
}

struct Renumbering : PagesFixture {
    // Pages with their numbers, each with the text "page n".
    void addPages(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            addPage(n, {}, QStringLiteral("page %1").arg(n));
    }
};

TEST_F(Renumbering, DeletingAMiddlePageMovesTheFollowingPagesAndTheirRows)
{
    addPages({1, 2, 3, 4, 5});
    addBookmark(2);
    addBookmark(4);
    addBookmark(3);
    addImage(3);
    addSpot(5);
    addSpot(3);

    const auto result = editor::deletePageAndRenumber(store, kPadId, 3);

    EXPECT_TRUE(result.status.ok());
    EXPECT_TRUE(result.pageFound);
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(storedPage(3).text, QStringLiteral("page 4"));
    EXPECT_EQ(storedPage(4).text, QStringLiteral("page 5"));
    EXPECT_THAT(storedBookmarks(), ElementsAre(2, 3));
    EXPECT_THAT(storedImages(), IsEmpty());
    EXPECT_THAT(storedSpots(), ElementsAre(4));
}

TEST_F(Renumbering, PagesAndRowsBeyondAGapKeepTheirNumbers)
{
    addPages({1, 2, 3, 5});
    addBookmark(3);
    addBookmark(5);
    addImage(5);

    editor::deletePageAndRenumber(store, kPadId, 2);

    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 5));
    EXPECT_EQ(storedPage(2).text, QStringLiteral("page 3"));
    EXPECT_EQ(storedPage(5).text, QStringLiteral("page 5"));
    // A bookmark and an image stay on their page, whose number did not change.
    EXPECT_THAT(storedBookmarks(), ElementsAre(2, 5));
    EXPECT_THAT(storedImages(), ElementsAre(5));
}

TEST_F(Renumbering, DeletingTheLastPageLeavesTheOthersAndOtherNotebooksAlone)
{
    addPages({1, 2, 3});
    for (int n = 1; n <= 4; ++n)
        addPageOf(kOtherPad, n);
    addBookmark(3, kOtherPad);

    editor::deletePageAndRenumber(store, kPadId, 3);

    EXPECT_THAT(storedPages(), ElementsAre(1, 2));
    EXPECT_THAT(storedPages(kOtherPad), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(storedNumbers(entity::Bookmark, bookmark::bookmarkPadID, bookmark::bookmarkPage, kOtherPad),
                ElementsAre(3));
}

TEST_F(Renumbering, AMissingPageStillClosesUpTheNumbersAboveIt)
{
    // The page shown is always in the store; a store that lost it still keeps its numbers dense.
    addPages({1, 3, 4});
    addBookmark(2);

    const auto result = editor::deletePageAndRenumber(store, kPadId, 2);

    EXPECT_FALSE(result.pageFound);
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3));
    EXPECT_THAT(storedBookmarks(), IsEmpty());
}

TEST_F(Renumbering, MakingRoomMovesEveryRowAboveThePageUpByOne)
{
    addPages({1, 2, 3, 4});
    addPageOf(kOtherPad, 3);
    addBookmark(2);
    addBookmark(3);
    addSpot(4);
    addSpot(1);
    addImage(3);

    const auto result = editor::makeRoomAfter(store, kPadId, 2);

    EXPECT_TRUE(result.status.ok());
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 4, 5));
    EXPECT_EQ(storedPage(4).text, QStringLiteral("page 3"));
    EXPECT_EQ(storedPage(5).text, QStringLiteral("page 4"));
    EXPECT_THAT(storedBookmarks(), ElementsAre(2, 4));
    EXPECT_THAT(storedSpots(), ElementsAre(1, 5));
    EXPECT_THAT(storedImages(), ElementsAre(4));
    EXPECT_THAT(storedPages(kOtherPad), ElementsAre(3));
}

} // namespace
