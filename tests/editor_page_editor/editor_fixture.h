#pragma once
// The page editor in a window, on a navigation stack over an empty library screen, with a notebook
// store in a temporary home folder and time on the virtual clock.

#include "editor/page_editor/ind_pad_view_cont.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/user_defaults.h"
#include "kit/store/store.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "tests/support/page_ink.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace editortest {

// A page ink picture: a square of colour at (100, 100) on a transparent page.
inline QImage inkImage(QColor colour)
{
    return test_support::pageInk(colour, QRect(100, 100, 100, 100));
}

namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace entity = shell::store::entity;

inline const QString kPadId = QStringLiteral("Dec 14, 2026, 5:43:05 PM");

struct EditorFixture : ::testing::Test {
    QTemporaryDir home;
    QByteArray oldHome;
    kit::VirtualClock clock;
    std::filesystem::path file;
    kit::store::Store store;
    SharedEditingState shared;
    QStringList usageEvents;
    int firstStartScreens = 0;
    std::unique_ptr<kit::ui::Window> window;
    std::unique_ptr<kit::ui::NavigationController> nav;
    editor::indPadViewCont* editor = nullptr;

    std::filesystem::path documents() const { return std::filesystem::path(home.path().toStdString()) / "Documents"; }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("INKWRIGHT_HOME");
        qputenv("INKWRIGHT_HOME", home.path().toUtf8());
        kit::UserDefaults::resetStandard();
        std::filesystem::create_directories(documents());
        kit::setClock(&clock);
        editor::editorState() = {};
        file = std::filesystem::path(home.path().toStdString()) / "Tessaron.sqlite";
        ASSERT_TRUE(store.open(file, shell::store::model()).ok());
        window = std::make_unique<kit::ui::Window>();
        nav = std::make_unique<kit::ui::NavigationController>(std::make_unique<kit::ui::ViewController>());
        window->setRootViewController(nav.get());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        nav.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        store.close();
        clock.runPosted();
        kit::setClock(nullptr);
        editor::editorState() = {};
        if (oldHome.isEmpty())
            qunsetenv("INKWRIGHT_HOME");
        else
            qputenv("INKWRIGHT_HOME", oldHome);
        kit::UserDefaults::resetStandard();
    }

    kit::store::Object addPad(const QString& type = QStringLiteral("Notebook"))
    {
        auto row = store.create(entity::Pad);
        row.setText(pad::PadID, kPadId);
        row.setText(pad::Title, QStringLiteral("Physics"));
        row.setText(pad::Type, type);
        row.setBoolean(pad::synced, true);
        EXPECT_TRUE(store.save().ok());
        return row;
    }

    kit::store::Object addPage(int number, const QImage& ink = {}, const QString& html = {},
                               const QString& paper = QStringLiteral("GraphPaper.png"))
    {
        auto row = store.create(entity::Page);
        row.setText(page::pagePadID, kPadId);
        row.setInteger(page::pageNO, number);
        row.setText(page::background, paper);
        if (!ink.isNull())
            row.setImage(page::drawdata, ink);
        if (!html.isNull())
            row.setText(page::text, html);
        EXPECT_TRUE(store.save().ok());
        return row;
    }

    // What the library does when a notebook tile is tapped.
    void open(int pageNumber, const QString& type = QStringLiteral("Notebook"))
    {
        shared.currentPadIndex = kPadId;
        shared.currentPadTitle = QStringLiteral("Physics");
        shared.currentPadType = type;
        shared.currentPadPage = pageNumber;
        editor::PageEditorServices services{
            shared, store, [this](const QString& e) { usageEvents << e; },
            [this] {
                ++firstStartScreens;
                return std::unique_ptr<kit::ui::ViewController>();
            }};
        auto made = std::make_unique<editor::indPadViewCont>(services);
        editor = made.get();
        nav->pushViewController(std::move(made), false);
        editor->view();
    }

    // What the library does when it comes back: the editor pops, then the title empties.
    void goBack()
    {
        nav->popViewControllerAnimated(false);
        shared.currentPadTitle.clear();
        editor = nullptr;
        clock.advance(0); // the popped screen is deleted on the next turn of the clock
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The store's writer and the decoding of the page's stored ink (a thread of its own) finish
    // what was asked of them; what they posted back runs.
    void settle()
    {
        if (editor)
            editor->pageInk().waitForDecoding();
        store.waitForBlockSaves();
        clock.runPosted();
    }

    // A page as the store file holds it.
    kit::store::Object storedPage(kit::store::Store& reader, int number)
    {
        settle();
        EXPECT_TRUE(reader.open(file, shell::store::model()).ok());
        return reader.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, number}));
    }
};

} // namespace editortest
