#include "shell/library/dropbox_check.h"

#include <gtest/gtest.h>

#include <map>

using namespace library;

namespace {

// Three notebooks in title order: "A" unsynced with pages, "B" synced, "C" unsynced with pages,
// "D" unsynced without pages.
const std::vector<SyncCandidate> kNotebooks{{"A", false}, {"B", true}, {"C", false}, {"D", false}};
const std::map<QString, int> kPages{{"A", 3}, {"B", 2}, {"C", 1}, {"D", 0}};

struct CheckCase {
    const char* name;
    bool linked;
    int dropboxPDF;
    int dropboxBackup;
    int dbUploading;
    bool haveNotebooks;
    DropboxAction action;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class DropboxCheckTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DropboxCheckTable, Decides)
{
    const CheckCase c = GetParam();
    const auto decision = decideDropboxCheck(c.linked, {c.dropboxPDF, c.dropboxBackup}, c.dbUploading,
                                             c.haveNotebooks ? kNotebooks : std::vector<SyncCandidate>{},
                                             [](const QString& id) { return kPages.at(id); });
    EXPECT_EQ(decision.action, c.action) << c.name;
    if (c.action == DropboxAction::Sync)
        EXPECT_EQ(decision.queue, (QStringList{"C", "A"})) << c.name; // descending title order
    else
        EXPECT_TRUE(decision.queue.isEmpty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxCheckTable,
    ::testing::Values(
        CheckCase{"not linked", false, 1, 1, 0, true, DropboxAction::Nothing},
        CheckCase{"not linked, backup on", false, 0, 2, 0, true, DropboxAction::Nothing},
        CheckCase{"sync due", true, 1, 0, 0, true, DropboxAction::Sync},
        CheckCase{"sync on, backup on: still only sync", true, 1, 1, 0, true, DropboxAction::Sync},
        CheckCase{"sync on, PDFs uploading", true, 1, 1, 1, true, DropboxAction::Nothing},
        CheckCase{"sync on, backup uploading", true, 1, 1, 2, true, DropboxAction::Nothing},
        CheckCase{"sync on, no notebooks, backup on", true, 1, 1, 0, false, DropboxAction::Nothing},
        CheckCase{"sync off, backup weekly", true, 0, 1, 0, true, DropboxAction::BackupCheck},
        CheckCase{"sync off, backup daily", true, 0, 2, 0, true, DropboxAction::BackupCheck},
        CheckCase{"sync off, odd backup value", true, 0, 7, 0, false, DropboxAction::BackupCheck},
        CheckCase{"sync value 2 is not on", true, 2, 1, 0, true, DropboxAction::BackupCheck},
        CheckCase{"backup never", true, 0, 0, 0, true, DropboxAction::Nothing},
        CheckCase{"backup, transfer under way", true, 0, 1, 2, true, DropboxAction::Nothing}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// With sync on and every notebook synced or empty, nothing starts: not a sync, and no backup
// either (only a finished sync run starts one).
TEST(DropboxCheck, SyncOnWithNothingChangedStartsNothing)
{
    int counted = 0;
    const auto decision = decideDropboxCheck(true, {1, 2}, 0, {{"B", true}, {"D", false}}, [&](const QString& id) {
        ++counted;
        return kPages.at(id);
    });
    EXPECT_EQ(decision.action, DropboxAction::Nothing);
    EXPECT_EQ(counted, 1); // synced notebooks are not even counted
}

// A notebook listed twice (the queue of a failed run handed back in) is queued once.
TEST(DropboxCheck, EachNotebookIsQueuedOnce)
{
    const auto decision = decideDropboxCheck(true, {1, 0}, 0, {{"A", false}, {"A", false}, {"C", false}},
                                             [](const QString&) { return 1; });
    EXPECT_EQ(decision.queue, (QStringList{"C", "A"}));
}

TEST(StoreBackupDue, ByIntervalAndSetting)
{
    const QDateTime now(QDate(2013, 6, 15), QTime(12, 0), Qt::UTC);
    struct Case {
        int setting;
        qint64 secondsAgo; // < 0: no backup yet
        bool due;
    } cases[] = {
        {0, -1, false},       {0, 10 * 86400, false}, // never
        {1, -1, true},        {1, 604800, false},     {1, 604801, true},  {1, 86400, false},
        {2, -1, true},        {2, 86400, false},      {2, 86401, true},   {2, 3600, false},
        {2, -86401, true},    // a backup dated in the future by more than a day
        {3, 1, true},         {3, 0, false},          {-1, 1, true},       // any other value: every check
    };
    for (const Case& c : cases) {
        const QDateTime last = c.secondsAgo == -1 ? QDateTime() : now.addSecs(-c.secondsAgo);
        EXPECT_EQ(storeBackupDue(c.setting, last, now), c.due) << c.setting << " " << c.secondsAgo;
    }
}

} // namespace
