/*
 * Tests NotebookManager, which answers the dialogs' notifications and the library's calls by
 * changing the store and telling a LibraryScreen what to show. FakeScreen stands in for that
 * screen. It keeps ordered key lists for notebooks and folders, logs each call by name, and keeps
 * the alerts with the last answer callback so a test can press a button. It also records the
 * import overlay's bar and its Cancel. Tests post notifications as the dialogs would, and advance
 * the clock to reach the manager's delayed reloads and its creation and deletion guards. The
 * import tests also run the event loop, because PDFs are read by a separate reader process.
 */
#include "shell/notebooks/notebook_manager.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/save_failures.h"
#include "tests/kit_graphics/test_pdfs.h"
#include "tests/kit_store/fault_vfs.h"
#include "tests/support/notebook_store.h"
#include "tests/support/run_events.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <string_view>

#include <signal.h>

#include <gmock/gmock.h>

using kit::store::Object;
using kit::store::Predicate;
using notebooks::AlertRequest;
using notebooks::ImportPicker;
using testing::ElementsAre;

namespace {

// The library screen as far as the manager sees it: its two lists and a log of what it was asked.
class FakeScreen : public notebooks::LibraryScreen {
public:
    // Returned as the open folder; parentFolder empties it, as going back to the top level would.
    QString folder;
    std::vector<QString> pads;    // keys of padArray, in order
    std::vector<QString> folders; // keys of folderArray
    // Names of calls in the order made, compared whole with ElementsAre.
    std::vector<std::string> calls;
    std::vector<AlertRequest> alerts;
    // Only the latest alert's callback is kept; calling it with a button index answers that alert.
    std::function<void(int)> lastAnswer;

    QString currentFolder() const override { return folder; }
    // New rows go to the front, so the most recently made is first.
    void insertNotebookFirst(const Object& pad) override { pads.insert(pads.begin(), pad.text("PadID")); }
    void insertFolderFirst(const Object& f) override { folders.insert(folders.begin(), f.text("folderID")); }
    // std::erase removes every entry equal to the key.
    void removeNotebook(const Object& pad) override { std::erase(pads, pad.text("PadID")); }
    void removeFolder(const QString& folderID) override { std::erase(folders, folderID); }
    void reloadFade() override { calls.push_back("reloadFade"); }
    void reloadTable() override { calls.push_back("reloadTable"); }
    void parentFolder() override
    {
        calls.push_back("parentFolder");
        folder.clear();
    }
    void dismissPopover() override { calls.push_back("dismissPopover"); }
    // The import's overlay: shown, with the bar at done of total, and its Cancel.
    bool overlay = false;
    std::pair<int, int> bar;
    std::function<void()> cancel;
    // The overlay is logged only when it first appears, so progress updates count once. The bar is
    // updated on every call, and a null onCancel keeps the Cancel given earlier.
    void showImportProgress(int done, int total, std::function<void()> onCancel) override
    {
        if (!overlay)
            calls.push_back("importOverlay");
        overlay = true;
        bar = {done, total};
        if (onCancel)
            cancel = std::move(onCancel);
    }
    // Removal is logged only if the overlay was up, and the Cancel is dropped with it.
    void removeImportProgress() override
    {
        if (overlay)
            calls.push_back("removeImportOverlay");
        overlay = false;
        cancel = nullptr;
    }
    void showAlert(const AlertRequest& alert, std::function<void(int)> onButton) override
    {
        alerts.push_back(alert);
        lastAnswer = std::move(onButton);
    }
    void presentImportPicker(ImportPicker picker) override
    {
        calls.push_back(picker == ImportPicker::Dropbox ? "picker Dropbox" : "picker Documents");
    }
    void presentDropboxLink() override { calls.push_back("dropboxLink"); }
    void recordUsageEvent(const QString& name) override { calls.push_back("usage " + name.toStdString()); }
    void reportSignificantEvent() override { calls.push_back("significant"); }

    // How many logged calls have exactly this name.
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
};

class NotebookManagerTest : public test_support::NotebookStoreFixture {
protected:
    void SetUp() override
    {
        NotebookStoreFixture::SetUp();
        // The manager is built over the fake screen, the store and the shared state, then gets its
        // observers and the library-loaded call before any test posts.
        manager = std::make_unique<notebooks::NotebookManager>(screen, store, state);
        manager->registerObservers(observers);
        manager->libraryDidLoad();
        // The done and failed counters are what the import tests wait on.
        observers.on(notebooks::kImportPDFDone, [this] { ++importDone; });
        observers.on(notebooks::kImportPDFFailed, [this] { ++importFailed; });
    }
    void TearDown() override
    {
        // The listeners go first, then the manager, which works on screen, store and state, before
        // the store fixture tears down.
        observers.removeAll();
        manager.reset();
        NotebookStoreFixture::TearDown();
    }

    // Each stored notebook has the red cover, lastPage 4 and a fixed creation date. padFolderID is
    // set only when a key is passed: the default null string leaves the field unset, while an
    // empty string would set it.
    Object addNotebook(const QString& key, const QString& title, const QString& folderID = {})
    {
        Object pad = store.create("Pad");
        pad.setText("PadID", key);
        pad.setText("Title", title);
        pad.setText("padIcon", "NotebookLeftSpaceRed.png");
        pad.setInteger("lastPage", 4);
        pad.setDate("CreationDate", QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
        if (!folderID.isNull())
            pad.setText("padFolderID", folderID);
        // Each helper saves at once, so tests start with no pending changes.
        store.save();
        return pad;
    }
    Object addFolder(const QString& key, const QString& title)
    {
        Object f = store.create("Folder");
        f.setText("folderID", key);
        f.setText("title", title);
        store.save();
        return f;
    }
    void addPage(const QString& padID, int number, const QString& html = {})
    {
        Object page = store.create("Page");
        page.setText("pagePadID", padID);
        page.setInteger("pageNO", number);
        page.setText("text", html);
        store.save();
    }
    // The Object returned tests false when no row matches, as the deletion checks rely on.
    Object notebook(const QString& key) { return store.fetchFirst("Pad", Predicate("(PadID == %@)", {key})); }
    Object folderRow(const QString& key) { return store.fetchFirst("Folder", Predicate("(folderID == %@)", {key})); }
    std::vector<Object> notebooksTitled(const QString& title)
    {
        return store.fetch("Pad", Predicate("(Title == %@)", {title}));
    }

    FakeScreen screen;
    SharedEditingState state;
    kit::Observers observers;
    std::unique_ptr<notebooks::NotebookManager> manager;
    int importDone = 0;
    int importFailed = 0;
};

} // namespace

// A creation does its store and list work at once: the row is saved, put first in the list, and
// the popover dismissed. Only the fade reload waits.
TEST_F(NotebookManagerTest, CreatedNotebookTakesThePopoverChoicesAndTheOpenFolder)
{
    screen.folder = "folder A";
    screen.pads = {"older"};
    state.padTitleNew = "Physics";
    state.padTypeNew = "Notebook";
    state.padIconNew = "NotebookLeftSpaceGreen.png";
    kit::postNotification("addPadYes");

    const auto made = notebooksTitled("Physics");
    ASSERT_EQ(made.size(), 1u);
    const Object& pad = made.front();
    EXPECT_FALSE(pad.text("PadID").isEmpty());
    EXPECT_EQ(pad.text("Type"), "Notebook");
    EXPECT_EQ(pad.text("padIcon"), "NotebookLeftSpaceGreen.png");
    // Defaults for a new notebook: lined paper, lastPage 1, and the folder that is open on the
    // screen.
    EXPECT_EQ(pad.text("DefaultPageBG"), "LinedPaper.png");
    EXPECT_EQ(pad.integer("lastPage"), 1);
    EXPECT_EQ(pad.text("padFolderID"), "folder A");
    EXPECT_TRUE(pad.date("CreationDate").isValid());
    EXPECT_FALSE(store.hasChanges());
    EXPECT_THAT(screen.pads, ElementsAre(pad.text("PadID"), "older"));
    EXPECT_THAT(screen.calls, ElementsAre("dismissPopover", "significant", "usage Create Notebook"));

    // The fade reload comes 0.2 s after the creation, once.
    clock.advance(0.2);
    EXPECT_EQ(screen.count("reloadFade"), 1);
}

TEST_F(NotebookManagerTest, TitlesOfNewRowsFallBackToTitleOnlyWhenEmpty)
{
    struct Case {
        const char* notification;
        QString typed;
        QString stored;
    } cases[] = {
        {"addPadYes", "", "Title"},
        {"addPadYes", "Title", "Title"}, // the untouched field's text
        {"addPadYes", "  ", "  "},
        {"addFolderYes", "", "Title"},
        {"addFolderYes", "Projects", "Projects"},
    };
    for (const auto& c : cases) {
        state.padTitleNew = c.typed;
        kit::postNotification(c.notification);
        // Each case waits 0.2 s, so the creation guard does not swallow the next post.
        clock.advance(0.2);
    }
    // Sorted ascending, the two spaces come before both "Title" rows.
    const auto pads = store.fetchAll("Pad", "Title", true);
    ASSERT_EQ(pads.size(), 3u);
    EXPECT_EQ(pads[0].text("Title"), "  ");
    EXPECT_EQ(pads[1].text("Title"), "Title");
    EXPECT_EQ(pads[2].text("Title"), "Title");
    const auto folders = store.fetchAll("Folder", "title", true);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].text("title"), "Projects");
    EXPECT_EQ(folders[1].text("title"), "Title");
    EXPECT_FALSE(folders[0].text("folderID").isEmpty());
    EXPECT_EQ(screen.folders.size(), 2u);
    // insertFolderFirst puts the newer folder, "Projects", at the front.
    EXPECT_EQ(screen.folders.front(), folders[0].text("folderID"));
}

TEST_F(NotebookManagerTest, DoubledCreationWithinTheGuardMakesOneRow)
{
    state.padTitleNew = "Twice";
    // The second addPadYes at once, and the addFolderYes 0.1 s later, both fall inside the guard
    // and are dropped.
    kit::postNotification("addPadYes");
    kit::postNotification("addPadYes");
    clock.advance(0.1);
    kit::postNotification("addFolderYes");
    EXPECT_EQ(notebooksTitled("Twice").size(), 1u);
    EXPECT_EQ(store.count("Folder"), 0);

    clock.advance(0.1); // the guard opens 0.2 s after the creation
    kit::postNotification("addPadYes");
    const auto made = notebooksTitled("Twice");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0].text("PadID"), made[1].text("PadID")) << "keys of one second stay unique";
}

TEST_F(NotebookManagerTest, EditorGetsTheChosenNotebookAndItsResultGoesBackToIt)
{
    addNotebook("key A", "Alpha");
    addNotebook("key B", "Beta");
    addPage("key B", 1);
    // editnotebook copies the row into state for the editor: title, cover, lastPage as lastedit,
    // key, creation date, and padorfolder 0.
    ASSERT_TRUE(manager->editnotebook("key B"));
    EXPECT_EQ(state.editNBTitle, "Beta");
    EXPECT_EQ(state.editNBColor, "NotebookLeftSpaceRed.png");
    EXPECT_EQ(state.lastedit, 4);
    EXPECT_EQ(state.currentPadIndex, "key B");
    EXPECT_EQ(state.currentPadDate, QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    EXPECT_EQ(state.padorfolder, 0);

    // While the editor is up another notebook goes away and one is created: the lists shift,
    // the answer still reaches Beta.
    manager->deletePadAsk("key A");
    // Button 1 confirms the deletion; 0 keeps the notebook, as the deletion test shows.
    screen.lastAnswer(1);
    state.padTitleNew = "Gamma";
    kit::postNotification("addPadYes");

    state.editNBTitle = "Beta 2";
    state.editNBColor = "NotebookLeftSpaceYellow.png";
    kit::postNotification("finishEditNB");
    // The result goes to the key kept at editnotebook, not to a list position that the deletion
    // and creation have shifted.
    EXPECT_EQ(notebook("key B").text("Title"), "Beta 2");
    EXPECT_EQ(notebook("key B").text("padIcon"), "NotebookLeftSpaceYellow.png");
    // padIconNew was never set in this test, so Gamma takes the plain cover.
    EXPECT_EQ(notebooksTitled("Gamma").front().text("padIcon"), "NotebookLeftSpace.png");
    EXPECT_FALSE(store.hasChanges());
}

TEST_F(NotebookManagerTest, FolderEditKeepsTheDefaultTitleRule)
{
    addFolder("folder 1", "Old");
    addNotebook("key A", "Alpha");
    ASSERT_TRUE(manager->editfolder("folder 1"));
    EXPECT_EQ(state.padorfolder, 1);
    EXPECT_EQ(state.editNBTitle, "Old");
    // An empty title for a folder falls back to "Title", the same rule as for creation; the cover
    // in state is not applied to any row.
    state.editNBTitle = "";
    state.editNBColor = "NotebookLeftSpaceGreen.png";
    kit::postNotification("finishEditNB");
    EXPECT_EQ(folderRow("folder 1").text("title"), "Title");
    EXPECT_EQ(notebook("key A").text("padIcon"), "NotebookLeftSpaceRed.png") << "no notebook is touched";
    // Here the fade reload is counted without advancing the clock.
    EXPECT_EQ(screen.count("reloadFade"), 1);
}

TEST_F(NotebookManagerTest, EditOfANotebookThatIsGoneChangesNothing)
{
    // An unknown key is refused, and no state is set for the editor.
    EXPECT_FALSE(manager->editnotebook("no such key"));
    addNotebook("key A", "Alpha");
    ASSERT_TRUE(manager->editnotebook("key A"));
    manager->deletePadAsk("key A");
    screen.lastAnswer(1);
    state.editNBTitle = "Ghost";
    // finishEditNB for a notebook deleted in the meantime neither restores it nor makes a new row.
    kit::postNotification("finishEditNB");
    EXPECT_EQ(store.count("Pad"), 0);
}

TEST_F(NotebookManagerTest, MovingIntoAFolderAndBackToTheTopLevel)
{
    addFolder("folder 1", "Work");
    addNotebook("key A", "Alpha");
    addNotebook("key B", "Beta");
    screen.pads = {"key A", "key B"};

    // movenotebook records the notebook in currentPadIndex, and the moveToFolder notification
    // later moves that notebook.
    ASSERT_TRUE(manager->movenotebook("key B"));
    EXPECT_EQ(state.currentPadIndex, "key B");
    state.moveToFolder = "folder 1";
    kit::postNotification("moveToFolder");
    EXPECT_EQ(notebook("key B").text("padFolderID"), "folder 1");
    EXPECT_THAT(screen.pads, ElementsAre("key A"));
    EXPECT_EQ(screen.count("dismissPopover"), 1);
    // The row and the list change at once, but the fade reload waits 0.2 s.
    EXPECT_EQ(screen.count("reloadFade"), 0);
    clock.advance(0.2);
    EXPECT_EQ(screen.count("reloadFade"), 1);
    EXPECT_EQ(store.count("Pad", Predicate("(padFolderID == %@)", {QString("folder 1")})), 1);

    // Inside the folder, its move button takes it back out.
    screen.folder = "folder 1";
    screen.pads = {"key B"};
    manager->movenotebookroot("key B");
    // Moving back to the top level removes the folder key altogether rather than leaving an empty
    // value, though the count below accepts either.
    EXPECT_FALSE(notebook("key B").hasValue("padFolderID"));
    EXPECT_TRUE(screen.pads.empty());
    EXPECT_EQ(store.count("Pad", Predicate("(padFolderID == NIL || padFolderID == \"\")")), 2);
    EXPECT_FALSE(store.hasChanges());
}

TEST_F(NotebookManagerTest, DeletingANotebookAsksAndThenRemovesItWithItsRows)
{
    addNotebook("key A", "Alpha");
    addNotebook("key B", "Beta");
    addPage("key A", 1);
    addPage("key A", 2);
    addPage("key B", 1);
    screen.pads = {"key A", "key B"};

    manager->deletePadAsk("key A");
    // The question carries the dialog's string keys, style 1 and tag 2. Tag 2 is the notebook
    // deletion and tag 1 the folder deletion below.
    ASSERT_EQ(screen.alerts.size(), 1u);
    const AlertRequest& ask = screen.alerts.front();
    EXPECT_EQ(ask.titleKey, "DeletePad");
    EXPECT_EQ(ask.messageKey, "DeletePadMsg");
    EXPECT_EQ(ask.cancelButtonKey, "BuyAlertNo");
    EXPECT_EQ(ask.otherButtonKey, "ImportCompleteOK");
    EXPECT_EQ(ask.style, 1);
    EXPECT_EQ(ask.tag, 2);

    // A No leaves both notebooks in place. The same callback is then called again, so the question
    // can still be answered.
    screen.lastAnswer(0);
    EXPECT_EQ(store.count("Pad"), 2);

    // The list changes under the question; the answer still deletes Alpha.
    screen.pads = {"key B", "key A"};
    screen.lastAnswer(1);
    EXPECT_FALSE(notebook("key A"));
    EXPECT_TRUE(notebook("key B"));
    // Alpha's two pages go with it; Beta's one page stays.
    EXPECT_EQ(store.count("Page"), 1);
    EXPECT_THAT(screen.pads, ElementsAre("key B"));
    clock.advance(0.2);
    EXPECT_EQ(screen.count("reloadFade"), 1);
}

TEST_F(NotebookManagerTest, DeleteGuardBlocksASecondDeletionForHalfASecond)
{
    addNotebook("key A", "Alpha");
    addNotebook("key B", "Beta");
    manager->deletePadAsk("key A");
    screen.lastAnswer(1);
    // For 0.5 s after a deletion, deleting() is true and a second confirmed deletion is dropped.
    EXPECT_TRUE(manager->deleting());
    manager->deletePadAsk("key B");
    screen.lastAnswer(1);
    EXPECT_TRUE(notebook("key B")) << "blocked by the guard";

    clock.advance(0.5);
    EXPECT_FALSE(manager->deleting());
    manager->deletePadAsk("key B");
    screen.lastAnswer(1);
    EXPECT_FALSE(notebook("key B"));

    // Answers for a tag nobody asked with, or for a notebook already gone, do nothing.
    clock.advance(0.5);
    // Tag 7 matches no question, and deletePad with the last asked notebook already gone changes
    // nothing.
    manager->alertViewClickedButtonAtIndex(7, 1);
    manager->deletePad();
    EXPECT_FALSE(manager->deleting());
}

TEST_F(NotebookManagerTest, DeletingTheOpenFolderReturnsToTheTopLevel)
{
    addFolder("folder 1", "Work");
    addFolder("folder 2", "Home");
    addNotebook("key A", "Alpha", "folder 1");
    addNotebook("key B", "Beta", "folder 2");
    addPage("key A", 1);
    screen.folders = {"folder 1", "folder 2"};
    screen.folder = "folder 1";

    manager->deleteFolderAsk("folder 1");
    ASSERT_EQ(screen.alerts.size(), 1u);
    EXPECT_EQ(screen.alerts.front().titleKey, "DeleteFolder");
    EXPECT_EQ(screen.alerts.front().messageKey, "DeleteFolderMsg");
    EXPECT_EQ(screen.alerts.front().tag, 1);
    screen.lastAnswer(1);

    // Deleting a folder also deletes the notebooks filed in it and their pages.
    EXPECT_FALSE(folderRow("folder 1"));
    EXPECT_FALSE(notebook("key A"));
    EXPECT_EQ(store.count("Page"), 0);
    EXPECT_THAT(screen.folders, ElementsAre("folder 2"));
    // Because the deleted folder was the open one, the screen goes back to the parent 0.2 s later,
    // and there is no fade reload.
    EXPECT_EQ(screen.count("parentFolder"), 0);
    clock.advance(0.2);
    EXPECT_EQ(screen.count("parentFolder"), 1);
    EXPECT_EQ(screen.count("reloadFade"), 0);

    // Another folder than the open one: the view is only reloaded.
    clock.advance(0.3);
    screen.folder = "";
    manager->deleteFolderAsk("folder 2");
    screen.lastAnswer(1);
    clock.advance(0.2);
    EXPECT_EQ(screen.count("parentFolder"), 1);
    EXPECT_EQ(screen.count("reloadFade"), 1);
    // Beta went with "folder 2", so no notebook is left.
    EXPECT_EQ(store.count("Pad"), 0);
}

// Pages are drawn off the main thread: the test lets the event loop run until the import ends.
TEST_F(NotebookManagerTest, ImportMakesANotebookBehindTheOverlay)
{
    const QString path = documentFile("Lecture 3.pdf");
    test_pdfs::writePages(path, {{}, {}});
    // FullyEncoded writes the space in the name as an escape. The title checked below shows that
    // the manager decodes it back.
    state.launchURL = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    screen.folder = "folder 1";
    kit::postNotification("importPDF");
    // The overlay and its Cancel are up the moment the notification is posted, before any row
    // exists.
    EXPECT_THAT(screen.calls, ElementsAre("importOverlay"));
    EXPECT_TRUE(screen.cancel) << "the overlay's Cancel is there from the first moment";
    EXPECT_EQ(store.count("Pad"), 0);

    clock.advance(0.1);
    // runEventsUntil returns false once its bound passes, and the ASSERT then ends the test.
    ASSERT_TRUE(test_support::runEventsUntil([&] { return importDone + importFailed > 0; }));
    // Both pages are counted in the bar; the notebook takes the file name, .pdf included, and the
    // open folder.
    EXPECT_EQ(screen.bar, std::make_pair(2, 2));
    const auto made = notebooksTitled("Lecture 3.pdf");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front().text("padFolderID"), "folder 1");
    EXPECT_EQ(store.count("Page"), 2);
    EXPECT_THAT(screen.pads, ElementsAre(made.front().text("PadID")));
    EXPECT_EQ(importDone, 1);
    EXPECT_EQ(importFailed, 0);

    // The table reload follows 0.2 s later; the overlay is gone by 0.7 s.
    clock.advance(0.2);
    EXPECT_EQ(screen.count("reloadTable"), 1);
    clock.advance(0.5);
    EXPECT_FALSE(screen.overlay);
    EXPECT_FALSE(manager->isImporting());
}

// Files handed over 0.05 s apart, while an import runs: each is imported once, in order, and the
// one refused among them is told by its name.
TEST_F(NotebookManagerTest, FilesOpenedCloseTogetherAreImportedOnceEachInOrder)
{
    QStringList urls;
    for (const char* name : {"First.pdf", "Second.pdf", "Scan of the receipts.pdf", "Third.pdf"}) {
        const QString path = documentFile(name);
        if (std::string_view(name) == "Scan of the receipts.pdf") {
            QFile junk(path);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("not a pdf");
        } else {
            test_pdfs::writePages(path, {{}});
        }
        urls << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }
    // Each file is posted 0.05 s after the last, while the earlier imports are still running.
    for (const QString& url : urls) {
        state.launchURL = url;
        kit::postNotification("importPDF");
        clock.advance(0.05);
    }
    const QDeadlineTimer giveUp(test_support::kEventsBound);
    // Both must move on: the clock for the manager's delayed steps, the event loop for the
    // reader's results. The deadline keeps a stuck import from hanging the test.
    while (importDone + importFailed < 4 && !giveUp.hasExpired()) {
        clock.advance(0.1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(importDone, 3);
    EXPECT_EQ(importFailed, 1);
    ASSERT_EQ(screen.alerts.size(), 1u);
    EXPECT_EQ(screen.alerts.front().messageKey, "ImportPDFUnreadable");
    EXPECT_EQ(screen.alerts.front().messageText,
              kit::localized("ImportPDFFileRefused").arg("Scan of the receipts.pdf", kit::localized("ImportPDFUnreadable")));
    EXPECT_EQ(store.count("Pad"), 3);
    // Each is put first as it is made: the last made is on top.
    ASSERT_EQ(screen.pads.size(), 3u);
    QStringList inserted;
    for (const QString& padID : screen.pads)
        inserted << store.fetchFirst("Pad", kit::store::Predicate("(PadID == %@)", {padID})).text("Title");
    EXPECT_EQ(inserted, (QStringList{"Third.pdf", "Second.pdf", "First.pdf"}));
}

TEST_F(NotebookManagerTest, UnreadableImportShowsAnErrorAndMakesNoNotebook)
{
    QFile junk(documentFile("notes.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a pdf");
    junk.close();
    state.launchURL = QUrl::fromLocalFile(documentFile("notes.pdf")).toString(QUrl::FullyEncoded);
    kit::postNotification("importPDF");
    clock.advance(0.1);
    // The same wait as above, ended by the single failure.
    ASSERT_TRUE(test_support::runEventsUntil([&] { return importDone + importFailed > 0; }));

    EXPECT_EQ(store.count("Pad"), 0);
    EXPECT_TRUE(screen.pads.empty());
    EXPECT_EQ(importDone, 0);
    EXPECT_EQ(importFailed, 1);
    // The overlay is removed before the alert is shown.
    EXPECT_FALSE(screen.overlay) << "the alert is not left under the overlay";
    ASSERT_EQ(screen.alerts.size(), 1u);
    EXPECT_EQ(screen.alerts.front().titleKey, "ImportPDFFailed");
    EXPECT_EQ(screen.alerts.front().messageKey, "ImportPDFUnreadable");
    EXPECT_EQ(screen.alerts.front().style, 1);
    clock.advance(1.0);
    // Even a second later the overlay has been shown only once, and no reload follows a failure.
    EXPECT_EQ(screen.count("importOverlay"), 1);
    EXPECT_EQ(screen.count("reloadTable"), 0);
}

namespace {
bool processGone(qint64 pid)
{
    // Signal 0 only asks whether the process exists, and ESRCH means it does not. A child that has
    // exited but not yet been reaped still answers, so this holds only once it is reaped. A pid of
    // 0 or less counts as gone.
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}
} // namespace

// A file the PDF library loops on for good: the import has its Cancel from the first moment, the
// Cancel stops it at once, and the library going (the application quitting) ends its reader.
TEST_F(NotebookManagerTest, AnImportOfAPdfThatHangsTheReaderIsCancelledOrQuitAtOnce)
{
    test_pdfs::writeLoopingPageTree(documentFile("Loop.pdf"));
    state.launchURL = QUrl::fromLocalFile(documentFile("Loop.pdf")).toString(QUrl::FullyEncoded);

    kit::postNotification("importPDF");
    ASSERT_TRUE(screen.cancel);
    clock.advance(0.1);
    // By 0.1 s the reader is running, with a real process id.
    const qint64 reader = manager->importReaderProcessId();
    ASSERT_GT(reader, 0);
    screen.cancel();
    // The reader is checked as gone right after Cancel, without the clock or the event loop
    // moving.
    EXPECT_TRUE(processGone(reader));
    EXPECT_EQ(importFailed, 1);
    // The Cancel counts as a failure for the notification, but no alert is raised.
    EXPECT_TRUE(screen.alerts.empty()) << "a Cancel is no failure to tell of";
    clock.advance(0.5);
    EXPECT_FALSE(screen.overlay);
    EXPECT_FALSE(manager->isImporting());

    kit::postNotification("importPDF");
    clock.advance(0.1);
    const qint64 second = manager->importReaderProcessId();
    ASSERT_GT(second, 0);
    // Destroying the manager stands for the application quitting; its reader must end with it, and
    // nothing is left in the store.
    manager.reset();
    EXPECT_TRUE(processGone(second));
    EXPECT_EQ(store.count("Pad"), 0);
    EXPECT_EQ(store.count("Page"), 0);
}

// The reader hangs past its time limit or ends without an answer: the file is refused with an
// alert that says so, and nothing is kept. A reader that is missing or cannot be run says that the
// installation is incomplete, never that the file may be damaged.
TEST_F(NotebookManagerTest, AFileTheReaderHangsOnOrFailsOnIsRefusedWithAClearAlert)
{
    test_pdfs::writeLoopingPageTree(documentFile("Loop.pdf"));
    test_pdfs::writePages(documentFile("Fine.pdf"), {{}});
    QTemporaryDir helpers;
    ASSERT_TRUE(helpers.isValid());
    // A shell script given only owner read and write permission exists but cannot be run.
    const QString notExecutable = helpers.filePath("inkwright-pdf-reader");
    {
        QFile file(notExecutable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The variable's value from before the test is saved so it can be put back after each case and
    // at the end.
    const QByteArray savedReader = qgetenv("INKWRIGHT_PDF_READER");
    struct Case {
        const char* file;
        QString reader; // the helper program; the real one when empty
        double limit;
        const char* message;
    } cases[] = {
        {"Loop.pdf", "", 0, "ImportPDFTimedOut"},
        {"Fine.pdf", "/bin/true", 30, "ImportPDFReaderFailed"},
        {"Fine.pdf", "/nonexistent/inkwright-pdf-reader", 30, "ImportPDFReaderMissing"},
        {"Fine.pdf", notExecutable, 30, "ImportPDFReaderMissing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // An empty reader means the value from before the test, or no variable when there was
        // none.
        if (!c.reader.isEmpty())
            qputenv("INKWRIGHT_PDF_READER", c.reader.toLocal8Bit());
        else if (savedReader.isEmpty())
            qunsetenv("INKWRIGHT_PDF_READER");
        else
            qputenv("INKWRIGHT_PDF_READER", savedReader);
        kit::PdfReader::Limits limits;
        limits.openSeconds = c.limit;
        manager->setImportLimits(limits);
        screen.alerts.clear();
        // Reset for each case, because the wait below ends on the first failure.
        importFailed = 0;

        state.launchURL = QUrl::fromLocalFile(documentFile(c.file)).toString(QUrl::FullyEncoded);
        kit::postNotification("importPDF");
        clock.advance(0.1);
        // For the cases where no reader could be started, this may be 0, which processGone counts
        // as gone.
        const qint64 reader = manager->importReaderProcessId();
        const QDeadlineTimer giveUp(test_support::kEventsBound);
        while (importFailed == 0 && !giveUp.hasExpired()) {
            clock.advance(0.25);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_TRUE(processGone(reader));
        ASSERT_EQ(screen.alerts.size(), 1u);
        EXPECT_EQ(screen.alerts.front().titleKey, "ImportPDFFailed");
        EXPECT_EQ(screen.alerts.front().messageKey, c.message);
        // The message quotes the file name in typographic quotes.
        EXPECT_TRUE(screen.alerts.front().messageText.contains(QString("“%1”").arg(c.file)))
            << screen.alerts.front().messageText.toStdString();
        EXPECT_EQ(store.count("Pad"), 0);
        EXPECT_EQ(store.count("Page"), 0);
        // A second more lets the overlay close and the guards open before the next case.
        clock.advance(1.0);
    }
    if (savedReader.isEmpty())
        qunsetenv("INKWRIGHT_PDF_READER");
    else
        qputenv("INKWRIGHT_PDF_READER", savedReader);
}

TEST_F(NotebookManagerTest, PickersAndDropboxLinkOpenFromThePopover)
{
    kit::postNotification("importPDFPopup");
    kit::postNotification("importDropboxPopup");
    kit::postNotification("linkDropbox");
    // The PDF popup dismisses before its picker, but the Dropbox popup shows its picker first. The
    // link request only dismisses at once.
    EXPECT_THAT(screen.calls, ElementsAre("significant", "usage Import From PDF", "dismissPopover", "picker Documents",
                                          "significant", "usage Import From Dropbox", "picker Dropbox",
                                          "dismissPopover", "dismissPopover"));
    // The link screen comes half a second after the request: not at 0.4 s, but at 0.5 s.
    clock.advance(0.4);
    EXPECT_EQ(screen.count("dropboxLink"), 0);
    clock.advance(0.1);
    EXPECT_EQ(screen.count("dropboxLink"), 1);
}

// A change the store cannot save (here a full disk) is told to the user, with its cause, and is
// not shown: the library and the store go on showing what the file holds, also once the disk has
// room again and the next change is saved.
TEST_F(NotebookManagerTest, AChangeThatCannotBeSavedIsToldAndNotShown)
{
    namespace faults = storetest::faults;
    using shell::store::Unsaved;
    std::vector<std::pair<Unsaved, kit::store::Status::Code>> told;
    // Each failed save is reported here with what was lost and the status code.
    shell::store::setSaveFailureTeller([&](Unsaved what, const kit::store::Status& s) { told.emplace_back(what, s.code); });
    // The store is closed, the fault layer installed and the file reopened, so saves from here on
    // can be made to fail.
    store.close();
    faults::install();
    ASSERT_TRUE(store.open(file, model()).ok());
    addFolder("folder A", "Projects");
    addNotebook("kept", "Kept");
    addPage("kept", 1);
    screen.pads = {"kept"};
    screen.folders = {"folder A"};

    struct Case {
        const char* what;
        std::function<void()> act;
        Unsaved unsaved;
    };
    const std::vector<Case> cases = {
        {"a new notebook", [&] { state.padTitleNew = "Lost"; kit::postNotification("addPadYes"); }, Unsaved::NewNotebook},
        {"a new folder", [&] { state.padTitleNew = "Lost"; kit::postNotification("addFolderYes"); }, Unsaved::NewFolder},
        {"a new title",
         [&] {
             ASSERT_TRUE(manager->editnotebook("kept"));
             state.editNBTitle = "Renamed";
             state.editNBColor = "NotebookLeftSpaceGreen.png";
             kit::postNotification("finishEditNB");
         },
         Unsaved::NotebookChange},
        {"a move into a folder",
         [&] {
             ASSERT_TRUE(manager->movenotebook("kept"));
             state.moveToFolder = "folder A";
             kit::postNotification("moveToFolder");
         },
         Unsaved::NotebookMove},
        {"a deletion",
         [&] {
             manager->deletePadAsk("kept");
             screen.lastAnswer(1);
         },
         Unsaved::Deletion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        // Saves fail only while the act runs; failWith goes back to 0 right after.
        faults::failWith = SQLITE_FULL;
        c.act();
        faults::failWith = 0;
        // 0.6 s covers both the 0.2 s creation guard and the 0.5 s deletion guard, so the next
        // case is not blocked.
        clock.advance(0.6); // the guards open again
        // Each act reports exactly once, with its own kind and the full-disk code.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told.front().first, c.unsaved);
        EXPECT_EQ(told.front().second, kit::store::Status::Code::Full);

        // Neither the screen's lists nor the store rows show the failed change.
        EXPECT_THAT(screen.pads, ElementsAre("kept"));
        EXPECT_THAT(screen.folders, ElementsAre("folder A"));
        EXPECT_TRUE(notebooksTitled("Lost").empty());
        EXPECT_EQ(store.count("Folder"), 1);
        const Object kept = notebook("kept");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept.text("Title"), "Kept");
        EXPECT_EQ(kept.text("padIcon"), "NotebookLeftSpaceRed.png");
        EXPECT_FALSE(kept.hasValue("padFolderID"));
        EXPECT_EQ(store.count("Page", Predicate("(pagePadID == %@)", {"kept"})), 1);
    }
    // With room again, what failed is not written by the next save either.
    ASSERT_TRUE(store.save().ok());
    store.close();
    faults::uninstall();
    ASSERT_TRUE(store.open(file, model()).ok());
    EXPECT_EQ(store.count("Pad"), 1);
    EXPECT_EQ(store.count("Folder"), 1);
    EXPECT_EQ(notebook("kept").text("Title"), "Kept");
    EXPECT_EQ(store.count("Page"), 1);
    // The teller captures the local told, so it is cleared before the test returns.
    shell::store::setSaveFailureTeller({});
}
