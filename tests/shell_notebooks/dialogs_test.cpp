/*
 * Tests the notebook dialogs (the title field, the add-notebook and add-folder popover, the
 * notebook and folder editor, and the move-to-folder list) by driving them against a
 * SharedEditingState and a notebook store fixture. Each test checks what the dialogs write back
 * into that state and which notifications they post. The Dialogs fixture records each of its
 * watched notification names into posted, in the order they arrive. DialogPopover shows a dialog
 * in a popover over a window's root screen and sends clicks and keys where the desktop would, so
 * focus is tested as a user meets it. Between steps the tests advance the fixture's clock.
 */
#include "shell/notebooks/add_pad_view_controller.h"
#include "shell/notebooks/edit_nb_view_controller.h"
#include "shell/notebooks/move_to_folder.h"
#include "shell/notebooks/title_field.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/popover.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "tests/support/notebook_store.h"

#include <QApplication>
#include <QTest>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

using kit::store::Object;
using notebooks::AddPadViewController;
using notebooks::EditNBViewController;
using notebooks::MoveToFolderTable;
using testing::ElementsAre;

namespace {

// Fixture shared by the dialog tests: state is what every dialog reads and writes, and posted logs
// the notifications they send.
class Dialogs : public test_support::NotebookStoreFixture {
protected:
    void SetUp() override
    {
        NotebookStoreFixture::SetUp();
        // Listeners are registered only for these seven names, so an ElementsAre on posted also
        // proves that no other watched name was sent.
        for (const char* name : {"addPadYes", "addFolderYes", "finishEditNB", "moveToFolder", "importPDFPopup",
                                 "importDropboxPopup", "linkDropbox"})
            observers.on(name, [this, name] { posted.push_back(name); });
    }
    void TearDown() override
    {
        // The listeners capture this, so they are removed before the store fixture goes away.
        observers.removeAll();
        NotebookStoreFixture::TearDown();
    }

    SharedEditingState state;
    kit::Observers observers;
    // Names in posting order; tests that loop over cases clear it for each case.
    std::vector<std::string> posted;
};

// The dialogs as the library shows them: in a popover over a screen of a window, where the keys go
// the way a user sends them, to whatever has them.
class DialogPopover : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        // The window takes screen as its root and is made key and active, so
        // QApplication::focusWidget reports the widget the dialog focuses, and keyReceiver can
        // follow it.
        window = std::make_unique<kit::ui::Window>();
        window->setRootViewController(&screen);
        window->makeKeyAndVisible();
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override
    {
        // The popover is released first, while the window and the screen it was presented over
        // still exist; the window then lets go of screen before it is destroyed.
        popover.reset();
        window->setRootViewController(nullptr);
        window.reset();
        Dialogs::TearDown();
    }

    // The popover takes ownership of the dialog, so callers keep a reference taken before the
    // move. It is presented without animation from a fixed 100 by 100 rectangle in screen's view,
    // and the clock is then advanced half a second before any input.
    void open(std::unique_ptr<kit::ui::ViewController> dialog, const QSizeF& size)
    {
        popover = std::make_unique<kit::ui::PopoverController>(std::move(dialog));
        popover->setPopoverContentSize(size);
        popover->presentPopoverFromRect(QRectF(300, 300, 100, 100), screen.view(), kit::ui::PopoverArrowDirection::Any,
                                        false);
        clock.advance(0.5);
    }
    // A left click with no modifiers at the widget's centre.
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    // Where the desktop delivers a key: to the widget with the keys, or to the window when none has
    // them.
    QWidget* keyReceiver() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : window.get();
    }
    void type(const QString& text) const
    {
        // One character at a time, with the receiver looked up again for each, so a key that moves
        // the focus sends the next one to the new owner, as a user's typing would.
        for (const QChar c : text)
            QTest::keyClicks(keyReceiver(), QString(c));
    }
    // Return goes by the same rule as typing, to whatever holds the keys at that moment.
    void pressReturn() const { QTest::keyClick(keyReceiver(), Qt::Key_Return); }

    // Declared before window, so it outlives it; it serves both as the window's root and as the
    // view the popover points at.
    kit::ui::ViewController screen;
    std::unique_ptr<kit::ui::Window> window;
    std::unique_ptr<kit::ui::PopoverController> popover;
};

} // namespace

// inferTextEdit takes the text before, the selection as start and length, and the text after, and
// gives back the edit as a start, a length and a replacement.
TEST(TitleField, InfersTheEditFromTheSelection)
{
    // The first four fields are inputs; start, length and replacement are the edit expected.
    struct Case {
        QString before;
        int selStart, selLength;
        QString after;
        int start, length;
        QString replacement;
    } cases[] = {
        {"Note", 4, 0, "Note.", 4, 0, "."},      // typed at the end
        {"ab.c", 1, 2, "a.c", 1, 2, "."},         // a selection replaced by the character it held
        {"abc", 2, 0, "ac", 1, 1, ""},            // backspace: not the selection, the smallest change
        {"abc", 0, 3, "xy", 0, 3, "xy"},          // everything replaced by a paste
        {"a.", 2, 0, "a..", 2, 0, "."},
    };
    // In the second case the smallest change would be deleting "b" at 1, but the selection "b." is
    // what gets replaced, by ".". In the last case the new "." could sit at 1 or 2, and the caret
    // at 2 places it there.
    for (const auto& c : cases) {
        const auto edit = notebooks::inferTextEdit(c.before, c.selStart, c.selLength, c.after);
        // Each message names the before and after texts, so a failing case can be told apart from
        // the others.
        EXPECT_EQ(edit.start, c.start) << c.before.toStdString() << " -> " << c.after.toStdString();
        EXPECT_EQ(edit.length, c.length) << c.before.toStdString() << " -> " << c.after.toStdString();
        EXPECT_EQ(edit.replacement, c.replacement) << c.before.toStdString() << " -> " << c.after.toStdString();
    }
}

// The field is cleared once, when the user first comes to it; a trip to another window or to the
// field's context menu keeps what was typed.
TEST(TitleField, ClearsOnceWhenEditingFirstBegins)
{
    notebooks::TitleField field;
    field.setClearsOnBeginEditing(true);
    field.setText("Title");
    auto focusIn = [&](Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusIn, reason);
        QApplication::sendEvent(&field, &event);
    };
    focusIn(Qt::ActiveWindowFocusReason); // the window came up with the field focused
    EXPECT_EQ(field.text(), "Title");
    // The first focus from a mouse click clears "Title" to empty.
    focusIn(Qt::MouseFocusReason);
    EXPECT_EQ(field.text(), "");
    field.setText("Lecture notes");
    // After that one clear, no focus reason clears again, neither mouse nor tab.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MouseFocusReason,
                                   Qt::TabFocusReason}) {
        focusIn(reason);
        // The reason's enum value is streamed, so a failure shows which focus reason cleared the
        // text.
        EXPECT_EQ(field.text(), "Lecture notes") << reason;
    }
}

TEST_F(Dialogs, TitleFieldRefusesForbiddenTypingAndTheNineteenthCharacter)
{
    notebooks::TitleField field;
    field.setText("Plan");
    field.setCursorPosition(4);
    // None of the three characters is let in after "Plan".
    QTest::keyClicks(&field, "/.\\");
    EXPECT_EQ(field.text(), "Plan");
    // The sixteen characters typed after "Plan" would make 20; the field stops at 18, so the final
    // "zw" is dropped.
    QTest::keyClicks(&field, " for 2027 Q1xyzw");
    EXPECT_EQ(field.text(), "Plan for 2027 Q1xy");
    EXPECT_EQ(field.text().size(), 18);
    // A refused slash over a full selection leaves the selection itself in place. The Backspace
    // that follows then empties the field, which shows the selection was still there.
    field.selectAll();
    QTest::keyClicks(&field, "/");
    EXPECT_EQ(field.text(), "Plan for 2027 Q1xy") << "a slash over a selection is refused too";
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_TRUE(field.text().isEmpty());
}

TEST_F(Dialogs, AddPadStartsAsNotebookAndCreatesWithTheChosenCover)
{
    state.padorfolder = 0;
    state.padIconNew = "stale.png";
    AddPadViewController dialog(state, false);
    // Creating the dialog and loading its view replaces the stale icon with the plain cover and
    // sets the type to Notebook.
    dialog.view();
    EXPECT_FALSE(dialog.folderMode());
    EXPECT_EQ(state.padTypeNew, "Notebook");
    EXPECT_EQ(state.padIconNew, "NotebookLeftSpace.png");
    EXPECT_EQ(dialog.addPadTitle()->text(), kit::localized("NewNotebook"));
    EXPECT_EQ(kit::ui::frame(dialog.colorSelector()), QRectF(45, 200, 30, 30));

    // Choosing yellow moves the ring from x 45 to x 195 and puts the yellow cover on the notebook
    // button as well as in state.
    dialog.setYellow();
    EXPECT_EQ(state.padIconNew, "NotebookLeftSpaceYellow.png");
    EXPECT_EQ(kit::ui::frame(dialog.colorSelector()), QRectF(195, 200, 30, 30));
    EXPECT_EQ(dialog.noteBookNew()->image(kit::ui::Button::State::Normal).name(), "NotebookLeftSpaceYellow.png");

    // Looking at the folder kind and back keeps the colour.
    dialog.moveSelectorToFolder();
    EXPECT_TRUE(dialog.folderMode());
    // In folder mode the colour buttons fade to alpha 0.
    EXPECT_EQ(kit::ui::alpha(dialog.colourButton(0)), 0);
    EXPECT_EQ(kit::ui::frame(dialog.selector()), QRectF(150, 100, 120, 90));
    dialog.moveSelectorToNotebook();
    EXPECT_EQ(kit::ui::frame(dialog.selector()), QRectF(51, 90, 90, 104));
    EXPECT_EQ(state.padIconNew, "NotebookLeftSpaceYellow.png");

    // The untouched field still holds its first text.
    dialog.save();
    // save takes the field's text as it stands, here the localized proposal.
    EXPECT_EQ(state.padTitleNew, kit::localized("Title"));
    EXPECT_THAT(posted, ElementsAre("addPadYes"));
}

TEST_F(Dialogs, AddPadInFolderModeCreatesAFolder)
{
    // padorfolder 1 opens the dialog in folder mode, and save then posts addFolderYes rather than
    // addPadYes.
    state.padorfolder = 1;
    AddPadViewController dialog(state, false);
    dialog.view();
    EXPECT_TRUE(dialog.folderMode());
    EXPECT_EQ(dialog.addPadTitle()->text(), kit::localized("MakeFolder"));
    // All five colour kinds, 0 to 4, are hidden, and the selector is hidden with them.
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(kit::ui::alpha(dialog.colourButton(kind)), 0);
    EXPECT_EQ(kit::ui::alpha(dialog.colorSelector()), 0);
    dialog.titleTextField()->setText("Projects");
    dialog.save();
    EXPECT_EQ(state.padTitleNew, "Projects");
    EXPECT_THAT(posted, ElementsAre("addFolderYes"));
}

TEST_F(Dialogs, DropboxButtonDependsOnTheLink)
{
    // A linked account turns the button into an import; without one the same click asks to link.
    // importPDF posts importPDFPopup in either case.
    for (bool linked : {true, false}) {
        posted.clear();
        AddPadViewController dialog(state, linked);
        dialog.view();
        EXPECT_EQ(dialog.dropboxButton()->title(kit::ui::Button::State::Normal),
                  kit::localized(linked ? "ImportDropbox" : "DropboxLink"));
        dialog.dropboxButton()->click();
        dialog.importPDF();
        EXPECT_THAT(posted, ElementsAre(linked ? "importDropboxPopup" : "linkDropbox", "importPDFPopup"));
    }
}

TEST_F(Dialogs, NotebookEditorShowsFiguresAndHandsBackTitleAndCover)
{
    // Three pages belong to "key A". Only the first has text, so the word count comes from it
    // alone.
    for (int i = 1; i <= 3; ++i) {
        Object page = store.create("Page");
        page.setText("pagePadID", "key A");
        page.setInteger("pageNO", i);
        if (i == 1)
            page.setText("text", "Hello <b>bold</b> world\n<div>two</div>");
        store.save();
    }
    state.padorfolder = 0;
    state.currentPadIndex = "key A";
    state.editNBTitle = "Alpha";
    state.editNBColor = "NotebookLeftSpaceRed.png";
    state.lastedit = 2;
    state.currentPadDate = QDateTime(QDate(2026, 3, 1), QTime(9, 30));

    EditNBViewController editor(state, store);
    editor.view();
    // The red cover is colour kind 1, the same index as the red button in the popover test below.
    EXPECT_EQ(editor.colourKind(), 1);
    EXPECT_EQ(kit::ui::frame(editor.colorSelector()), QRectF(135, 100, 30, 30));
    const QStringList lines = editor.statisticsLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], kit::localized("LastPageEdited") + ": 2");
    EXPECT_EQ(lines[1], kit::localized("PageCount") + ": 3");
    // "Hello", "<b>bold</b>", "world", "<div>two</div>": mark-up counts as part of its word.
    EXPECT_EQ(lines[2], kit::localized("WordCount") + ": 4");
    // Only the label and its space are checked, not the date text that follows.
    EXPECT_TRUE(lines[3].startsWith(kit::localized("CreatedOn") + " "));

    editor.setGreen();
    editor.titleTextField()->setText("Alpha 2");
    // savechanges writes the typed title and the green cover back into state and posts
    // finishEditNB.
    editor.savechanges();
    EXPECT_EQ(state.editNBColor, "NotebookLeftSpaceGreen.png");
    EXPECT_EQ(state.editNBTitle, "Alpha 2");
    EXPECT_THAT(posted, ElementsAre("finishEditNB"));
}

TEST_F(Dialogs, CoversWithoutColourButtonsAreKept)
{
    struct Case {
        QString cover;
        bool buttonsShown;
    } cases[] = {{"PDFLeftSpace.png", false}, {"WhiteboardLeftSpace.png", false}, {"Custom.png", true}};
    for (const auto& c : cases) {
        state.padorfolder = 0;
        // No pages carry this key, so the page and word counts are 0.
        state.currentPadIndex = "empty";
        state.editNBColor = c.cover;
        state.lastedit = 1; // as every notebook is made
        EditNBViewController editor(state, store);
        editor.view();
        // PDF and whiteboard covers hide the colour buttons; an unknown cover name shows them. The
        // selector stays hidden in every case, since no button matches the cover.
        EXPECT_EQ(editor.colourButton(0)->isHidden(), !c.buttonsShown) << c.cover.toStdString();
        EXPECT_TRUE(editor.colorSelector()->isHidden()) << c.cover.toStdString();
        // Never opened: no page to call the last one edited.
        EXPECT_EQ(editor.statisticsLines()[0], kit::localized("LastPageEdited") + QStringLiteral(": \u2014"));
        EXPECT_EQ(editor.statisticsLines()[1], kit::localized("PageCount") + ": 0");
        EXPECT_EQ(editor.statisticsLines()[2], kit::localized("WordCount") + ": 0");
        // With no colour picked, savechanges leaves editNBColor as the cover it started with.
        editor.savechanges();
        EXPECT_EQ(state.editNBColor, c.cover);
    }
}

TEST_F(Dialogs, FolderEditorHasOnlyTheTitle)
{
    state.padorfolder = 1;
    state.editNBTitle = "Work";
    state.editNBColor = "NotebookLeftSpace.png";
    EditNBViewController editor(state, store);
    // view() both loads the view and returns it; a folder editor is 400 by 180 and shows no
    // statistics.
    EXPECT_EQ(kit::ui::frame(editor.view()).size(), QSizeF(400, 180));
    EXPECT_TRUE(editor.statisticsLines().isEmpty());
    EXPECT_EQ(editor.titleTextField()->text(), "Work");
    editor.titleTextField()->setText("Home");
    editor.savechanges();
    EXPECT_EQ(state.editNBTitle, "Home");
    EXPECT_EQ(state.editNBColor, "NotebookLeftSpace.png");
}

TEST_F(Dialogs, FolderListIsSortedAndAPickNamesTheFolder)
{
    // Folders are created out of order by title; the table lists them sorted ascending.
    for (auto [key, title] : {std::pair{"f1", "Work"}, {"f2", "Archive"}, {"f3", "Home"}}) {
        Object f = store.create("Folder");
        f.setText("folderID", key);
        f.setText("title", title);
    }
    store.save();

    notebooks::MoveToFolder popover(state, store);
    popover.view();
    MoveToFolderTable* table = popover.folders();
    EXPECT_EQ(table->title(), "Folders");
    std::vector<QString> titles;
    for (const Object& f : table->folders())
        titles.push_back(f.text("title"));
    EXPECT_THAT(titles, ElementsAre("Archive", "Home", "Work"));
    EXPECT_EQ(table->tableView()->numberOfRows(), 3);
    EXPECT_EQ(table->tableView()->rectForRow(1).height(), 45);

    // Row 1 is "Home", whose key is "f3". The pick stores the folder's key, not its title or its
    // row.
    table->didSelectRow(*table->tableView(), 1);
    EXPECT_EQ(state.moveToFolder, "f3");
    EXPECT_THAT(posted, ElementsAre("moveToFolder"));
}

// Picking the colour or the kind first and typing the name after is the natural order: the click
// leaves the keys in the name field, so the name typed is the one created, and Return creates.
TEST_F(DialogPopover, ClickingAColourOrAKindLeavesTheKeysInTheName)
{
    // editNBTitle starts as "zebra", so in the edited case a "Kiwi" result shows that the old
    // title did not outlive the typing.
    state.editNBTitle = "zebra";
    state.editNBColor = "NotebookLeftSpace.png";
    state.currentPadIndex = "key A";
    using Dialog = kit::ui::ViewController;
    struct Case {
        const char* name;
        bool editing;
        std::function<QWidget*(Dialog&)> clicked;
        const char* posted;
        // Pointers into state let one loop check a different field for each case.
        const QString* title; // where the typed name lands
        const QString* cover; // and the chosen cover (null: none is chosen)
        QString expectedCover;
    } cases[] = {
        {"new notebook, orange", false, [](Dialog& d) { return static_cast<AddPadViewController&>(d).colourButton(2); },
         "addPadYes", &state.padTitleNew, &state.padIconNew, "NotebookLeftSpaceOrange.png"},
        {"new folder, by its picture", false, [](Dialog& d) { return static_cast<AddPadViewController&>(d).foldernew(); },
         "addFolderYes", &state.padTitleNew, nullptr, {}},
        {"edited notebook, red", true, [](Dialog& d) { return static_cast<EditNBViewController&>(d).colourButton(1); },
         "finishEditNB", &state.editNBTitle, &state.editNBColor, "NotebookLeftSpaceRed.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        state.padorfolder = 0;
        std::unique_ptr<Dialog> dialog;
        if (c.editing)
            dialog = std::make_unique<EditNBViewController>(state, store);
        else
            dialog = std::make_unique<AddPadViewController>(state, false);
        // The reference is taken before the dialog moves into the popover, which keeps it alive
        // until the next open or dismissal.
        Dialog& shown = *dialog;
        open(std::move(dialog), c.editing ? QSizeF(400, 300) : QSizeF(300, 440));

        // After the click and half a second, the name must still hold the keys, so typing and
        // Return reach it and not the clicked control.
        click(c.clicked(shown));
        clock.advance(0.5);
        type("Kiwi");
        pressReturn();
        EXPECT_THAT(posted, ElementsAre(c.posted));
        EXPECT_EQ(*c.title, "Kiwi");
        if (c.cover)
            EXPECT_EQ(*c.cover, c.expectedCover);
        // The popover is dismissed without animation and the clock advanced, so the next case
        // opens with nothing left on screen.
        popover->dismissPopoverAnimated(false);
        clock.advance(0.5);
    }
}

// The window turned while the new-notebook popover is open (the popover follows its tile): the
// proposed name stays selected with the keys in it, so typing still replaces it.
TEST_F(DialogPopover, TheNameStaysSelectedWhenTheWindowTurns)
{
    struct Case {
        QSize from, to;
    } cases[] = {{QSize(587, 768), QSize(1024, 768)}, {QSize(1024, 768), QSize(587, 768)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.from.width()).arg(c.from.height()).toStdString());
        // The window is sized first and given time, so the popover opens on a settled layout.
        window->resize(c.from);
        clock.advance(0.5);
        state.padorfolder = 0;
        auto owned = std::make_unique<AddPadViewController>(state, false);
        AddPadViewController& dialog = *owned;
        open(std::move(owned), QSizeF(300, 440));
        // Without the proposal selected before the turn, the typing check below would prove
        // nothing.
        ASSERT_EQ(dialog.titleTextField()->selectedText(), kit::localized("Title"));

        window->resize(c.to);
        clock.advance(0.5);
        type("Chem");
        // "Chem" replacing the whole proposal shows that both the selection and the focus survived
        // the resize.
        EXPECT_EQ(dialog.titleTextField()->text(), "Chem");
        popover->dismissPopoverAnimated(false);
        clock.advance(0.5);
    }
}
