// The real application clicked through the scaled stage, as on a laptop's screen and on a
// 1024 x 600 one: every screen whose own button takes that button (or what holds it) away (Edit
// and Done rebuilding the bar, an alert's buttons, a popover's buttons and rows, a sheet's close
// button) goes on working, and what the click asked for is done. Freed memory is overwritten in this
// program, so a widget that Qt's code still points at after it went fails here as it crashed the
// application.

#include "tests/editor_layout/desktop_app.h"

#include "kit/store/store.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/strings.h"
#include "kit/ui/table_view.h"
#include "shell/store/model.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace store = shell::store;

struct WindowSize {
    const char* what;
    QSize size;
    // Names of what each size makes, apart from the other's.
    const char* notebook;
    const char* folder;
};
// A portrait window 768 pixels high (a 1366 x 768 laptop) and 600 high (a 1024 x 600 netbook).
const WindowSize kSizes[] = {{"laptop", QSize(587, 768), "Mechanics", "Lectures"},
                             {"1024x600", QSize(459, 600), "Optics", "Seminars"}};

class StageClicks : public test_support::DesktopApp {
protected:
    QWidget* screen() const { return window()->screenView(); }

    // A click of the window's own mouse at the middle of w, as the desktop hands it over.
    void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        const QPointF at = inWindow(w, QRectF(w->rect()).center());
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, at.toPoint());
        wait(0.6);
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(window()->windowHandle(), c.toLatin1());
        wait(0.2);
    }

    // The shown button of a bar or screen with this text.
    QAbstractButton* buttonWithText(const QString& text) const
    {
        for (auto* b : screen()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }
    // A bar's button for the item with this picture or title.
    QWidget* barButton(const QString& picture, const QString& title = {}) const
    {
        for (auto* w : screen()->findChildren<QWidget*>()) {
            auto* item = qobject_cast<kit::ui::BarButtonItem*>(w->property("kit_bar_item").value<QObject*>());
            if (w->isVisible() && item
                && (picture.isEmpty() ? item->title() == title : item->image().name() == picture))
                return w;
        }
        return nullptr;
    }
    // A kit button of a screen by its title (a string key) or its picture.
    kit::ui::Button* kitButton(const QString& key, const QString& picture = {}) const
    {
        const QString title = key.isEmpty() ? QString() : kit::localized(key);
        for (auto* b : screen()->findChildren<kit::ui::Button*>()) {
            if (!b->isVisible())
                continue;
            if ((!title.isEmpty() && b->title(kit::ui::Button::State::Normal) == title)
                || (!picture.isEmpty() && b->image(kit::ui::Button::State::Normal).name() == picture))
                return b;
        }
        return nullptr;
    }
    QWidget* named(const QString& name) const { return screen()->findChild<QWidget*>(name); }

    // The button of the alert in front with the text of this index.
    kit::ui::Button* alertButton(int index) const
    {
        const auto alerts = kit::ui::AlertView::visibleAlerts();
        if (alerts.empty())
            return nullptr;
        kit::ui::AlertView* alert = alerts.back();
        for (auto* b : alert->findChildren<kit::ui::Button*>())
            if (b->title(kit::ui::Button::State::Normal) == alert->buttonTitleAtIndex(index))
                return b;
        return nullptr;
    }

    QString folderKey(const QString& title)
    {
        const auto row = running->app.store().fetchFirst(store::entity::Folder,
                                                         kit::store::Predicate("(title == %@)", {title}));
        return row ? row.text(store::folder::folderID) : QString();
    }
    bool notebookExists(const QString& key)
    {
        return bool(running->app.store().fetchFirst(store::entity::Pad, kit::store::Predicate("(PadID == %@)", {key})));
    }
    QString newFolder(const QString& title)
    {
        running->app.padTitleNew = title;
        running->app.padorfolder = 1;
        kit::postNotification(QStringLiteral("addFolderYes"));
        wait(0.5);
        return folderKey(title);
    }
    bool popoverShown() const
    {
        auto* popover = libraryOf(running->app)->popoverController();
        return popover && popover->isPopoverVisible();
    }

    // Edit, the delete badge named, the alert answered as told, Done.
    void deleteFromEditMode(const QString& badge, const std::function<void()>& answer)
    {
        click(buttonWithText(QStringLiteral("Edit")));
        click(named(badge));
        ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u);
        answer();
        wait(0.5);
        EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
        click(buttonWithText(QStringLiteral("Done")));
        wait(0.5);
        EXPECT_NE(buttonWithText(QStringLiteral("Edit")), nullptr) << "edit mode is over";
    }
};

TEST_F(StageClicks, ScreensWhoseOwnButtonsTakeThemAwayWorkThroughTheStage)
{
    launchApp();
    // The library's tips would lie over the screens the clicks are meant for.
    kit::UserDefaults::standard().setInteger("FirstTaskRoot", 1);

    // How an alert is answered: the keys (Return never taps a delete), or a click on either of
    // its buttons; and whether the answer deletes.
    struct Answer {
        const char* how;
        std::function<void()> give;
        bool deletes;
    };
    const Answer answers[] = {
        {"Escape", [this] { press(QKeySequence(Qt::Key_Escape)); }, false},
        {"Cancel", [this] { click(alertButton(0)); }, false},
        {"Return", [this] { press(QKeySequence(Qt::Key_Return)); }, false},
        {"Delete", [this] { click(alertButton(1)); }, true},
    };

    for (const WindowSize& size : kSizes) {
        SCOPED_TRACE(size.what);
        window()->resize(size.size);
        wait(0.5);
        ASSERT_LT(window()->screenScale(), 0.8) << "the screen area is drawn through the stage";

        for (const Answer& answer : answers) {
            SCOPED_TRACE(answer.how);
            const QString pad = newNotebook(running->app, QStringLiteral("Physics"));
            deleteFromEditMode(QStringLiteral("deletePad:") + pad, answer.give);
            EXPECT_EQ(notebookExists(pad), !answer.deletes);
            if (notebookExists(pad)) {
                running->app.store().remove(running->app.store().fetchFirst(
                    store::entity::Pad, kit::store::Predicate("(PadID == %@)", {pad})));
                running->app.store().save();
                libraryOf(running->app)->orderByTitle();
                wait(1.0);
            }

            const QString folder = newFolder(QStringLiteral("Work"));
            deleteFromEditMode(QStringLiteral("deleteFolder:") + folder, answer.give);
            EXPECT_EQ(folderKey(QStringLiteral("Work")).isEmpty(), answer.deletes);
            if (!folderKey(QStringLiteral("Work")).isEmpty()) {
                running->app.store().remove(running->app.store().fetchFirst(
                    store::entity::Folder, kit::store::Predicate("(folderID == %@)", {folder})));
                running->app.store().save();
                libraryOf(running->app)->orderByTitle();
                wait(1.0);
            }
        }

        // "+", a title, Create, Edit and Done.
        // The click on the title field gives it the keys, through the stage too.
        click(barButton({}, QStringLiteral("+")));
        ASSERT_TRUE(popoverShown());
        QLineEdit* title = nullptr;
        for (auto* field : screen()->findChildren<QLineEdit*>())
            if (field->isVisible())
                title = field;
        click(title);
        ASSERT_TRUE(title->hasFocus());
        title->selectAll();
        type(QString::fromLatin1(size.notebook));
        click(kitButton(QStringLiteral("Create")));
        EXPECT_FALSE(popoverShown());
        const auto made = running->app.store().fetchFirst(
            store::entity::Pad, kit::store::Predicate("(Title == %@)", {QString::fromLatin1(size.notebook)}));
        ASSERT_TRUE(made);
        const QString pad = made.text(store::pad::PadID);
        click(buttonWithText(QStringLiteral("Edit")));
        click(buttonWithText(QStringLiteral("Done")));

        // A popover's own button closes it: the notebook's editor saves, the new-notebook popover
        // creates, a folder row of the move list moves the notebook there.
        click(named(QStringLiteral("editPad:") + pad));
        ASSERT_TRUE(popoverShown());
        click(kitButton(QStringLiteral("EditNBSave")));
        EXPECT_FALSE(popoverShown());
        click(named(QStringLiteral("addPad")));
        ASSERT_TRUE(popoverShown());
        click(kitButton(QStringLiteral("Create")));
        EXPECT_FALSE(popoverShown());
        const QString folder = newFolder(QString::fromLatin1(size.folder));
        click(named(QStringLiteral("movePad:") + pad));
        ASSERT_TRUE(popoverShown());
        // The list is in title order.
        int folderRow = 0;
        for (const auto& f : running->app.store().fetchAll(store::entity::Folder))
            folderRow += f.text(store::folder::title) < QString::fromLatin1(size.folder) ? 1 : 0;
        kit::ui::TableViewCell* row = nullptr;
        for (auto* cell : screen()->findChildren<kit::ui::TableViewCell*>())
            if (cell->isVisible() && cell->row() == folderRow && kit::ui::frame(cell).height() == 45)
                row = cell;
        click(row);
        EXPECT_FALSE(popoverShown());
        EXPECT_EQ(running->app.store()
                      .fetchFirst(store::entity::Pad, kit::store::Predicate("(PadID == %@)", {pad}))
                      .text(store::pad::padFolderID),
                  folder);

        // A sheet's own close button: the preferences and help.
        for (const char* picture : {"settings.png", "info.png"}) {
            SCOPED_TRACE(picture);
            click(barButton(QString::fromLatin1(picture)));
            wait(1.0);
            click(kitButton({}, QStringLiteral("redX.png")));
            wait(1.0);
            EXPECT_EQ(kitButton({}, QStringLiteral("redX.png")), nullptr) << "the sheet is closed";
        }
    }
}

} // namespace
