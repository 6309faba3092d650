// The bookmark popover's proposed name, page count and slider pages.

#include "editor/bookmarks/bookmark_rules.h"

#include "kit/foundation/date_format.h"
#include "kit/ui/strings.h"
#include "tests/editor_bookmarks/bookmark_fixture.h"

#include <gmock/gmock.h>

namespace {

using bookmark_test::BookmarkFixture;

TEST(BookmarkName, DateAndTimeThenTheWordForPageAndTheNumber)
{
    const QDateTime when(QDate(2026, 3, 10), QTime(9, 5));
    const QString name = editor::defaultBookmarkName(when, 4);
    // The name ends with a separator, the localized word for "Page" and the page number.
    const QString tail = QString::fromUtf8(" \u25CF ") + kit::localized("Page") + ": 4";
    ASSERT_TRUE(name.endsWith(tail)) << name.toStdString();
    // Medium date and short time: the year and the minutes, no seconds.
    const QString dateTime = name.chopped(tail.size());
    EXPECT_EQ(dateTime, kit::formatDate(when, kit::DateStyle::Medium, kit::DateStyle::Short));
    EXPECT_TRUE(dateTime.contains("2026"));
    EXPECT_TRUE(dateTime.contains("05"));
    // A short time style keeps the minutes, as in "05". It has no seconds, so no ":00" appears for
    // 9:05.
    EXPECT_FALSE(dateTime.contains(":00"));
}

TEST(BookmarkSlider, APageIsTheWholePartOfTheValue)
{
    const struct {
        float value;
        int page;
    } cases[] = {{1.0f, 1}, {1.99f, 1}, {7.5f, 7}, {12.0f, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(editor::sliderPage(c.value), c.page) << c.value;
}

using BookmarkPageCount = BookmarkFixture;

TEST_F(BookmarkPageCount, CountsOnlyTheNotebooksPages)
{
    addPages("A", 3);
    addPages("B", 5);
    // Pages of notebook "B" are not counted, and a notebook with no pages counts 0.
    EXPECT_EQ(editor::notebookPageCount(store, "A"), 3);
    EXPECT_EQ(editor::notebookPageCount(store, "none"), 0);
    EXPECT_EQ(editor::sliderLastPage(store, "A"), 3);
}

TEST_F(BookmarkPageCount, TheSliderReachesAPageBeyondAGapInTheNumbering)
{
    addPages("A", 3);
    kit::store::Object seventh = store.create(shell::store::entity::Page);
    seventh.setText(shell::store::page::pagePadID, "A");
    seventh.setInteger(shell::store::page::pageNO, 7);
    ASSERT_TRUE(store.save());
    // The count is 4 pages, but the slider's last page is 7. It follows the highest page number,
    // not the number of pages.
    EXPECT_EQ(editor::notebookPageCount(store, "A"), 4);
    EXPECT_EQ(editor::sliderLastPage(store, "A"), 7);
}

} // namespace
