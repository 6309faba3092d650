/*
 * Tests notebook search at three levels: the search field and the text helpers alone, the store
 * query and popover controller over two seeded notebooks, and the whole flow through the library's
 * toolbar with a stubbed page editor. SearchTest seeds notebooks A ("Alpha") and B ("Beta") with
 * pages that test case, diacritics and matches inside tags, and adds helpers that read hit keys
 * and row labels. LibrarySearchTest builds on it, launches the library, and finds the popover's
 * field and list by object name on each call. The popover tests rely on app->searchString, which
 * holds the search text that survives the popover.
 */
#include "shell/search/library_search.h"
#include "shell/search/search_results.h"
#include "shell/search/search_table_view.h"
#include "shell/search/search_view_controller.h"

#include "kit/ui/bar_button_item.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "tests/support/launched_library.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kit::store::Object;
using search::SearchViewController;
namespace page = shell::store::page;

// The user starts editing the field (the window of an offscreen test never takes the focus itself).
void beginEditing(QWidget* field)
{
    // The focus-in is sent by hand with a mouse reason, as a tap on the field would give.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(field, &focusIn);
}

TEST(SearchField, ClearsOnceWhenEditingFirstBegins)
{
    search::SearchField field;
    field.setClearsOnBeginEditing(true);
    field.setText("Search notebooks");
    beginEditing(&field);
    EXPECT_EQ(field.text(), "");
    field.setText("invoice");
    // Later focus-ins, including another mouse one, must leave the typed text alone, so the clear
    // happens only on the first.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MouseFocusReason}) {
        QFocusEvent event(QEvent::FocusIn, reason);
        QApplication::sendEvent(&field, &event);
        EXPECT_EQ(field.text(), "invoice") << reason;
    }
}

TEST(SearchString, TwoCharactersOrFewerSearchForNothing)
{
    const struct {
        QString typed, searched;
    } cases[] = {{"", ""}, {"a", ""}, {"ab", ""}, {"abc", "abc"}, {"  x", "  x"}, {"Straße", "Straße"}};
    for (const auto& c : cases)
        EXPECT_EQ(search::searchStringFor(c.typed), c.searched) << c.typed.toStdString();
}

TEST(HitRows, SnippetFromTheMatchOnInTheStrippedText)
{
    // Each expected line is the text with tags stripped, starting at the match, at most 15
    // characters, then "...". A match found only inside a tag gives the search text itself, as in
    // the "color" case.
    const struct {
        QString html, searched, line;
    } cases[] = {
        {"<div>Hello world of notes</div>", "world", "world of notes..."}, // short: all that remains
        {"The quick brown fox jumps over", "QUICK", "quick brown fox..."}, // long: 15, case as stored
        {"<div>Some</div>\n  <div>text</div>", "etex", "etext..."},        // tags and their white space go
        {"x&nbsp;y&nbsp;z and a lot more", "x&nb", "x y z..."},       // entities after the cut
        {"<font color=\"red\">abc</font>", "color", "color..."},           // only inside a tag
        {"Café au lait", "cafe", "cafe..."},                                // diacritics differ
        {"abcdefghijklmn\U0001F600z", "abc", "abcdefghijklmn\U0001F600..."}, // never half a character
        {"start <b", "star", "start ..."},                                  // an unclosed tag drops the rest
    };
    // In the emoji case the 14 letters and the two-unit emoji make 16 UTF-16 units, so the cut
    // goes past 15 rather than split the emoji.
    for (const auto& c : cases)
        EXPECT_EQ(search::hitLine(c.html, c.searched), c.line) << c.html.toStdString();
}

TEST(HitRows, DetailLine)
{
    EXPECT_EQ(search::hitDetail("Notes", "Page", 3), "Notes \u25CF Page 3");
    // A "%1" in the notebook title comes through as written, so the title is not used as a format
    // with arguments.
    EXPECT_EQ(search::hitDetail("100%1 sure", "Page", 12), "100%1 sure \u25CF Page 12");
}

class SearchTest : public test_support::LaunchedLibrary {
protected:
    void addPages()
    {
        // Pages are added out of page order, so the order of the hits comes from the query, not
        // from insertion.
        addNotebook("A", "Alpha");
        addNotebook("B", "Beta");
        // For "caf", A3 matches only by ignoring the accent, A1 only by ignoring case, and B2 only
        // inside a tag's attribute. B1 never matches.
        addPage("A", 3, "<div>Caf\u00e9 on the corner</div>");
        addPage("A", 1, "a CAFETERIA");
        addPage("B", 2, "<font face=\"Cafe Sans\">menu</font>");
        addPage("B", 1, "nothing here");
    }

    // Each hit becomes its pad id followed by its page number, e.g. "A3".
    static QStringList hits(const std::vector<Object>& pages)
    {
        QStringList keys;
        for (const Object& p : pages)
            keys << p.text(page::pagePadID) + QString::number(p.integer(page::pageNO));
        return keys;
    }

    // A null table yields an empty list, and rows without a label of that object name are skipped.
    static QStringList rowTexts(kit::ui::TableView* table, const char* name)
    {
        QStringList texts;
        for (int row = 0; table && row < table->numberOfRows(); ++row)
            if (auto* label = table->cellForRow(row)->findChild<kit::ui::Label*>(QString::fromLatin1(name)))
                texts << label->text();
        return texts;
    }
};

TEST_F(SearchTest, PagesOfEveryNotebookByPageNumberCaseAndDiacriticsIgnored)
{
    addPages();
    // Hits are ordered by page number across notebooks, so A1 and A3 come either side of B2.
    EXPECT_EQ(hits(search::pagesContaining(store(), "caf")), (QStringList{"A1", "B2", "A3"}));
    // An empty search returns nothing, not every page.
    EXPECT_TRUE(search::pagesContaining(store(), "").empty());
    // The search text is plain text, never a pattern.
    addPage("B", 5, "50% off, a_b and \"quoted\"");
    for (const QString literal : {"50%", "a_b", "\"quoted\""})
        EXPECT_EQ(hits(search::pagesContaining(store(), literal)), QStringList{"B5"}) << literal.toStdString();
    // Read as a LIKE pattern, "a%b" would match the "a_b" page. An empty result shows that % is
    // taken literally.
    EXPECT_TRUE(search::pagesContaining(store(), "a%b").empty());
}

TEST_F(SearchTest, TypingListsTheHitsAndTwoCharactersClearTheList)
{
    addPages();
    // Constructing the controller clears a search string left from before.
    app->searchString = QStringLiteral("left from before");
    SearchViewController popover(*app, store());
    QWidget* view = popover.view();
    EXPECT_EQ(kit::ui::frame(view).size(), search::kSearchPopoverSize);
    EXPECT_EQ(app->searchString, "");
    search::SearchField* field = popover.searchstring();
    kit::ui::TableView* table = popover.searchTable()->tableView();
    // Before editing, the field shows the localized hint in gray.
    EXPECT_EQ(field->text(), kit::localized("SearchNotebooks"));
    EXPECT_EQ(field->textColor(), QColor(Qt::gray));
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_EQ(kit::ui::frame(table->parentWidget()), QRectF(0, 85, 350, 475));

    beginEditing(field);
    EXPECT_EQ(field->text(), ""); // the hint goes when editing begins
    // Two characters give no search, so the string stays empty. The color turns black once the
    // user types.
    QTest::keyClicks(field, "ca");
    EXPECT_EQ(app->searchString, "");
    EXPECT_EQ(field->textColor(), QColor(Qt::black));
    QTest::keyClicks(field, "F");
    EXPECT_EQ(app->searchString, "caF");
    // A1 gives "CAFETERIA" from its match. B2 matches only inside the tag, so it shows the typed
    // "caF". A3 is cut at 15 characters: "Café on the cor".
    EXPECT_EQ(rowTexts(table, "hitLine"), (QStringList{"CAFETERIA...", "caF...", "Caf\u00e9 on the cor..."}));
    EXPECT_EQ(rowTexts(table, "hitDetail"),
              (QStringList{"Alpha \u25CF Page 1", "Beta \u25CF Page 2", "Alpha \u25CF Page 3"}));

    // Backspace leaves "ca", under the threshold, which empties both the string and the list.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(app->searchString, "");
    EXPECT_EQ(table->numberOfRows(), 0);
}

TEST_F(SearchTest, ChoosingAHitHandsItToTheLibrary)
{
    addPages();
    SearchViewController popover(*app, store());
    popover.view();
    beginEditing(popover.searchstring());
    QTest::keyClicks(popover.searchstring(), "corner");
    int selected = 0;
    kit::Observers observers;
    // The checks run while the notification is being handled, so the current pad and page must be
    // set before it is posted.
    observers.on("searchResultSelected", [&] {
        ++selected;
        EXPECT_EQ(app->currentPadIndex, "A");
        EXPECT_EQ(app->currentPadPage.value_or(0), 3);
    });
    kit::ui::TableView* table = popover.searchTable()->tableView();
    ASSERT_EQ(table->numberOfRows(), 1);
    // The row is selected through the table's handler directly rather than by a mouse click.
    popover.searchTable()->didSelectRow(*table, 0);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(app->searchString, "corner"); // the editor highlights it, then empties it
}

// ---- through the library's toolbar ----

struct EditorStub : kit::ui::ViewController {
    QString padID;
    int page;
    EditorStub(QString id, int p) : padID(std::move(id)), page(p) {}
};

class LibrarySearchTest : public SearchTest {
protected:
    // The flags, the editor hook, the search installation and the pages are all set before
    // launch(). The clock is then advanced so timed work started by the launch can run.
    void SetUp() override
    {
        SearchTest::SetUp();
        for (const char* flag : {"MakeThumbnails3", "ChangeLineReturns2", "AddTitlesToNotebooks"})
            kit::UserDefaults::standard().setInteger(flag, 1);
        // The real page editor is replaced by the stub, which captures app->currentPadIndex and
        // the page at creation.
        library::hooks().makePageEditor = [this] {
            return std::make_unique<EditorStub>(app->currentPadIndex, app->currentPadPage.value_or(0));
        };
        installSearch();
        addPages();
        launch();
        clock.advance(1.0);
    }

    // The button is found by its object name. If it is absent, the test fails rather than silently
    // doing nothing.
    void tapSearchButton()
    {
        for (kit::ui::BarButtonItem* item : library->toolbarItems())
            if (item->objectName() == "searchicon.png")
                return item->trigger();
        ADD_FAILURE() << "no search button";
    }

    // Both are looked up again on each call and are null once the popover's widgets are gone,
    // which the checks below allow for.
    search::SearchField* field() const { return app->window()->findChild<search::SearchField*>("searchstring"); }
    kit::ui::TableView* list() const { return app->window()->findChild<kit::ui::TableView*>("searchTable"); }
};

TEST_F(LibrarySearchTest, AHitOpensItsPageAndClosesThePopover)
{
    tapSearchButton();
    ASSERT_NE(field(), nullptr);
    EXPECT_TRUE(field()->isVisible());
    EXPECT_EQ(kit::ui::frame(field()->parentWidget()).size(), search::kSearchPopoverSize);

    beginEditing(field());
    QTest::keyClicks(field(), "menu");
    ASSERT_EQ(list()->numberOfRows(), 1);
    // The click lands inside the first cell, at (200, 25) in cell coordinates.
    QTest::mouseClick(list()->cellForRow(0), Qt::LeftButton, {}, QPoint(200, 25));
    // Advancing the clock lets the popover close and the editor be pushed before the checks.
    clock.advance(1.0);

    auto* editor = dynamic_cast<EditorStub*>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->padID, "B");
    EXPECT_EQ(editor->page, 2);
    // The current title is taken from the chosen notebook B.
    EXPECT_EQ(app->currentPadTitle, "Beta");
    // The search string is kept so the opened editor can highlight it.
    EXPECT_EQ(app->searchString, "menu");
    EXPECT_TRUE(field() == nullptr || !field()->isVisible());
}

// A hit whose notebook went while the list was up opens nothing and leaves nothing to highlight.
TEST_F(LibrarySearchTest, AHitWhoseNotebookIsGoneClearsTheSearch)
{
    tapSearchButton();
    beginEditing(field());
    QTest::keyClicks(field(), "menu");
    ASSERT_EQ(list()->numberOfRows(), 1);
    // Only the Pad row of B is removed. Its pages stay, so the listed hit still points at a page.
    for (const auto& pad : store().fetch("Pad", kit::store::Predicate("(PadID == %@)", {QStringLiteral("B")})))
        store().remove(pad);
    ASSERT_TRUE(store().save().ok());
    QTest::mouseClick(list()->cellForRow(0), Qt::LeftButton, {}, QPoint(200, 25));
    clock.advance(1.0);
    EXPECT_EQ(dynamic_cast<EditorStub*>(nav->topViewController()), nullptr);
    // Nothing opens, and the search string is emptied.
    EXPECT_EQ(app->searchString, "");
}

TEST_F(LibrarySearchTest, ClosedWithoutAHitNothingIsLeftToHighlight)
{
    tapSearchButton();
    ASSERT_NE(field(), nullptr);
    beginEditing(field());
    QTest::keyClicks(field(), "cafe");
    EXPECT_EQ(list()->numberOfRows(), 3);

    // A tap outside the popover closes it.
    QWidget* window = app->window();
    // Window coordinates (700, 300) are taken to lie outside the popover. childAt must find a
    // widget there to receive the click.
    QWidget* outside = window->childAt(700, 300);
    ASSERT_NE(outside, nullptr);
    // The point is mapped from window coordinates into the hit widget's own coordinates.
    QTest::mouseClick(outside, Qt::LeftButton, {}, outside->mapFrom(window, QPoint(700, 300)));
    clock.advance(0.5);
    EXPECT_FALSE(field() && field()->isVisible());
    EXPECT_EQ(app->searchString, "");

    // The next one starts empty.
    tapSearchButton();
    ASSERT_NE(field(), nullptr);
    EXPECT_TRUE(field()->isVisible());
    // Reopening shows an empty list, not the hits of the closed search.
    EXPECT_EQ(list()->numberOfRows(), 0);
}

} // namespace
