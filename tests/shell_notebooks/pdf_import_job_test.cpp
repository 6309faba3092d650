// The import off the main thread: it reports pages done, a Cancel or a failed save leaves nothing,
// and what an import cut short left is removed at the next start.

#include "shell/notebooks/pdf_import_job.h"
#include "shell/store/cascades.h"
#include "shell/store/identifiers.h"
#include "tests/kit_graphics/test_pdfs.h"
#include "tests/kit_store/fault_vfs.h"
#include "tests/support/notebook_store.h"
#include "tests/support/run_events.h"

#include "kit/foundation/user_defaults.h"

#include <QSignalSpy>
#include <QUrl>

namespace {

namespace faults = storetest::faults;
using notebooks::ImportError;
using notebooks::PdfImportJob;

class PdfImportJobTest : public test_support::NotebookStoreFixture {
protected:
    void SetUp() override
    {
        faults::install(); // before the store opens its files
        NotebookStoreFixture::SetUp();
        std::vector<test_pdfs::Page> pages(kPages, {.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0,
                                                    .content = "0 0 1 rg 100 100 100 100 re f"});
        path = documentFile("Five Pages.pdf");
        test_pdfs::writePages(path, pages);
    }
    void TearDown() override
    {
        NotebookStoreFixture::TearDown();
        faults::uninstall();
    }

    // Runs job to its end; at each page report, onProgress may act.
    PdfImportJob::Outcome run(PdfImportJob& job, std::function<void(int done)> onProgress = {})
    {
        std::optional<PdfImportJob::Outcome> outcome;
        QObject::connect(&job, &PdfImportJob::progress, [&](int done, int total) {
            reported << done;
            EXPECT_EQ(total, kPages);
            if (onProgress)
                onProgress(done);
        });
        QObject::connect(&job, &PdfImportJob::finished, [&](const PdfImportJob::Outcome& o) { outcome = o; });
        EXPECT_EQ(job.start(), ImportError::None);
        if (!test_support::runEventsUntil([&] { return outcome.has_value(); })) {
            ADD_FAILURE() << "the import never ended";
            return {ImportError::TimedOut};
        }
        return *outcome;
    }

    QString unfinished() { return kit::UserDefaults::standard().stringForKey(notebooks::kUnfinishedImportKey); }
    QString url() const { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

    static constexpr int kPages = 5;
    QString path;
    QList<int> reported;
    const QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(17, 43, 5));
};

TEST_F(PdfImportJobTest, EveryPageIsReportedAndTheNotebookComesLast)
{
    PdfImportJob job(store, url(), "key", now, "");
    int notebooksSeenDuringPages = 0;
    const auto outcome = run(job, [&](int) { notebooksSeenDuringPages += store.count("Pad"); });
    ASSERT_EQ(outcome.error, ImportError::None);
    ASSERT_NE(outcome.pad, nullptr);
    EXPECT_EQ(outcome.pad->text("PadID"), "key");
    EXPECT_EQ(reported, (QList<int>{0, 1, 2, 3, 4, 5})) << "the count first, once the file is measured";
    EXPECT_EQ(notebooksSeenDuringPages, 0) << "no notebook shows with pages missing";
    EXPECT_EQ(store.count("Page"), kPages);
    EXPECT_FALSE(store.hasChanges());
    EXPECT_TRUE(unfinished().isEmpty());
}

TEST_F(PdfImportJobTest, CancelOrAFullDiskLeavesNothingBehind)
{
    struct Case {
        const char* what;
        int failWith; // 0: the user cancels at page 2
        ImportError expected;
    };
    for (const Case& c : {Case{"cancel", 0, ImportError::Cancelled}, Case{"disk full", SQLITE_FULL, ImportError::SaveFailed}}) {
        SCOPED_TRACE(c.what);
        reported.clear();
        PdfImportJob job(store, url(), c.what, now, "");
        const auto outcome = run(job, [&](int done) {
            if (done == 2) {
                if (c.failWith)
                    faults::failWith = c.failWith;
                else
                    job.cancel();
            }
        });
        faults::failWith = 0;
        EXPECT_EQ(outcome.error, c.expected);
        EXPECT_EQ(outcome.pad, nullptr);
        if (c.failWith)
            EXPECT_EQ(outcome.status.code, kit::store::Status::Code::Full) << kit::store::describe(outcome.status).toStdString();
        EXPECT_FALSE(reported.contains(3)) << "stopped where it failed";
        // A discard that could not be written (the disk still full) is finished at the next start.
        notebooks::cleanUpUnfinishedImport(store);
        EXPECT_EQ(store.count("Pad"), 0);
        EXPECT_EQ(store.count("Page"), 0);
        EXPECT_FALSE(store.hasChanges()) << "no page picture is kept in memory";
        EXPECT_TRUE(unfinished().isEmpty());
    }
}

// A notebook made in the same second as an import, while the import's pages are being stored and
// its notebook row is not there yet: it gets a key of its own, so it shows none of the PDF's pages
// and deleting it leaves them.
TEST_F(PdfImportJobTest, ANotebookMadeInTheSameSecondAsAnImportGetsAKeyOfItsOwn)
{
    const QString importKey = shell::store::newPadID(store.context(), now);
    PdfImportJob job(store, url(), importKey, now, "");
    QString madeKey;
    const auto outcome = run(job, [&](int done) {
        if (done != 2)
            return;
        madeKey = shell::store::newPadID(store.context(), now);
        kit::store::Object made = store.create("Pad");
        made.setText("PadID", madeKey);
        made.setText("Title", "Made meanwhile");
        ASSERT_TRUE(store.save().ok());
    });
    ASSERT_EQ(outcome.error, ImportError::None);
    EXPECT_NE(madeKey, importKey);
    EXPECT_EQ(store.count("Page", kit::store::Predicate("(pagePadID == %@)", {madeKey})), 0);

    const kit::store::Object made = store.fetchFirst("Pad", kit::store::Predicate("(PadID == %@)", {madeKey}));
    ASSERT_TRUE(made);
    ASSERT_TRUE(shell::store::deletePad(store.context(), made).ok());
    EXPECT_EQ(store.count("Page", kit::store::Predicate("(pagePadID == %@)", {importKey})), kPages);
    EXPECT_EQ(store.count("Pad", kit::store::Predicate("(PadID == %@)", {importKey})), 1);
}

// Killed half-way: pages stored, no notebook, the mark left. The next start removes the pages.
TEST_F(PdfImportJobTest, WhatAnInterruptedImportLeftGoesAtTheNextStart)
{
    notebooks::markImportUnfinished("crashed");
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(notebooks::storeImportedPage(store, "crashed", i, QImage(768, 960, QImage::Format_ARGB32)).ok());
    auto other = store.create("Page");
    other.setText("pagePadID", "someone else");
    ASSERT_TRUE(store.save().ok());

    EXPECT_TRUE(notebooks::cleanUpUnfinishedImport(store));
    EXPECT_EQ(store.count("Page"), 1) << "only the import's own pages go";
    EXPECT_TRUE(unfinished().isEmpty());
    EXPECT_FALSE(notebooks::cleanUpUnfinishedImport(store)) << "nothing to do the next time";
}

// Killed after the notebook row was stored but before the mark went: the notebook is whole and stays.
TEST_F(PdfImportJobTest, AnImportKilledAfterItsNotebookWasStoredIsKept)
{
    notebooks::markImportUnfinished("whole");
    for (int i = 1; i <= kPages; ++i)
        ASSERT_TRUE(notebooks::storeImportedPage(store, "whole", i, QImage(768, 960, QImage::Format_ARGB32)).ok());
    kit::store::Object pad;
    ASSERT_TRUE(notebooks::storeImportedNotebook(store, url(), "whole", now, "", &pad).ok());
    notebooks::markImportUnfinished("whole"); // as if the kill came before the mark was cleared

    EXPECT_FALSE(notebooks::cleanUpUnfinishedImport(store));
    EXPECT_EQ(store.count("Pad"), 1);
    EXPECT_EQ(store.count("Page"), kPages);
    EXPECT_TRUE(unfinished().isEmpty());
}

} // namespace
