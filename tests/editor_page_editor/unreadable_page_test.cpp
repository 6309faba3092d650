// A page whose row the damaged store cannot read: whether the editor is turned to it, jumps to it or
// opens at it, no page is made in its place (no second row of its number), the user is told which
// page cannot be read, and the page shown instead keeps what is typed on it.

#include "editor_fixture.h"

#include "editor/page_text/page_text_view_sub.h"
#include "editor/turning/page_turner.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/label.h"
#include "tests/support/damaged_row.h"

#include <functional>

namespace {

using namespace editortest;

struct UnreadablePage : EditorFixture {
    void TearDown() override
    {
        dismissAlerts();
        EditorFixture::TearDown();
    }
    std::vector<kit::ui::AlertView*> alerts() const { return kit::ui::AlertView::visibleAlerts(); }
    void dismissAlerts()
    {
        for (auto* alert : alerts())
            alert->dismissWithClickedButtonIndex(0, false);
        clock.advance(1.0);
    }
    // A notebook of three pages in a store whose row of page 2 cannot be read.
    void damagedNotebook()
    {
        addPad();
        addPage(1, {}, QStringLiteral("one"));
        addPage(2, {}, test_support::numberedWords());
        addPage(3, {}, QStringLiteral("three"));
        store.close();
        test_support::damagePageHolding(file, "w01000 w01001");
        ASSERT_TRUE(store.open(file, shell::store::model()).ok()) << "the check on opening is bounded";
    }
    int pageRows(int number)
    {
        return store.count(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, number}));
    }
    QString shownText() const { return editor->pageTextView()->text().value_or(QString()); }
};

TEST_F(UnreadablePage, IsNeverMadeAnewAndTheUserIsToldWhileThePageShownStays)
{
    struct Case {
        const char* name;
        int openAt;
        std::function<void(UnreadablePage&)> go; // then page 2 is asked for
        int shown;                               // the page shown
        QString shownText;
    };
    const Case cases[] = {
        {"turned to", 1, [](UnreadablePage& t) { t.editor->turner().rightTurn(); }, 1, "one"},
        {"turned back to", 3, [](UnreadablePage& t) { t.editor->turner().leftTurn(); }, 3, "three"},
        {"jumped to", 3,
         [](UnreadablePage& t) {
             t.shared.bookmarkTurnPage = 2;
             t.editor->turner().bookmarkTurnPage();
         },
         3, "three"},
        // Opened at it: the nearest page that can be read, the lower first.
        {"opened at", 2, [](UnreadablePage&) {}, 1, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh damaged store for each case.
        store.close();
        std::filesystem::remove(file);
        ASSERT_TRUE(store.open(file, shell::store::model()).ok());
        editor::editorState() = {};
        damagedNotebook();

        open(c.openAt);
        c.go(*this);
        clock.advance(1.0);
        settle();

        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_TRUE(alerts().front()->message().contains(QStringLiteral("Page 2 "))) << alerts().front()->message().toStdString();
        EXPECT_EQ(editor->pageLabel()->text(), QStringLiteral("Page %1").arg(c.shown));
        EXPECT_EQ(editor::editorState().currentPage, c.shown);
        EXPECT_TRUE(shownText().contains(c.shownText));
        EXPECT_EQ(pageRows(2), 1) << "no second page 2";
        EXPECT_EQ(store.count(entity::Page, kit::store::Predicate("(pagePadID == %@)", {kPadId})), 3);
        dismissAlerts();

        // What is typed on the page shown is kept there.
        editor->pageTextView()->setHTML(QStringLiteral("typed on the page shown"));
        goBack();
        settle();
        kit::store::Store reader;
        EXPECT_TRUE(storedPage(reader, c.shown).text(page::text).contains(QStringLiteral("typed on the page shown")));
        reader.close();
        EXPECT_EQ(store.count(entity::Page, kit::store::Predicate("(pagePadID == %@)", {kPadId})), 3);
    }
}

} // namespace
