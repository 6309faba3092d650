// The recording lists (listing, picking, deleting), mailing a recording and the Dropbox upload
// panel.

#include "tests/editor_audio/audio_fixture.h"

#include "editor/audio/recording_list.h"
#include "editor/audio/recording_sharing.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "tests/support/run_events.h"

#include <QTest>

#include <fstream>

using namespace editor::audio;
using audio_test::AudioFixture;
using audio_test::LogCatcher;

namespace {

// ---- lists -------------------------------------------------------------------------------------

class RecordingListTest : public AudioFixture {
protected:
    // Each file written here holds its own name as its contents, so every entry exists and is
    // non-empty. The folder gets three recordings and one entry that is not an audio file.
    RecordingListTest()
    {
        // The lists show every entry in the folder, not only recordings, so the later tests expect
        // four rows.
        for (const char* name : {"Dec 14 2026 01-45-39.m4a", "Dec 15 2026 09-00-00.m4a", "Jan 02 2027 17-30-12.m4a", "notes.txt"})
            std::ofstream(folder() / name) << name;
        // Each observer records the notification name together with shared.playFile as it is when
        // the notification is posted. This lets a test check that picking wrote playFile before
        // posting.
        for (const char* name : {"playAudio", "shareAudio", "dropboxAudio"})
            observers.on(name, [this, name] { posted << QString::fromLatin1(name) + ":" + shared.playFile; });
    }

    // The folder's entries in the order the file system lists them.
    QStringList listing() const
    {
        // This gives the same order as the list's own listing. The order directory_iterator yields
        // is unspecified, so tests compare against this and never against a sorted list.
        QStringList names;
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            names << QString::fromStdString(entry.path().filename().string());
        return names;
    }

    kit::Observers observers;
    QStringList posted;
};

TEST_F(RecordingListTest, ListsEveryEntryInFolderOrderWithoutTheExtension)
{
    RecordingFolderList list(RecordingListKind::Play, shared);
    list.load();
    EXPECT_EQ(list.path(), shared.currentPath);
    // The subpaths are compared in the order the folder lists them, with no sorting and no
    // filtering.
    EXPECT_EQ(list.subpaths(), listing());
    const int row = int(list.subpaths().indexOf("Dec 14 2026 01-45-39.m4a"));
    // The row text drops the ".m4a" of a recording. The next check shows "notes.txt" still shown
    // whole.
    EXPECT_EQ(list.rowText(row), "Dec 14 2026 01-45-39");
    EXPECT_EQ(list.rowText(int(list.subpaths().indexOf("notes.txt"))), "notes.txt");

    // Appending to the path names a folder that does not exist. A reload then gives an empty list
    // rather than a failure or the old entries.
    shared.currentPath += "-unreadable";
    list.load();
    EXPECT_TRUE(list.subpaths().isEmpty());
}

TEST_F(RecordingListTest, PickingWritesPlayFileAndPostsTheListsNotification)
{
    // Each list kind is paired with the one notification it must post. The notification name is
    // the only thing that differs between Play, Share and Dropbox.
    for (auto [kind, name] : {std::pair{RecordingListKind::Play, "playAudio"}, std::pair{RecordingListKind::Share, "shareAudio"},
                              std::pair{RecordingListKind::Dropbox, "dropboxAudio"}}) {
        posted.clear();
        RecordingFolderList list(kind, shared);
        list.load();
        // Row 1 is picked, so the recorded line must end in the second subpath. That subpath is
        // what playFile was set to before the post.
        list.select(1);
        EXPECT_EQ(posted, QStringList{QString::fromLatin1(name) + ":" + list.subpaths()[1]});
        // An index past the end posts nothing and leaves the single earlier post in place.
        list.select(99);
        EXPECT_EQ(posted.size(), 1);
    }
}

TEST_F(RecordingListTest, DeletingTheSecondOfThreeLeavesTheOthersEachOpeningItsOwnFile)
{
    // Removing the text file leaves exactly the three recordings, so index 1 is the middle one.
    for (const char* other : {"notes.txt"})
        std::filesystem::remove(folder() / other);
    RecordingFolderList list(RecordingListKind::Play, shared);
    list.load();
    ASSERT_EQ(list.subpaths().size(), 3);
    const QStringList before = list.subpaths();
    // After the delete the later entry moves down from index 2 to 1. The two selects below then
    // check that each row opens its own file and not a stale one.
    ASSERT_TRUE(list.commitDelete(1));
    EXPECT_EQ(list.subpaths(), (QStringList{before[0], before[2]}));
    EXPECT_FALSE(std::filesystem::exists(folder() / before[1].toStdString()));
    list.select(0);
    list.select(1);
    EXPECT_EQ(posted, (QStringList{"playAudio:" + before[0], "playAudio:" + before[2]}));
}

// Play does not log the failed removal; Share and Dropbox each log one line.
TEST_F(RecordingListTest, AFailedRemovalLeavesTheListInEveryKindAndIsLoggedByTwo)
{
    for (auto [kind, logged] : {std::pair{RecordingListKind::Play, false}, std::pair{RecordingListKind::Share, true},
                                std::pair{RecordingListKind::Dropbox, true}}) {
        RecordingFolderList list(kind, shared);
        list.load();
        const QString entry = list.subpaths()[0];
        // The file is removed behind the list's back, so the list's own removal fails. The list
        // still drops the entry and reports success.
        std::filesystem::remove(folder() / entry.toStdString()); // gone behind the list's back
        LogCatcher::lines().clear();
        ASSERT_TRUE(list.commitDelete(0));
        EXPECT_FALSE(list.subpaths().contains(entry));
        EXPECT_EQ(LogCatcher::starting("File Manager: ").size(), logged ? 1 : 0);
        // The file is written again so the next kind in the loop finds the same four entries.
        std::ofstream(folder() / entry.toStdString()) << "back";
    }
}

TEST_F(RecordingListTest, TheListScreenShowsRowsPicksByTapAndFadesADeletedRow)
{
    auto screen = makeRecordingList(RecordingListKind::Share, shared);
    QWidget* view = screen->view();
    view->resize(320, 380);
    view->show();
    EXPECT_EQ(screen->title(), "Recordings");
    kit::ui::TableView* table = screen->tableView();
    // There are four rows because the folder holds four entries, including the text file.
    ASSERT_EQ(table->numberOfRows(), 4);
    const QStringList entries = screen->list().subpaths();

    // A tap on the first row picks it.
    QWidget* row0 = table->cellForRow(0)->findChildren<QWidget*>().value(0);
    ASSERT_TRUE(row0);
    QTest::mouseClick(row0, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(posted, QStringList{"shareAudio:" + entries[0]});

    // A swipe to the left on the second row, then its delete button.
    QWidget* row1 = table->cellForRow(1)->findChildren<QWidget*>().value(0);
    // The press at x 200, a move to x 100 and a release make a leftward swipe. This reveals the
    // row's "deleteRecording" button.
    QTest::mousePress(row1, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(row1, QPoint(100, 22));
    QTest::mouseRelease(row1, Qt::LeftButton, {}, QPoint(100, 22));
    auto* remove = row1->findChild<kit::ui::Button*>("deleteRecording");
    ASSERT_TRUE(remove);
    ASSERT_TRUE(remove->isVisible());
    QTest::mouseClick(remove, Qt::LeftButton);
    // The file and the list entry go at once.
    EXPECT_FALSE(std::filesystem::exists(folder() / entries[1].toStdString()));
    EXPECT_EQ(screen->list().subpaths().size(), 3);
    // The table keeps its fourth row until kDeleteFadeSeconds of virtual clock time have passed.
    EXPECT_EQ(table->numberOfRows(), 4) << "the row fades first";
    clock.advance(RecordingListView::kDeleteFadeSeconds);
    EXPECT_EQ(table->numberOfRows(), 3);
    EXPECT_EQ(posted.size(), 1) << "deleting picks nothing";
}

// ---- mail --------------------------------------------------------------------------------------

class MailTest : public AudioFixture {
protected:
    // The comma expression first creates an empty file through a temporary stream and then yields
    // the path. resize_file can then set the file to exactly the given number of bytes.
    void recordingOfSize(qint64 bytes)
    {
        shared.playFile = "talk.m4a";
        std::filesystem::resize_file((std::ofstream(folder() / "talk.m4a"), folder() / "talk.m4a"), std::uintmax_t(bytes));
    }
};

TEST_F(MailTest, ARecordingBelowTheLimitGoesToTheMailProgramWithThePageText)
{
    host.popover = std::make_unique<kit::ui::ViewController>();
    // One byte under kMailLimit still passes. The next test shows that exactly kMailLimit does
    // not, so the limit excludes its own value.
    recordingOfSize(kMailLimit - 1);
    notes().sendEmailAudio();
    // Mailing closes any open popover before composing.
    EXPECT_FALSE(host.popover);
    ASSERT_EQ(mail.sent.size(), 1u);
    const kit::services::MailMessage& message = mail.sent[0];
    EXPECT_EQ(message.subject, kit::localized("RecordingFromMy"));
    EXPECT_TRUE(message.bodyIsHTML);
    // The body is "Text from note:" and three line breaks followed by the page's HTML, sent as
    // HTML.
    EXPECT_EQ(message.body, "Text from note:\n\n\n<div>Lecture notes</div>");
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].path, shared.currentPath + "/talk.m4a");
    EXPECT_EQ(message.attachments[0].mimeType, "audio/mp4a-latm");
    EXPECT_EQ(message.attachments[0].fileName, "talk.m4a");
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(MailTest, TooBigOrUnreadableRecordingsGetTheAlertAndNoMail)
{
    const auto tooBig = kit::localized("AudioBigTitle") + "|" + kit::localized("AudioBigMsg");
    recordingOfSize(kMailLimit);
    notes().sendEmailAudio();
    EXPECT_EQ(alerts(), QStringList{tooBig});
    dismissAlerts();

    // A file that cannot be read gets the same too-big alert as an oversized one.
    shared.playFile = "missing.m4a";
    notes().sendEmailAudio();
    EXPECT_EQ(alerts(), QStringList{tooBig});
    dismissAlerts();
    EXPECT_TRUE(mail.sent.empty());
}

TEST_F(MailTest, AMailThatCannotBeHandedOverSaysSo)
{
    // With no mail program available, nothing is sent and the NoMailProgram alert is shown.
    mail.available = false;
    recordingOfSize(1000);
    notes().sendEmailAudio();
    EXPECT_TRUE(mail.sent.empty());
    EXPECT_EQ(alerts(), QStringList{kit::localized("MailFailedTitle") + "|" + kit::localized("NoMailProgram")});
    dismissAlerts();

    mail.available = true;
    // Here the message is handed to the mail program but reported as not taken. The failure alert
    // only appears once the program's completion runs, which is after the clock advances.
    mail.handedOver = false;
    notes().sendEmailAudio();
    EXPECT_TRUE(alerts().isEmpty()); // the mail program has not ended yet
    clock.advance(0.1);
    EXPECT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(alerts(), QStringList{kit::localized("MailFailedTitle") + "|" + kit::localized("AudioMailFailed")});
}

TEST(XdgEmail, ArgumentsAreOneListWithTheBodyAsTextAndNothingReadAsAnOption)
{
    kit::services::MailMessage message;
    message.subject = "$(rm -rf ~); `date` --body x";
    message.body = "Text from note:\n\n\n<div><b>Hi</b> &amp; you</div>";
    message.bodyIsHTML = true;
    message.attachments.push_back({"/home/u/Documents/N/Dec 14 2026 01-45-39.m4a", "audio/mp4a-latm", "Dec 14 2026 01-45-39.m4a"});
    message.to = QStringList{"a@example.com", "--attach=/etc/passwd"};
    // The subject stays one argument, unchanged, even though it holds shell syntax and "--body".
    // The HTML body becomes plain text: tags are dropped and "&amp;" becomes "&". The recipient
    // starting with "--" is left out of the list.
    EXPECT_EQ(kit::services::xdgEmailArguments(message),
              (QStringList{"--utf8", "--subject", "$(rm -rf ~); `date` --body x", "--body", "Text from note: \nHi & you", "--attach",
                           "/home/u/Documents/N/Dec 14 2026 01-45-39.m4a", "a@example.com"}));

    QStringList launched;
    // The launcher is injected, so the test sees the program and arguments without starting a
    // process, and reports success at once.
    kit::services::XdgEmailComposer composer(
        "sh", [&](const QString& program, const QStringList& arguments, std::function<void(bool)> finished) {
            launched << program << arguments;
            finished(true);
        });
    EXPECT_TRUE(composer.canSendMail());
    composer.compose(message, {});
    ASSERT_FALSE(launched.isEmpty());
    // The program name given as "sh" is resolved to a full path before it is launched.
    EXPECT_TRUE(launched[0].endsWith("/sh"));
    // A program that cannot be found makes canSendMail false.
    EXPECT_FALSE(kit::services::XdgEmailComposer("no-such-mail-program-here").canSendMail());
}

// The mail program's exit status decides: one that ends with a failure did not take the message.
TEST(XdgEmail, TheMailProgramsExitStatusTellsWhetherItTookTheMessage)
{
    // The real "true" and "false" commands exit with success and failure. The callback reports
    // exactly that exit status.
    for (const auto& [program, expected] : {std::pair{"true", true}, std::pair{"false", false}}) {
        std::optional<bool> handedOver;
        kit::services::XdgEmailComposer(program).compose({}, [&](bool ok) { handedOver = ok; });
        // The completion arrives through the event loop, so events are run until the callback has
        // fired.
        ASSERT_TRUE(test_support::runEventsUntil([&] { return handedOver.has_value(); })) << program;
        EXPECT_EQ(*handedOver, expected) << program;
    }
}

// ---- Dropbox -----------------------------------------------------------------------------------

class DropboxPanelTest : public AudioFixture {
protected:
    DropboxAudioPanel& panel()
    {
        // Dropbox sharing places the panel in the host's sheet slot. view() is called so its
        // widgets exist before the buttons are read.
        auto* p = dynamic_cast<DropboxAudioPanel*>(host.sheet.get());
        EXPECT_TRUE(p);
        p->view();
        return *p;
    }
};

TEST_F(DropboxPanelTest, WithoutALinkedAccountThePanelOffersOnlyTheLink)
{
    host.popover = std::make_unique<kit::ui::ViewController>();
    shared.playFile = "Dec 14 2026 01-45-39.m4a";
    notes().dropboxAudio();
    EXPECT_FALSE(host.popover);
    DropboxAudioPanel& p = panel();
    EXPECT_EQ(p.fileLabel()->text(), shared.playFile);
    EXPECT_EQ(kit::ui::frame(p.fileLabel()), QRectF(130, 320, 300, 40));
    // With no linked account there is no upload button; only the account button, titled for
    // linking, remains.
    EXPECT_FALSE(p.uploadButton());
    ASSERT_TRUE(p.accountButton());
    EXPECT_EQ(p.accountButton()->title(kit::ui::Button::State::Normal), kit::localized("DropboxLink"));
    EXPECT_EQ(kit::ui::frame(p.accountButton()), QRectF(120, 480, 320, 40));
    // The account button reports "link" to the host, and the close button ends the modal exactly
    // once.
    p.accountButton()->click();
    EXPECT_EQ(host.reports, QStringList{"link"});
    p.closeButton()->click();
    EXPECT_EQ(host.modalCloses, 1);
}

TEST_F(DropboxPanelTest, WithALinkedAccountTheRecordingGoesUpToTheAppFolder)
{
    host.linked = true;
    shared.playFile = "Dec 14 2026 01-45-39.m4a";
    notes().dropboxAudio();
    DropboxAudioPanel& p = panel();
    EXPECT_EQ(p.accountButton()->title(kit::ui::Button::State::Normal), kit::localized("DropboxUnlink"));
    ASSERT_TRUE(p.uploadButton());
    EXPECT_EQ(p.uploadButton()->title(kit::ui::Button::State::Normal), kit::localized("DropBoxText"));
    EXPECT_EQ(kit::ui::frame(p.uploadButton()), QRectF(120, 400, 320, 40));

    p.uploadButton()->click();
    ASSERT_EQ(host.uploads.size(), 1);
    // The upload gets the destination as "/" plus the file name, the folder "/", an empty string,
    // and the full local path of the recording.
    EXPECT_EQ(host.uploads[0], (QStringList{"/Dec 14 2026 01-45-39.m4a", "/", "", shared.currentPath + "/Dec 14 2026 01-45-39.m4a"}));
    // Starting the upload closes the modal and shows one bezel overlay with the uploading text.
    EXPECT_EQ(host.modalCloses, 1);
    const auto overlays = kit::ui::ActivityOverlay::visibleOverlays();
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->text(), kit::localized("ExportingUploading"));
    EXPECT_EQ(overlays[0]->kind(), kit::ui::ActivityOverlay::Kind::Bezel);
    // The overlay is removed so it does not stay visible into later tests.
    kit::ui::ActivityOverlay::removeAll(false);
}

} // namespace
