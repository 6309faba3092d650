/*
 * Test scaffolding for the Dropbox session and client tests. Each fixture installs its own
 * in-memory credential store as the global one for the test's lifetime, runs a FakeDropbox server
 * on this computer, and offers a temporary directory. Sessions are built against the fake's
 * addresses. A linked session is made by writing a token JSON under the session's credential name
 * before the session is constructed. RecordingDelegate turns every client callback into fields
 * plus an ordered list of answer names, which wait() hands out one at a time.
 */
#pragma once
// Sessions on the fake Dropbox, linked or not, with their tokens in a credential store in memory,
// and a delegate that records every answer of a request client.

#include "fake_dropbox.h"

#include "kit/foundation/credentials.h"
#include "kit/services/dropbox_client.h"
#include "kit/services/dropbox_session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

inline const QString kAppKey = QStringLiteral("abcdefghijklmno");
inline const QString kAppSecret = QStringLiteral("onmlkjihgfedcba");

// Metadata, error and paths keep only the latest value, while every progress value and every
// answer name is appended; progress callbacks record no answer, so wait() never returns for them.
struct RecordingDelegate : kit::services::DropboxClientDelegate {
    using Client = kit::services::DropboxClient;
    using Metadata = kit::services::DropboxMetadata;
    using Error = kit::services::DropboxError;

    void loadedMetadata(Client&, const Metadata& m) override { metadata = m; answered("loadedMetadata"); }
    void loadMetadataFailed(Client&, const Error& e) override { error = e; answered("loadMetadataFailed"); }
    void loadedRevisions(Client&, const std::vector<Metadata>& r, const QString& path) override
    {
        revisions = r;
        revisionsPath = path;
        answered("loadedRevisions");
    }
    void loadRevisionsFailed(Client&, const Error& e) override { error = e; answered("loadRevisionsFailed"); }
    // Upload and load progress share one vector, so a test sees both in arrival order; only
    // uploads record a destination path.
    void uploadProgress(Client&, double p, const QString& dest, const QString&) override
    {
        progress.push_back(p);
        progressPath = dest;
    }
    void uploadedFile(Client&, const QString& dest, const QString& src, const Metadata& m) override
    {
        metadata = m;
        uploadedTo = dest;
        uploadedFrom = src;
        answered("uploadedFile");
    }
    void uploadFileFailed(Client&, const Error& e) override { error = e; answered("uploadFileFailed"); }
    void loadProgress(Client&, double p, const QString&) override { progress.push_back(p); }
    void loadedFile(Client&, const QString& dest) override
    {
        loadedInto = dest;
        answered("loadedFile");
    }
    void loadFileFailed(Client&, const Error& e) override { error = e; answered("loadFileFailed"); }

    void answered(const char* what) { answers.push_back(QString::fromLatin1(what)); }
    // The next answer not yet looked at, running the event loop until it has come; "" when it never
    // does.
    QString wait()
    {
        // runUntil adds a failure after a minute instead of hanging; seen then stays where it was
        // and an empty string comes back.
        runUntil([&] { return answers.size() > seen; });
        return answers.size() > seen ? answers[seen++] : QString();
    }

    std::vector<QString> answers;
    // Index of the next answer wait() hands out; answers before it have been consumed.
    size_t seen = 0;
    std::optional<Metadata> metadata;
    std::vector<Metadata> revisions;
    QString revisionsPath;
    std::optional<Error> error;
    std::vector<double> progress;
    QString progressPath;
    QString uploadedTo, uploadedFrom, loadedInto;
};

class DropboxFixture : public ::testing::Test {
protected:
    // The destructor body runs before the member store is destroyed, so the global pointer is
    // cleared while the store still exists.
    DropboxFixture() { kit::setCredentialStore(&secrets); }
    ~DropboxFixture() override { kit::setCredentialStore(nullptr); }

    // Keeps a link to the fake's account in the credential store, as a session leaves it.
    void keepLink(const QString& access, qint64 expiresAt = 0, const QString& refresh = QStringLiteral("refresh-1"))
    {
        // Example: keepLink("access-1") writes {access_token: access-1, refresh_token: refresh-1,
        // expires_at: 0}; the expiry goes in as a double because JSON numbers are doubles in
        // QJsonValue.
        const QJsonObject token{{QStringLiteral("access_token"), access},
                                {QStringLiteral("refresh_token"), refresh},
                                {QStringLiteral("expires_at"), double(expiresAt)}};
        secrets.write(kit::services::DropboxSession::kTokenCredential,
                      QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)), {});
    }

    std::unique_ptr<kit::services::DropboxSession> session()
    {
        // Every call builds a new, independent session on the fake's addresses with the test app
        // key and secret.
        return std::make_unique<kit::services::DropboxSession>(kAppKey, kAppSecret, QStringLiteral("sandbox"),
                                                              fake.addresses());
    }
    // A session linked to the fake's account with its current token.
    std::unique_ptr<kit::services::DropboxSession> linkedSession()
    {
        // The token is written before the session is made, so the new session finds the link.
        keepLink(fake.accessToken);
        auto made = session();
        EXPECT_TRUE(made->isLinked());
        return made;
    }

    QString keptToken() const
    {
        // Yields an empty string when nothing is kept or the kept text is not JSON with an
        // access_token string.
        return QJsonDocument::fromJson(secrets.value(kit::services::DropboxSession::kTokenCredential).toUtf8())
            .object()
            .value(QStringLiteral("access_token"))
            .toString();
    }

    kit::MemoryCredentialStore secrets;
    FakeDropbox fake;
    QTemporaryDir dir;
};
