#include "kit/net/ftp_transfer.h"

#include "tests/kit_services_share/event_loop.h"
#include "fake_ftp_server.h"

#include "kit/foundation/clock.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using kit::net::FtpError;
using kit::net::FtpLogin;
using kit::net::FtpResult;
using kit::net::FtpSecurity;
using kit::net::FtpTransfer;

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& b : bytes)
        b = static_cast<char>(generator.bounded(256));
    return bytes;
}

class FtpTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::setClock(&clock);
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(dir.isValid());
        server.accounts = {{"uploader", "s3cret&pass"}};
    }

    void TearDown() override { kit::setClock(nullptr); }

    // Runs the event loop (the fake server) and what the transfers post until condition holds.
    bool waitFor(const std::function<bool()>& condition)
    {
        return runUntil([&] {
            clock.runPosted();
            return condition();
        });
    }

    std::filesystem::path file(const char* name) const { return std::filesystem::path(dir.path().toStdString()) / name; }

    void write(const std::filesystem::path& path, const QByteArray& bytes)
    {
        QFile f(QString::fromStdString(path.string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray read(const std::filesystem::path& path)
    {
        QFile f(QString::fromStdString(path.string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs transfer to its end; progress reports are collected in `progress`.
    FtpResult run(FtpTransfer& transfer)
    {
        std::optional<FtpResult> result;
        transfer.setProgressHandler([this](qint64 bytes, qint64) { progress.push_back(bytes); });
        transfer.start([&](const FtpResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "ended before start() returned";
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(FtpResult{FtpError::Open, "never ended", 0});
    }

    QUrl at(const QString& name) const { return QUrl(server.address("/" + name)); }

    kit::VirtualClock clock;
    FakeFtpServer server;
    QTemporaryDir dir;
    FtpLogin login{"uploader", "s3cret&pass"};
    std::vector<qint64> progress;
};

// A file of several chunks goes up and comes back byte for byte, under the account given, with
// progress that only grows and ends at the whole file; a download replaces a longer file.
TEST_F(FtpTransferTest, FilesGoUpAndComeBackWhole)
{
    const QByteArray content = randomBytes(3 * 32768 + 1234);
    write(file("notes.pdf"), content);
    const QString name = QString::fromUtf8("me+you@example.com-Dec 14, 2026, 5-43-05 PM.pdf");
    const QUrl url = at(QString::fromLatin1(QUrl::toPercentEncoding(name)));

    auto up = FtpTransfer::upload(url, login, FtpSecurity::Plain, file("notes.pdf"));
    const FtpResult sent = run(*up);
    EXPECT_TRUE(sent.ok()) << sent.detail.toStdString();
    EXPECT_EQ(sent.bytes, content.size());
    ASSERT_EQ(server.files.count(name), 1u);
    EXPECT_TRUE(server.files[name] == content);
    EXPECT_EQ(server.storedBy[name], "uploader");
    EXPECT_TRUE(server.commands.contains("PASS s3cret&pass"));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), content.size());

    write(file("back.sqlite"), QByteArray(content.size() * 2, 'z'));
    progress.clear();
    auto down = FtpTransfer::download(url, login, FtpSecurity::Plain, file("back.sqlite"));
    const FtpResult received = run(*down);
    EXPECT_TRUE(received.ok()) << received.detail.toStdString();
    EXPECT_TRUE(read(file("back.sqlite")) == content);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), content.size());
}

TEST_F(FtpTransferTest, EachFailureIsToldByItsKind)
{
    server.files["there.sql"] = randomBytes(70000);
    server.refusedNames = {"refused.pdf"};
    write(file("source.pdf"), randomBytes(1000));
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl nobody(QStringLiteral("ftp://127.0.0.1:%1/a.pdf").arg(closed.serverPort()));
    closed.close();

    struct Case {
        const char* what;
        std::unique_ptr<FtpTransfer> transfer;
        FtpError expected;
    };
    Case cases[] = {
        {"wrong password", FtpTransfer::upload(at("a.pdf"), {"uploader", "guess"}, FtpSecurity::Plain, file("source.pdf")),
         FtpError::Open},
        {"refused name", FtpTransfer::upload(at("refused.pdf"), login, FtpSecurity::Plain, file("source.pdf")),
         FtpError::Open},
        {"no server", FtpTransfer::upload(nobody, login, FtpSecurity::Plain, file("source.pdf")), FtpError::Open},
        {"no such remote file", FtpTransfer::download(at("missing.sql"), login, FtpSecurity::Plain, file("d1")),
         FtpError::Open},
        {"no local file", FtpTransfer::upload(at("a.pdf"), login, FtpSecurity::Plain, file("missing.pdf")),
         FtpError::FileRead},
        {"no local folder", FtpTransfer::download(at("there.sql"), login, FtpSecurity::Plain, file("none/d2")),
         FtpError::FileWrite},
        {"not ftp", FtpTransfer::upload(QUrl("http://127.0.0.1/a.pdf"), login, FtpSecurity::Plain, file("source.pdf")),
         FtpError::BadAddress},
        {"no file name", FtpTransfer::upload(at(""), login, FtpSecurity::Plain, file("source.pdf")), FtpError::BadAddress},
        {"login in the address",
         FtpTransfer::upload(QUrl(QStringLiteral("ftp://u:p@127.0.0.1:%1/a.pdf").arg(server.port())), login,
                             FtpSecurity::Plain, file("source.pdf")),
         FtpError::BadAddress},
        {"ftps address, plain asked", FtpTransfer::upload(QUrl("ftps://127.0.0.1/a.pdf"), login, FtpSecurity::Plain,
                                                         file("source.pdf")),
         FtpError::BadAddress},
    };
    for (Case& c : cases) {
        const FtpResult result = run(*c.transfer);
        EXPECT_EQ(result.error, c.expected) << c.what << ": " << result.detail.toStdString();
        EXPECT_FALSE(result.detail.contains("s3cret")) << c.what;
    }
    // Escaped or not, a path that climbs out of its folder or breaks a command line never reaches
    // the server: the server's own command log holds no folder change upwards.
    for (const char* path : {"/dir/..%2F..%2Fother%2Fvictim", "/../victim", "/dir/%2E%2E/victim", "/a%0D%0ADELE%20x"}) {
        auto transfer = FtpTransfer::upload(QUrl(server.address("") + QString::fromLatin1(path), QUrl::StrictMode), login,
                                            FtpSecurity::Plain, file("source.pdf"));
        EXPECT_EQ(run(*transfer).error, FtpError::BadAddress) << path;
    }
    for (const QString& command : server.commands)
        EXPECT_FALSE(command.startsWith("CWD ..") || command.startsWith("DELE")) << command.toStdString();
    EXPECT_EQ(server.files.count("a.pdf"), 0u);
    EXPECT_EQ(server.files.count("refused.pdf"), 0u);
}

// A download that ends early is a failure whether or not the server admits it; the bytes that came
// stay in the file for the caller to throw away.
TEST_F(FtpTransferTest, DownloadsCutShortFail)
{
    server.files["store.sql"] = randomBytes(100000);
    server.cutDownloadsAfter = 40000;
    for (bool tellsSizes : {true, false}) {
        server.tellsSizes = tellsSizes;
        auto down = FtpTransfer::download(at("store.sql"), login, FtpSecurity::Plain, file("part"));
        const FtpResult result = run(*down);
        EXPECT_EQ(result.error, FtpError::NetworkRead) << tellsSizes << result.detail.toStdString();
        EXPECT_EQ(read(file("part")).size(), 40000);
    }
}

// When the server cannot encrypt, an encrypted transfer stops before the login leaves the computer.
TEST_F(FtpTransferTest, EncryptionRequiredMeansNoLoginInClear)
{
    write(file("source.pdf"), randomBytes(10));
    auto up = FtpTransfer::upload(at("a.pdf"), login, FtpSecurity::ExplicitTls, file("source.pdf"));
    EXPECT_EQ(run(*up).error, FtpError::Open);
    EXPECT_EQ(server.commandCount("USER"), 0);
    EXPECT_EQ(server.commandCount("PASS"), 0);
    EXPECT_GE(server.commandCount("AUTH"), 1);
}

// Without the transfer library a transfer fails, saying why, and nothing reaches the server; the
// library is looked for when a transfer runs, so the one that follows finds it again.
TEST_F(FtpTransferTest, AMissingTransferLibraryIsAFailureThatSaysSo)
{
    server.files["there.sql"] = randomBytes(100);
    write(file("source.pdf"), randomBytes(100));
    kit::net::setCurlLibraryNameForTests(QStringLiteral("libinkwright-absent-curl.so.4"));
    struct Restore {
        ~Restore() { kit::net::setCurlLibraryNameForTests({}); }
    } restore;

    std::unique_ptr<FtpTransfer> transfers[] = {
        FtpTransfer::upload(at("a.pdf"), login, FtpSecurity::Plain, file("source.pdf")),
        FtpTransfer::download(at("there.sql"), login, FtpSecurity::Plain, file("d")),
    };
    for (auto& transfer : transfers) {
        const FtpResult result = run(*transfer);
        EXPECT_EQ(result.error, FtpError::Open) << result.detail.toStdString();
        EXPECT_TRUE(result.detail.contains(QStringLiteral("libcurl"))) << result.detail.toStdString();
        EXPECT_TRUE(result.detail.contains(QStringLiteral("libinkwright-absent-curl.so.4")))
            << result.detail.toStdString();
    }
    EXPECT_TRUE(server.commands.isEmpty());
    EXPECT_EQ(server.files.count("a.pdf"), 0u);

    kit::net::setCurlLibraryNameForTests({});
    auto again = FtpTransfer::upload(at("a.pdf"), login, FtpSecurity::Plain, file("source.pdf"));
    const FtpResult result = run(*again);
    EXPECT_TRUE(result.ok()) << result.detail.toStdString();
}

TEST_F(FtpTransferTest, AStoppedTransferNeverReports)
{
    write(file("source.pdf"), randomBytes(200000));
    bool called = false;
    auto first = FtpTransfer::upload(at("first.pdf"), login, FtpSecurity::Plain, file("source.pdf"));
    first->setProgressHandler([&](qint64, qint64) { called = true; });
    first->start([&](const FtpResult&) { called = true; });
    ASSERT_TRUE(waitFor([&] { return server.commandCount("STOR") == 1; }));
    first.reset();
    called = false; // reports that came before it was let go do not count

    auto second = FtpTransfer::upload(at("second.pdf"), login, FtpSecurity::Plain, file("source.pdf"));
    EXPECT_TRUE(run(*second).ok());
    EXPECT_FALSE(called);
}

} // namespace
