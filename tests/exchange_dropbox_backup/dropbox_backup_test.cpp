#include "exchange/dropbox_backup/dropbox_backup.h"

#include "tests/kit_services_dropbox/dropbox_fixture.h"
#include "tests/support/settings_home.h"
#include "tests/support/store_with_trigger.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/store/store.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/button.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/library/dropbox_check.h"
#include "shell/store/location.h"
#include "shell/store/model.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


#include <fstream>
#include <future>
#include <map>

namespace {

using exchange::DropboxBackup;
using kit::store::Object;
using kit::store::Predicate;
using kit::store::Store;
namespace entity = shell::store::entity;
namespace pad = shell::store::pad;
namespace page = shell::store::page;

const QDateTime kNow = QDateTime(QDate(2024, 5, 20), QTime(12, 0), Qt::UTC);
const char* const kMaintenanceFlags[] = {"MakeThumbnails3", "ChangeLineReturns2", "AddTitlesToNotebooks"};

QByteArray readFile(const std::filesystem::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const std::filesystem::path& path, const QByteArray& content)
{
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The titles of the notebooks in a store file, sorted.
QStringList notebookTitles(const std::filesystem::path& file)
{
    Store store;
    if (!store.open(file, shell::store::model()))
        return {QStringLiteral("<not a store>")};
    QStringList titles;
    for (const Object& row : store.fetchAll(entity::Pad))
        titles << row.text(pad::Title);
    titles.sort();
    return titles;
}

class DropboxBackupTest : public DropboxFixture {
protected:
    DropboxBackupTest()
    {
        kit::setClock(&clock);
        // The PDFs are made page by page on the virtual clock (autosync() below runs them out).
        exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::MainLoop);
        linked = linkedSession();
        EXPECT_TRUE(shell::store::openNotebookStore(store).ok());
        for (const char* name : {DropboxBackup::kProgressView, DropboxBackup::kRemoveActivity,
                                 DropboxBackup::kRestoreSucess, DropboxBackup::kRestoreFail})
            observers.on(QString::fromLatin1(name), [this, name] { ++posted[name]; });
        makeService();
    }

    ~DropboxBackupTest() override
    {
        service.reset();
        store.close();
        exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::Worker);
        kit::setClock(nullptr);
    }

    void makeService()
    {
        DropboxBackup::Environment env;
        env.session = [this] { return linked.get(); };
        env.now = [this] { return now; };
        env.endProcess = [this] { ++ended; };
        env.showAlert = [this](const QString& title, const QString& message) { alerts << title + "/" + message; };
        service = std::make_unique<DropboxBackup>(state, store, std::move(env));
    }

    Object addNotebook(const QString& title, int pages = 1)
    {
        Object row = store.create(entity::Pad);
        row.setText(pad::PadID, title + QStringLiteral(" id"));
        row.setText(pad::Title, title);
        row.setBoolean(pad::synced, false);
        for (int n = 1; n <= pages; ++n) {
            Object p = store.create(entity::Page);
            p.setText(page::pagePadID, title + QStringLiteral(" id"));
            p.setInteger(page::pageNO, n);
            p.setText(page::text, QStringLiteral("Page %1 of %2").arg(n).arg(title));
        }
        EXPECT_TRUE(store.save().ok());
        return row;
    }

    bool synced(const Object& row) { return row.boolean(pad::synced); }

    // A sync run, its PDFs made to the end.
    void autosync()
    {
        service->autosync();
        clock.runPosted();
        EXPECT_FALSE(service->isRendering());
    }

    // Runs until the transfer under way has ended. The store's copy is made on the store's writer
    // thread and told through the clock.
    void waitUntilIdle()
    {
        runUntil([&] {
            store.waitForBlockSaves();
            clock.runPosted();
            return !service->transferMark() && state.dbUploading.value_or(0) == 0;
        });
    }

    // The Dropbox paths uploaded to, in order, and the revision each replaced ("" for none).
    std::vector<std::pair<QString, QString>> uploads() const
    {
        std::vector<std::pair<QString, QString>> made;
        for (const auto& r : fake.requestsTo("/content/2/files/upload")) {
            const QJsonValue mode = r.arg().value("mode");
            made.emplace_back(r.arg().value("path").toString(),
                              mode.isObject() ? mode.toObject().value("update").toString() : QString());
        }
        return made;
    }

    std::filesystem::path appSupportStore() const { return kit::paths::applicationSupport() / "Tessaron.sqlite"; }
    std::filesystem::path documentsStore() const { return kit::paths::documents() / "Tessaron.sqlite"; }
    QStringList transferFolders() const
    {
        return QDir(QString::fromStdString(kit::paths::applicationSupport().string()))
            .entryList({QStringLiteral("Dropbox-*")}, QDir::Dirs | QDir::Hidden);
    }

    // A sound notebook store holding one notebook titled title, as a backup in Dropbox would be.
    QByteArray backupHolding(const QString& title)
    {
        const std::filesystem::path file = dir.filePath(QStringLiteral("backup-%1.sqlite").arg(++backupsMade)).toStdString();
        Store other;
        EXPECT_TRUE(other.open(file, shell::store::model()).ok());
        other.create(entity::Pad).setText(pad::Title, title);
        EXPECT_TRUE(other.save().ok());
        const std::filesystem::path copy = dir.filePath("backup-copy.sqlite").toStdString();
        EXPECT_TRUE(other.copySnapshot(copy).ok());
        other.close();
        return readFile(copy);
    }

    kit::VirtualClock clock;
    SettingsHome home;
    std::unique_ptr<kit::services::DropboxSession> linked;
    Store store;
    SharedEditingState state;
    QDateTime now = kNow;
    int ended = 0;
    int backupsMade = 0;
    QStringList alerts;
    std::map<std::string, int> posted;
    kit::Observers observers;
    std::unique_ptr<DropboxBackup> service;
};

// ---- store backup ----

TEST_F(DropboxBackupTest, AStoreBackupIsDueByItsIntervalSinceTheLastOne)
{
    struct Case {
        int setting;
        std::optional<qint64> lastBackupAgo; // seconds before now; negative: in the future
        bool backsUp;
    };
    const Case cases[] = {
        {1, 6 * 86400, false},  {1, 8 * 86400, true},  {2, 25 * 3600, true}, {2, 23 * 3600, false},
        {3, 1, true},           {1, std::nullopt, true}, {1, -8 * 86400, true}, {0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto what = testing::Message() << "setting " << c.setting << ", "
                                             << (c.lastBackupAgo ? *c.lastBackupAgo : -1) << " s ago";
        fake.entries.clear();
        home.defaults().setInteger("DropboxBackup", c.setting);
        const QDateTime last = c.lastBackupAgo ? kNow.addSecs(-*c.lastBackupAgo) : QDateTime();
        if (c.lastBackupAgo)
            home.defaults().setDate("BackupDate", last);
        else
            home.defaults().remove("BackupDate");
        posted.clear();

        service->backupSQLite();
        if (c.backsUp) {
            EXPECT_EQ(state.dbUploading, 2) << what;
            EXPECT_EQ(posted["progressView"], 1) << what;
            // The date is written when the upload has finished, not when it starts.
            EXPECT_EQ(home.defaults().dateForKey("BackupDate"), last) << what;
        }
        waitUntilIdle();
        EXPECT_EQ(fake.entryAt("/Tessaron.sqlite") != nullptr, c.backsUp) << what;
        EXPECT_EQ(home.defaults().dateForKey("BackupDate"), c.backsUp ? kNow : last) << what;
        EXPECT_EQ(state.dbUploading, 0) << what;
    }
}

TEST_F(DropboxBackupTest, TheBackupIsASnapshotOfTheOpenStoreReplacingTheNewestRevision)
{
    // Saved changes of a store in WAL mode lie in its journal until a checkpoint: a copy of the
    // bare file would miss these notebooks.
    addNotebook("Alpha");
    addNotebook("Beta");
    fake.addFile("/Tessaron.sqlite", "an older backup");
    const QString oldRev = fake.entryAt("/Tessaron.sqlite")->revs.back();
    home.defaults().setInteger("DropboxBackup", 1);

    service->backupSQLite();
    waitUntilIdle();

    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0], std::make_pair(QStringLiteral("/Tessaron.sqlite"), oldRev));
    const auto* backup = fake.entryAt("/Tessaron.sqlite");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->revs.size(), 2u); // replaced, not kept beside
    const std::filesystem::path downloaded = dir.filePath("downloaded.sqlite").toStdString();
    writeFile(downloaded, backup->content);
    EXPECT_TRUE(Store::validateFile(downloaded, shell::store::model()).ok());
    EXPECT_EQ(notebookTitles(downloaded), QStringList({"Alpha", "Beta"}));

    EXPECT_EQ(state.dbFilename, kit::localized("DBBackup"));
    EXPECT_DOUBLE_EQ(state.dbProgress.value_or(0), 1.0);
    EXPECT_TRUE(transferFolders().isEmpty());
    // The store stays open and in use.
    EXPECT_EQ(store.count(entity::Pad), 2);
}

TEST_F(DropboxBackupTest, AFailedBackupLeavesTheDateAndTriesAgainAtTheNextCheck)
{
    home.defaults().setInteger("DropboxBackup", 2);
    const QDateTime last = kNow.addDays(-3);
    home.defaults().setDate("BackupDate", last);

    // The revision lookup failing too does not stop the upload: it goes up without a parent.
    fake.script("/api/2/files/list_revisions", FakeDropbox::Response{500, "trouble", {}});
    fake.script("/content/2/files/upload", FakeDropbox::Response{503, "busy", {}});
    service->backupSQLite();
    waitUntilIdle();
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].second, "");
    EXPECT_EQ(home.defaults().dateForKey("BackupDate"), last);
    EXPECT_EQ(fake.entryAt("/Tessaron.sqlite"), nullptr);
    EXPECT_TRUE(transferFolders().isEmpty());

    service->backupSQLite();
    waitUntilIdle();
    EXPECT_NE(fake.entryAt("/Tessaron.sqlite"), nullptr);
    EXPECT_EQ(home.defaults().dateForKey("BackupDate"), kNow);
}

// A file sent without a parent revision (the lookup failed) replaces the file at its path, where a
// restore and the next sync look for it; the backup's date and a notebook's `synced` advance only
// once Dropbox has stored the file there. A stale parent leaves a newer file alone and keeps the
// upload under another name, which does not count.
TEST_F(DropboxBackupTest, OnlyAFileStoredAtItsPathCountsAsBackedUpOrSynced)
{
    const auto revisionsAnswer = [](const QString& rev) {
        const QJsonObject entry{{".tag", "file"}, {"name", "x"}, {"path_display", "/x"}, {"rev", rev}, {"size", 1}};
        return FakeDropbox::Response{200, QJsonDocument(QJsonObject{{"entries", QJsonArray{entry}}}).toJson(), {}};
    };
    struct Case {
        const char* what;
        FakeDropbox::Response lookup;
        bool counts;
    };
    const Case cases[] = {
        {"lookup busy (503)", FakeDropbox::Response{503, "busy", {}}, true},
        {"lookup rate-limited (429)", FakeDropbox::Response{429, "slow down", {}}, true},
        {"lookup cut off", FakeDropbox::Response{200, "{\"entries\": [", {}, false, 3}, true},
        {"stale parent", revisionsAnswer("0123456789stale"), false},
    };
    home.defaults().setInteger("DropboxBackup", 3); // at every check
    const QDateTime before = kNow.addDays(-1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.entries.clear();
        fake.addFile("/Tessaron.sqlite", "an older backup");
        fake.addFile("/Notes.pdf", "an older PDF");
        home.defaults().setDate("BackupDate", before);
        const Object notes = addNotebook("Notes");

        // The store backup.
        fake.script("/api/2/files/list_revisions", c.lookup);
        service->backupSQLite();
        waitUntilIdle();
        const auto* backup = fake.entryAt("/Tessaron.sqlite");
        ASSERT_NE(backup, nullptr);
        EXPECT_EQ(backup->revs.size(), c.counts ? 2u : 1u);
        EXPECT_EQ(backup->content != "an older backup", c.counts);
        EXPECT_EQ(home.defaults().dateForKey("BackupDate"), c.counts ? kNow : before);

        // A notebook's PDF (the run's backup is then not due: a second lookup would answer).
        home.defaults().setInteger("DropboxBackup", 0);
        fake.script("/api/2/files/list_revisions", c.lookup);
        state.padsToSync = {notes};
        autosync();
        waitUntilIdle();
        EXPECT_EQ(fake.entryAt("/Notes.pdf")->revs.size(), c.counts ? 2u : 1u);
        EXPECT_EQ(synced(notes), c.counts);
        EXPECT_EQ(state.dbUploading.value_or(0), 0);
        home.defaults().setInteger("DropboxBackup", 3);

        // Nothing was kept beside the files but a copy made beside a newer file.
        EXPECT_EQ(fake.entries.size(), c.counts ? 2u : 4u);
        store.remove(notes);
        ASSERT_TRUE(store.save().ok());
    }
}

// The store is copied on the store's writer thread: while that thread is busy the main thread goes
// on, and the upload waits for the copy, which holds every change saved before it was asked for.
TEST_F(DropboxBackupTest, TheStoreIsCopiedOffTheMainThread)
{
    addNotebook("Saved");
    home.defaults().setInteger("DropboxBackup", 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    store.saveInBlock([released](kit::store::Context& context) {
        released.wait();
        context.create(entity::Pad).setText(pad::Title, "Saved in a block");
    });

    service->backupSQLite();
    // The store's check passes, the lookup is answered and the copy asked for while the writer is
    // held.
    runUntil([&] {
        clock.runPosted();
        return !transferFolders().isEmpty();
    });
    ASSERT_NE(service->restClient(), nullptr);
    EXPECT_EQ(service->restClient()->requestCount(), 0);
    EXPECT_TRUE(fake.requestsTo("/content/2/files/upload").empty());
    EXPECT_EQ(state.dbUploading, 2);
    clock.runPosted();
    EXPECT_EQ(service->restClient()->requestCount(), 0);

    release.set_value();
    waitUntilIdle();
    const auto* backup = fake.entryAt("/Tessaron.sqlite");
    ASSERT_NE(backup, nullptr);
    const std::filesystem::path downloaded = dir.filePath("copied.sqlite").toStdString();
    writeFile(downloaded, backup->content);
    EXPECT_EQ(notebookTitles(downloaded), QStringList({"Saved", "Saved in a block"}));
    EXPECT_EQ(home.defaults().dateForKey("BackupDate"), kNow);
    EXPECT_TRUE(transferFolders().isEmpty());
}

// Nothing damaged goes over the last good backup: the backup waits for the store's check (and
// says so), finds the damage, sends nothing and tells the user, once.
TEST_F(DropboxBackupTest, ADamagedStoreIsNeverBackedUpAndTheUserIsTold)
{
    for (int n = 1; n <= 300; ++n) {
        Object p = store.create(entity::Page);
        p.setText(page::pagePadID, "Big id");
        p.setInteger(page::pageNO, n);
        p.setText(page::text, QString(1500, QLatin1Char('a' + n % 26)));
    }
    ASSERT_TRUE(store.save().ok());
    const std::filesystem::path file = store.path();
    service.reset();
    store.close();
    {
        // One page in the middle of the file: the open, which reads the schema only, does not see it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(std::filesystem::file_size(file) / 2 / 4096 * 4096));
        const std::string garbage(4096, '\x5a');
        f.write(garbage.data(), std::streamsize(garbage.size()));
    }
    ASSERT_TRUE(shell::store::openNotebookStore(store).ok());
    makeService();
    fake.addFile("/Tessaron.sqlite", "the last good backup");
    home.defaults().setInteger("DropboxBackup", 3);
    const QDateTime last = kNow.addDays(-1);
    home.defaults().setDate("BackupDate", last);

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "the first backup" : "the next");
        service->backupSQLite();
        if (attempt == 0) {
            EXPECT_EQ(state.dbFilename, kit::localized("BackupWaitsForCheck"));
            EXPECT_EQ(state.dbUploading, 2);
        }
        waitUntilIdle();
        EXPECT_TRUE(uploads().empty());
        EXPECT_EQ(fake.entryAt("/Tessaron.sqlite")->content, "the last good backup");
        EXPECT_EQ(home.defaults().dateForKey("BackupDate"), last);
        EXPECT_EQ(alerts, QStringList{"BackupNotMadeTitle/BackupStoreDamaged"});
        EXPECT_TRUE(transferFolders().isEmpty());
    }
}

// ---- sync run ----

// A run is a transfer from its first PDF: while the PDFs are made the library's check starts
// nothing beside it (no second queue, no second "Autosyncing"), and the screen shows what is made.
TEST_F(DropboxBackupTest, ASyncRunIsATransferFromItsFirstPdf)
{
    const Object b = addNotebook("B", 2);
    const Object a = addNotebook("A", 1);
    home.defaults().setInteger("DropboxPDF", 1);
    state.padsToSync = {b, a};
    const auto check = [&] {
        std::vector<library::SyncCandidate> notebooks;
        for (const Object& row : store.fetchAll(entity::Pad, pad::Title, true))
            notebooks.push_back({row.text(pad::PadID), row.boolean(pad::synced)});
        return library::decideDropboxCheck(true, library::DropboxSettings::read(home.defaults()),
                                           state.dbUploading.value_or(0), notebooks, [](const QString&) { return 1; })
            .action;
    };
    EXPECT_EQ(check(), library::DropboxAction::Sync);

    service->autosync();
    EXPECT_TRUE(service->isRendering());
    EXPECT_EQ(state.dbUploading, 1);
    EXPECT_EQ(state.dbFilename, "B.pdf");
    EXPECT_EQ(check(), library::DropboxAction::Nothing);
    clock.runPosted();
    EXPECT_FALSE(service->isRendering());
    EXPECT_EQ(state.dbUploading, 1);
    waitUntilIdle();
    EXPECT_TRUE(synced(a) && synced(b));

    // Stopped while the PDFs are made: idle again at once.
    store.fetchFirst(entity::Pad, Predicate("(PadID == %@)", {QStringLiteral("A id")})).setBoolean(pad::synced, false);
    state.padsToSync = {a};
    service->autosync();
    EXPECT_EQ(state.dbUploading, 1);
    service->cancelRendering();
    EXPECT_EQ(state.dbUploading.value_or(0), 0);
    EXPECT_EQ(check(), library::DropboxAction::Sync);
}


TEST_F(DropboxBackupTest, ASyncRunUploadsEveryQueuedNotebookInOrderThenChecksTheBackupOnce)
{
    const Object c = addNotebook("Cherry", 2);
    const Object b = addNotebook("Banana/Split");
    const Object a = addNotebook("Apple");
    fake.addFile("/Cherry.pdf", "uploaded before");
    const QString cherryRev = fake.entryAt("/Cherry.pdf")->revs.back();
    home.defaults().setInteger("DropboxBackup", 1); // no backup yet: one is due
    state.padsToSync = {c, b, a};                   // the library queues in descending title order

    autosync();
    // Every PDF is made before the first upload.
    EXPECT_EQ(posted["removeActivity"], 1);
    EXPECT_EQ(posted["progressView"], 1);
    EXPECT_EQ(state.dbUploading, 1);
    for (const char* name : {"Cherry.pdf", "Banana-Split.pdf", "Apple.pdf"})
        EXPECT_TRUE(readFile(kit::paths::documents() / name).startsWith("%PDF")) << name;

    // A second start, or a backup asked for, while the run goes on changes nothing.
    autosync();
    service->backupSQLite();
    EXPECT_EQ(state.dbUploading, 1);
    EXPECT_TRUE(service->transferMark());

    waitUntilIdle();
    const std::vector<std::pair<QString, QString>> expected = {
        {"/Cherry.pdf", cherryRev}, {"/Banana-Split.pdf", ""}, {"/Apple.pdf", ""}, {"/Tessaron.sqlite", ""}};
    EXPECT_EQ(uploads(), expected);
    EXPECT_TRUE(fake.entryAt("/Cherry.pdf")->content.startsWith("%PDF"));
    EXPECT_EQ(fake.entryAt("/Cherry.pdf")->revs.size(), 2u);
    EXPECT_TRUE(synced(a) && synced(b) && synced(c));
    // The flags reached the file.
    EXPECT_EQ(store.count(entity::Pad, Predicate("(synced == %@)", {true})), 3);
    EXPECT_TRUE(state.padsToSync.empty());
    EXPECT_EQ(service->queueIndex(), 0);
    EXPECT_EQ(posted["progressView"], 2); // the run's, then the backup's
    EXPECT_EQ(home.defaults().dateForKey("BackupDate"), kNow);
}

TEST_F(DropboxBackupTest, NotebooksWhoseTitlesGiveOneNameShareOneDropboxPdf)
{
    const Object first = addNotebook("Plans/2024");
    const Object second = addNotebook("Plans-2024", 3);
    state.padsToSync = {first, second};

    autosync();
    waitUntilIdle();

    const auto made = uploads();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].first, "/Plans-2024.pdf");
    EXPECT_EQ(made[1].first, "/Plans-2024.pdf");
    // The later upload replaced the earlier one's revision.
    ASSERT_NE(fake.entryAt("/Plans-2024.pdf"), nullptr);
    EXPECT_EQ(made[1].second, fake.entryAt("/Plans-2024.pdf")->revs.front());
    EXPECT_EQ(fake.entries.size(), 1u);
    EXPECT_EQ(state.dbFilename, "Plans-2024.pdf");
    EXPECT_TRUE(synced(first) && synced(second));
}

TEST_F(DropboxBackupTest, AFailedUploadEndsTheRunAndLeavesTheRestUnsynced)
{
    const Object c = addNotebook("C");
    const Object b = addNotebook("B");
    const Object a = addNotebook("A");
    home.defaults().setInteger("DropboxBackup", 1);
    state.padsToSync = {c, b, a};

    autosync();
    runUntil([&] { return fake.requestsTo("/content/2/files/upload").size() == 1; });
    fake.script("/content/2/files/upload", FakeDropbox::Response{500, "trouble", {}});
    waitUntilIdle();

    EXPECT_EQ(uploads().size(), 2u);
    EXPECT_TRUE(synced(c));
    EXPECT_FALSE(synced(b));
    EXPECT_FALSE(synced(a));
    EXPECT_EQ(fake.entryAt("/Tessaron.sqlite"), nullptr); // no backup after a failed run
    EXPECT_FALSE(home.defaults().dateForKey("BackupDate").isValid());

    // The next check's run goes through.
    state.padsToSync = {b, a};
    autosync();
    waitUntilIdle();
    EXPECT_TRUE(synced(b) && synced(a));
    EXPECT_NE(fake.entryAt("/Tessaron.sqlite"), nullptr);
}

TEST_F(DropboxBackupTest, ANotebookWhosePdfCannotBeMadeIsLeftOutOfTheRun)
{
    // A title that cannot name a file, and a notebook whose pages went after it was queued while
    // an older export of it still lies in Documents.
    const Object badName = addNotebook("Line\nbreak");
    const Object emptied = addNotebook("Emptied", 0);
    const Object good = addNotebook("Good");
    kit::paths::ensureDirectory(kit::paths::documents());
    writeFile(kit::paths::documents() / "Emptied.pdf", "an old export");
    state.padsToSync = {badName, emptied, good};

    autosync();
    waitUntilIdle();

    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].first, "/Good.pdf");
    EXPECT_FALSE(synced(badName));
    EXPECT_FALSE(synced(emptied));
    EXPECT_TRUE(synced(good));
    EXPECT_EQ(posted["removeActivity"], 1);

    // Nothing left to send still ends the run (and removes the overlay).
    state.padsToSync = {emptied};
    autosync();
    EXPECT_EQ(posted["removeActivity"], 2);
    EXPECT_EQ(state.dbUploading, 0);
    EXPECT_FALSE(service->transferMark());
    EXPECT_EQ(uploads().size(), 1u);
}

// The library's "Autosyncing" overlay counts the pages of all the run's PDFs; its "Cancel" ends the
// run before anything goes up, and the PDF being made is not written. An overlay of other work shown
// after it (a print going on) is neither taken for it nor taken away.
TEST_F(DropboxBackupTest, TheOverlayCountsTheRunsPagesAndItsCancelEndsTheRunBeforeAnyUpload)
{
    const Object a = addNotebook("A", 2);
    const Object b = addNotebook("B", 3);
    home.defaults().setInteger("DropboxBackup", 1);
    state.padsToSync = {a, b};
    auto* overlay = kit::ui::ActivityOverlay::show(nullptr, "Autosyncing", kit::ui::ActivityOverlay::Kind::Bezel,
                                                   "Autosyncing");
    kit::ui::OwnedActivityOverlay printing;
    printing.show(nullptr, "Printing");
    std::vector<std::pair<int, int>> told;
    QObject::connect(overlay, &kit::ui::ActivityOverlay::progressChanged, overlay, [&](int done, int total) {
        told.emplace_back(done, total);
        if (done == 3)
            overlay->cancelButton()->click();
    });

    autosync();
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}}));
    EXPECT_TRUE(readFile(kit::paths::documents() / "A.pdf").startsWith("%PDF"));
    EXPECT_FALSE(std::filesystem::exists(kit::paths::documents() / "B.pdf"));
    EXPECT_EQ(posted["removeActivity"], 1);
    EXPECT_EQ(posted["progressView"], 0);
    EXPECT_EQ(state.dbUploading.value_or(0), 0);
    EXPECT_FALSE(service->transferMark());
    EXPECT_TRUE(state.padsToSync.empty());
    clock.advance(1);
    EXPECT_TRUE(uploads().empty());
    EXPECT_FALSE(synced(a) || synced(b));
    ASSERT_TRUE(printing);
    EXPECT_EQ(printing->cancelButton(), nullptr);
    EXPECT_EQ(printing->progress(), -1.0);
    overlay->remove(false);

    // The next check's run goes through.
    state.padsToSync = {a, b};
    autosync();
    waitUntilIdle();
    EXPECT_TRUE(synced(a) && synced(b));
}

// ---- restore ----

TEST_F(DropboxBackupTest, ARestoreReplacesTheStoreInUseAndEndsTheProcessAfterwards)
{
    for (const bool inDocuments : {false, true}) {
        SCOPED_TRACE(inDocuments ? "store in Documents" : "store in Application Support");
        if (inDocuments) {
            // A store file the user put into Documents is the one in use.
            service.reset();
            store.close();
            kit::paths::ensureDirectory(kit::paths::documents());
            Store seed;
            ASSERT_TRUE(seed.open(documentsStore(), shell::store::model()).ok());
            seed.close();
            ASSERT_TRUE(shell::store::openNotebookStore(store).ok());
            ASSERT_EQ(store.path(), documentsStore());
            makeService();
        }
        const std::filesystem::path inUse = store.path();
        const std::filesystem::path other = inDocuments ? appSupportStore() : documentsStore();
        const QByteArray otherBefore = readFile(other);
        const Object mine = addNotebook("Mine"); // saved into the journal of the file in use
        fake.entries.clear();
        fake.addFile("/Tessaron.sqlite", backupHolding("Restored"));
        for (const char* flag : kMaintenanceFlags)
            home.defaults().setInteger(flag, 1);
        posted.clear();
        ended = 0;

        service->restoreDB();
        runUntil([&] { return posted["restoreSucess"] + posted["restoreFail"] > 0; });

        ASSERT_EQ(posted["restoreSucess"], 1);
        EXPECT_EQ(posted["restoreFail"], 0);
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_DOUBLE_EQ(state.dbProgress.value_or(0), 1.0);
        EXPECT_FALSE(store.isOpen());
        // The old journal did not come back over the new file.
        EXPECT_EQ(notebookTitles(inUse), QStringList({"Restored"}));
        EXPECT_EQ(readFile(other), otherBefore);
        for (const char* flag : kMaintenanceFlags)
            EXPECT_FALSE(home.defaults().contains(flag)) << flag;
        EXPECT_TRUE(transferFolders().isEmpty());

        clock.advance(2.9);
        EXPECT_EQ(ended, 0);
        clock.advance(0.1);
        EXPECT_EQ(ended, 1);
        // Nothing more goes up from the closed store.
        state.padsToSync = {mine};
        autosync();
        service->backupSQLite();
        EXPECT_EQ(state.dbUploading.value_or(0), 0);
    }
}

TEST_F(DropboxBackupTest, AFailedRestoreLeavesTheStoreAsItWas)
{
    const QByteArray sound = backupHolding("Restored");
    struct Case {
        const char* what;
        std::optional<QByteArray> inDropbox;
        std::optional<FakeDropbox::Response> answer;
        QString alert;
    };
    const Case cases[] = {
        {"no backup", std::nullopt, std::nullopt, ""},
        {"cut off", sound, FakeDropbox::Response{200, sound, {}, false, 100}, "NoInternetTitle/NoInternet"},
        {"server trouble", sound, FakeDropbox::Response{503, "busy", {}}, "DropBoxError/"},
        {"not a store", QByteArray("SQLite format 3, or so it says"), std::nullopt, "DropBoxError/RestoreNotAStore"},
        {"a store of our tables, unmarked, with a trigger", test_support::withTrigger(sound), std::nullopt,
         "DropBoxError/RestoreNotAStore"},
    };
    addNotebook("Mine");
    for (const char* flag : kMaintenanceFlags)
        home.defaults().setInteger(flag, 1);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.entries.clear();
        if (c.inDropbox)
            fake.addFile("/Tessaron.sqlite", *c.inDropbox);
        if (c.answer)
            fake.script("/content/2/files/download", *c.answer);
        posted.clear();
        alerts.clear();

        service->restoreDB();
        service->restoreDB(); // a second tap while it runs is ignored
        runUntil([&] { return posted["restoreSucess"] + posted["restoreFail"] > 0; });
        clock.advance(10);

        EXPECT_EQ(posted["restoreFail"], 1);
        EXPECT_EQ(posted["restoreSucess"], 0);
        EXPECT_EQ(alerts, c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
        EXPECT_FALSE(service->isRestoring());
        EXPECT_EQ(ended, 0);
        ASSERT_TRUE(store.isOpen());
        EXPECT_EQ(store.count(entity::Pad), 1);
        for (const char* flag : kMaintenanceFlags)
            EXPECT_EQ(home.defaults().integerForKey(flag), 1) << flag;
        EXPECT_TRUE(transferFolders().isEmpty());
    }
    EXPECT_EQ(fake.requestsTo("/content/2/files/download").size(), 5u);
    // The store is still written to.
    addNotebook("After");
    EXPECT_EQ(notebookTitles(appSupportStore()), QStringList({"After", "Mine"}));
}

} // namespace
