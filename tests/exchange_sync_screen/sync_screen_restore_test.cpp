/*
 * Runs the screen's restore button against the application's Dropbox backup service, which talks
 * to a fake Dropbox through a session linked by a token in the in-memory credential store. The
 * fixture's restore hook is replaced so the click reaches the real service. The helper then runs
 * posted work until the service stops restoring. The two tests cover a Dropbox with no backup and
 * one holding a saved store, checking the label, the held close button, the maintenance flags, the
 * open store and whether the end hook ran.
 */
#include "sync_screen_fixture.h"

#include "tests/kit_services_dropbox/fake_dropbox.h"

#include "exchange/dropbox_backup/dropbox_backup.h"
#include "kit/ui/button.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using exchange::syncViewController;

// Flags set to 1 before each test; a successful restore removes all of them, while a failed one
// leaves them.
const char* const kMaintenanceFlags[] = {"MakeThumbnails3", "ChangeLineReturns2", "AddTitlesToNotebooks"};

// The screen's restore on the application's Dropbox service, against a Dropbox of our own.
class DropboxRestore : public SyncScreenFixture {
protected:
    void SetUp() override
    {
        SyncScreenFixture::SetUp();
        // The link a session leaves in the credential store.
        const QJsonObject token{{QStringLiteral("access_token"), fake.accessToken},
                                {QStringLiteral("refresh_token"), fake.refreshToken},
                                {QStringLiteral("expires_at"), 0.0}};
        // The token is stored before the session is built, which is what lets the session start
        // linked.
        secrets.write(kit::services::DropboxSession::kTokenCredential,
                      QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)), {});
        session = std::make_unique<kit::services::DropboxSession>(
            QStringLiteral("abcdefghijklmno"), QStringLiteral("onmlkjihgfedcba"), QStringLiteral("sandbox"),
            fake.addresses());
        ASSERT_TRUE(session->isLinked());

        exchange::DropboxBackup::Environment env;
        env.session = [this] { return session.get(); };
        env.endProcess = [this] { ++ended; };
        env.showAlert = [this](const QString& title, const QString&) { serviceAlerts << title; };
        service = std::make_unique<exchange::DropboxBackup>(*app, store(), std::move(env));
        for (const char* flag : kMaintenanceFlags)
            defaults().setInteger(flag, 1);
    }

    void TearDown() override
    {
        // The screen goes first: its restore hook calls into the service, so the service must
        // outlive it.
        nav.reset();
        service.reset();
        SyncScreenFixture::TearDown();
    }

    exchange::SyncScreenServices services() override
    {
        exchange::SyncScreenServices s = SyncScreenFixture::services();
        // Routes the button to the real service instead of the fixture's counter.
        s.restoreDB = [this] { service->restoreDB(); };
        return s;
    }

    // A sound notebook store holding one notebook, as a backup in Dropbox would be.
    QByteArray backupHolding(const QString& title)
    {
        // Builds a real store file holding one notebook, saves it and reads back a snapshot copy;
        // an empty array comes back if the copy cannot be opened.
        const std::filesystem::path file = std::filesystem::path(home.path().toStdString()) / "backup.sqlite";
        const std::filesystem::path copy = std::filesystem::path(home.path().toStdString()) / "backup-copy.sqlite";
        kit::store::Store other;
        EXPECT_TRUE(other.open(file, shell::store::model()).ok());
        other.create(shell::store::entity::Pad).setText(shell::store::pad::Title, title);
        EXPECT_TRUE(other.save().ok());
        EXPECT_TRUE(other.copySnapshot(copy).ok());
        other.close();
        QFile f(QString::fromStdString(copy.string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    syncViewController* startRestore()
    {
        syncViewController* screen = open();
        // The restore button exists only on a linked pane, so a missing one returns null and the
        // test stops at its ASSERT.
        if (!screen || !screen->dropboxrestore())
            return nullptr;
        click(screen->dropboxrestore());
        // The restore runs asynchronously; posted work is run until the service reports it is no
        // longer restoring.
        runUntil([&] {
            clock.runPosted();
            return !service->isRestoring();
        });
        return screen;
    }

    FakeDropbox fake;
    std::unique_ptr<kit::services::DropboxSession> session;
    std::unique_ptr<exchange::DropboxBackup> service;
    QStringList serviceAlerts;
    int ended = 0;
};

TEST_F(DropboxRestore, NoBackupInDropboxShowsBackupNotFoundAndGivesThePaneBack)
{
    syncViewController* screen = startRestore();
    ASSERT_NE(screen, nullptr);
    // With no file in the fake Dropbox, the screen's label shows BackupNotFound and close stays
    // held for 3 s before the pane is given back.
    EXPECT_EQ(screen->dropboxuploading()->text(), text("BackupNotFound"));
    EXPECT_TRUE(serviceAlerts.isEmpty()); // the screen's message is the only one
    EXPECT_FALSE(screen->closeButton()->isEnabled());
    clock.advance(3);
    EXPECT_TRUE(screen->closeButton()->isEnabled());
    EXPECT_TRUE(screen->dropboxrestore()->isVisible());
    EXPECT_TRUE(screen->dropboxuploading()->isHidden());
    // Nothing was replaced: the store stays open, the flags remain and the end hook never ran.
    EXPECT_TRUE(store().isOpen());
    for (const char* flag : kMaintenanceFlags)
        EXPECT_TRUE(defaults().contains(flag)) << flag;
    EXPECT_EQ(ended, 0);
}

TEST_F(DropboxRestore, ARestoredBackupShowsItsMessageUntilTheApplicationEnds)
{
    // Puts the backup at the path the restore downloads from.
    fake.addFile("/Tessaron.sqlite", backupHolding("Restored"));
    syncViewController* screen = startRestore();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->dropboxuploading()->text(), text("RestoreMsg2"));
    EXPECT_TRUE(screen->dropboxuploading()->isVisible());
    for (const char* flag : kMaintenanceFlags)
        EXPECT_FALSE(defaults().contains(flag)) << flag;
    // The end hook runs 3 s after the success: not at 2.9 s, and once at 3 s.
    clock.advance(2.9);
    EXPECT_EQ(ended, 0);
    clock.advance(0.1);
    EXPECT_EQ(ended, 1);
    // Nothing is given back before the end.
    EXPECT_FALSE(screen->closeButton()->isEnabled());
    EXPECT_FALSE(screen->dropboxlink()->isEnabled());
    EXPECT_TRUE(screen->dropboxrestore()->isHidden());
    EXPECT_EQ(screen->dropboxuploading()->text(), text("RestoreMsg2"));
}

} // namespace
