#pragma once
// The bookmark popover's surroundings for one test: settings and the notebook store in a temporary
// home, a virtual clock, the shared editing state with notebook "A" open on page 4, and the
// popover's notifications recorded.

#include "editor/bookmarks/bookmark_list.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/store/store.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "tests/support/settings_home.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>

namespace bookmark_test {

namespace bookmark = shell::store::bookmark;

class BookmarkFixture : public ::testing::Test {
protected:
    BookmarkFixture()
    {
        kit::setClock(&clock);
        editor::bookmarkAddGuard().reset();
        EXPECT_TRUE(store.open(home() / "Tessaron.sqlite", shell::store::model()));
        shared.currentPadIndex = "A";
        shared.currentPadPage = 4;
        for (const char* name : {editor::kBookmarkTurnPageNotification, editor::kDismissPopupNotification})
            observers.on(name, [this, name] { posted << name; });
    }
    ~BookmarkFixture() override
    {
        store.close();
        editor::bookmarkAddGuard().reset();
        kit::setClock(nullptr);
    }

    static std::filesystem::path home() { return qEnvironmentVariable("INKWRIGHT_HOME").toStdString(); }

    // Stored at once, in the main context.
    kit::store::Object addBookmark(const QString& pad, int page, const QString& title)
    {
        kit::store::Object row = store.create(shell::store::entity::Bookmark);
        row.setText(bookmark::bookmarkPadID, pad);
        row.setInteger(bookmark::bookmarkPage, page);
        row.setText(bookmark::bookmarkTitle, title);
        EXPECT_TRUE(store.save());
        return row;
    }
    void addPages(const QString& pad, int count)
    {
        for (int n = 1; n <= count; ++n) {
            kit::store::Object page = store.create(shell::store::entity::Page);
            page.setText(shell::store::page::pagePadID, pad);
            page.setInteger(shell::store::page::pageNO, n);
        }
        EXPECT_TRUE(store.save());
    }
    // Lets every requested block save be written and its completion run.
    void finishSaves()
    {
        store.waitForBlockSaves();
        clock.runPosted();
    }
    // The titles of the rows, in order.
    static QStringList titles(const std::vector<kit::store::Object>& rows)
    {
        QStringList out;
        for (const auto& row : rows)
            out << row.text(bookmark::bookmarkTitle);
        return out;
    }
    // Every stored bookmark of notebook pad, as "page:title", by page.
    QStringList stored(const QString& pad = "A")
    {
        QStringList out;
        for (const auto& row : store.fetchAll(shell::store::entity::Bookmark, bookmark::bookmarkPage, true,
                                              kit::store::Predicate("(bookmarkPadID == %@)", {pad})))
            out << QString("%1:%2").arg(row.integer(bookmark::bookmarkPage)).arg(row.text(bookmark::bookmarkTitle));
        return out;
    }

    SettingsHome settings;
    kit::VirtualClock clock;
    kit::store::Store store;
    SharedEditingState shared;
    QStringList posted;
    kit::Observers observers;
};

} // namespace bookmark_test
