/*
 * Table-driven checks of the Dropbox naming helpers and the rules for service addresses. They
 * cover which names may become a single local file, case-insensitive path comparison, converting
 * paths into the API's form, ASCII-only JSON for header arguments, and which configured addresses
 * are accepted. Each row pairs an input with its expected outcome, and a failure prints the input.
 */
#include "kit/services/dropbox_types.h"
#include "kit/services/service_address.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace kit::services;

TEST(DropboxNames, OnlyOnePlainFileNameMayReachALocalFolder)
{
    struct Case {
        QString name;
        bool plain;
    };
    // A plain name is one segment that is not empty, '.' or '..', contains no separator, NUL or
    // line break, and is at most 255 bytes in UTF-8: 255 'x' pass, 256 fail, and 128 'ü' at two
    // bytes each make 256 and fail.
    const Case cases[] = {
        {"a.pdf", true},
        {"My Notes #1?.pdf", true},
        {QString::fromUtf8("Ünïcode \xF0\x9F\x93\x9D.pdf"), true},
        {".hidden.pdf", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../a.pdf", false},
        {"sub/a.pdf", false},
        {"/a.pdf", false},
        {"back\\slash.pdf", false},
        {QString("nul") + QChar(0) + ".pdf", false},
        {"line\nbreak.pdf", false},
        {QString(255, 'x'), true},
        {QString(256, 'x'), false},
        {QString(128, QChar(0x00fc)), false}, // 256 bytes in UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name.toStdString();
}

// Whether an upload landed where it was sent: Dropbox keeps the case a file already had.
TEST(DropboxNames, APathNamesTheSameEntryWhateverItsCase)
{
    EXPECT_TRUE(sameDropboxPath("/Tessaron.sqlite", "/Tessaron.sqlite"));
    EXPECT_TRUE(sameDropboxPath("/tessaron.SQLITE", "/Tessaron.sqlite"));
    EXPECT_FALSE(sameDropboxPath("/Tessaron (1).sqlite", "/Tessaron.sqlite"));
    // Two empty paths do not name the same entry.
    EXPECT_FALSE(sameDropboxPath("", ""));
}

TEST(DropboxNames, PathsAreSentInTheServicesFormOrNotAtAll)
{
    struct Case {
        QString path;
        bool valid;
        QString sent;
    };
    // The root '/' is sent as an empty string; relative paths, empty segments, '.', '..', a
    // trailing slash and a tab are refused.
    const Case cases[] = {
        {"/", true, ""},
        {"/a.pdf", true, "/a.pdf"},
        {"/Sub/a b.pdf", true, "/Sub/a b.pdf"},
        {"", false, {}},
        {"a.pdf", false, {}},
        {"//a.pdf", false, {}},
        {"/a/../b", false, {}},
        {"/./b", false, {}},
        {"/a/", false, {}},
        {"/a\tb", false, {}},
    };
    for (const Case& c : cases) {
        QString sent = "untouched";
        EXPECT_EQ(dropboxApiPath(c.path, &sent), c.valid) << c.path.toStdString();
        // On refusal the output string must not be written, which the "untouched" value detects.
        EXPECT_EQ(sent, c.valid ? c.sent : QString("untouched")) << c.path.toStdString();
    }
}

TEST(DropboxNames, HeaderArgumentsAreAsciiJsonThatReadsBackTheSame)
{
    // The name mixes non-ASCII letters, quotes, a backslash, a character beyond the basic plane
    // and DEL (0x7f), each of which must come out escaped.
    const QString name = QString::fromUtf8("/Ü \"quoted\" \\ \xE2\x98\x83 \xF0\x9F\x93\x9D\x7F.pdf");
    const QByteArray arg = dropboxApiArg({{"path", name}});
    for (const char c : arg)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
    EXPECT_TRUE(arg.contains("\\u00dc"));
    EXPECT_TRUE(arg.contains("\\ud83d\\udcdd")); // a character outside the basic plane as its pair
    // Reading the JSON back gives the original name, so the escaping loses nothing.
    EXPECT_EQ(QJsonDocument::fromJson(arg).object().value("path").toString(), name);
}

TEST(ServiceAddresses, OnlyHttpsOrThisComputerIsTrusted)
{
    struct Case {
        const char* text;
        const char* used; // "" for refused
    };
    // Plain http is accepted only for loopback hosts; credentials in the URL, other schemes, a
    // missing scheme and empty text are refused, and surrounding spaces, query and fragment are
    // removed.
    const Case cases[] = {
        {"https://api.example.com", "https://api.example.com"},
        {" https://api.example.com/base/?q=1#f ", "https://api.example.com/base/"},
        {"http://127.0.0.1:8080/api", "http://127.0.0.1:8080/api"},
        {"http://localhost/api", "http://localhost/api"},
        {"http://[::1]:9/", "http://[::1]:9/"},
        {"http://api.example.com", ""},
        {"https://user:pw@api.example.com", ""},
        {"ftp://api.example.com", ""},
        {"api.example.com", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto address = secureServiceAddress(QString::fromUtf8(c.text));
        if (*c.used == '\0')
            EXPECT_FALSE(address.has_value()) << c.text;
        else
            EXPECT_EQ(address.value_or(QUrl()).toString(), QString::fromUtf8(c.used)) << c.text;
    }
    // serviceEndpoint joins base and path with a single slash whether or not the base ends in one.
    EXPECT_EQ(serviceEndpoint(QUrl("https://h/base/"), "/2/files/upload").toString(), "https://h/base/2/files/upload");
    EXPECT_EQ(serviceEndpoint(QUrl("https://h"), "/oauth2/token").toString(), "https://h/oauth2/token");
}

} // namespace
