/*
 * Tests the string table's parser and loaders. Each entry is a quoted or bare key, an equals sign,
 * a quoted text and a semicolon, and block or line comments may sit anywhere. A malformed entry is
 * skipped and logged with its line, and the entries around it are still read. A missing key comes
 * back as the key itself and is logged only once. Tables load from every .strings file in a
 * folder, in name order, and the shared table reloads from the strings folder under the resources
 * variable.
 */
#include "kit/ui/strings.h"

#include "ui_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(StringTable, ReadsEntriesWithCommentsAndEscapes)
{
    kit::StringTable table;
    const int read = table.parse(QStringLiteral(R"(
/* A block comment
   over two lines */
"Plain" = "Import notebooks";   // a line comment after an entry
"Quote" = "Say \"yes\"";
"Lines" = "one\ntwo\tthree \\ back";
"Unicode" = "caf\u00E9";
BareKey = "bare";
)"));
    EXPECT_EQ(read, 5);
    EXPECT_EQ(table.text("Plain"), "Import notebooks");
    EXPECT_EQ(table.text("Quote"), "Say \"yes\"");
    EXPECT_EQ(table.text("Lines"), "one\ntwo\tthree \\ back");
    EXPECT_EQ(table.text("Unicode"), QString::fromUtf8("café"));
    EXPECT_EQ(table.text("BareKey"), "bare");
}

TEST(StringTable, MalformedEntriesAreSkippedAndLoggedTheRestIsRead)
{
    test::LogCapture log;
    kit::StringTable table;
    const int read = table.parse(QStringLiteral("\"A\" = \"a\";\n\"B\" \"b\";\n\"C\" = \"c\";\n"
                                                "/* two\nlines */ \"E\" = \"over\ntwo\"; // note\n"
                                                "\"F\" = ;\n\"D\" = \"unterminated;\n"),
                                 QStringLiteral("broken.strings"));
    EXPECT_EQ(read, 3);
    EXPECT_EQ(table.text("A"), "a");
    EXPECT_EQ(table.text("C"), "c");
    EXPECT_EQ(table.text("E"), "over\ntwo");
    EXPECT_FALSE(table.contains("B"));
    EXPECT_EQ(log.count("String table broken.strings: malformed entry at line 2"), 1);
    // The lines of comments and of texts are counted too.
    EXPECT_EQ(log.count("String table broken.strings: malformed entry at line 7"), 1);
}

TEST(StringTable, MissingKeyShowsTheKeyAndIsLoggedOnce)
{
    test::LogCapture log;
    kit::StringTable table;
    // The key is returned as the text both times, and the second lookup must not log again.
    EXPECT_EQ(table.text("NoSuchKey-1"), "NoSuchKey-1");
    EXPECT_EQ(table.text("NoSuchKey-1"), "NoSuchKey-1");
    EXPECT_EQ(log.count("Missing string: NoSuchKey-1"), 1);
}

TEST(StringTable, FolderFilesAreReadInNameOrderLaterOnesWin)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("a.strings", "\"Shared\" = \"from a\"; \"OnlyA\" = \"a\";");
    // The b.strings file sorts after a.strings, so its "Shared" replaces a's. The leading
    // byte-order mark must not spoil the first key, and notes.txt is passed over because its name
    // lacks the .strings ending.
    write("b.strings", "\xEF\xBB\xBF\"Shared\" = \"from b\";"); // with a byte-order mark
    write("notes.txt", "\"Ignored\" = \"x\";");
    kit::StringTable table;
    table.loadFolder(dir.path().toStdString());
    EXPECT_EQ(table.text("Shared"), "from b");
    EXPECT_EQ(table.text("OnlyA"), "a");
    EXPECT_FALSE(table.contains("Ignored"));
}

TEST(StringTable, SharedTableReadsTheBundledResources)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("strings");
    QFile f(dir.filePath("strings/app.strings"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"Hello\" = \"Hello there\";");
    f.close();
    // The variable is saved and restored, and the shared table reloaded afterwards, so the tests
    // that follow see the usual resources again.
    const QByteArray saved = qgetenv("INKWRIGHT_RESOURCES");
    qputenv("INKWRIGHT_RESOURCES", dir.path().toUtf8());
    kit::StringTable::reloadShared();
    EXPECT_EQ(kit::localized("Hello"), "Hello there");
    qputenv("INKWRIGHT_RESOURCES", saved);
    kit::StringTable::reloadShared();
}

} // namespace
