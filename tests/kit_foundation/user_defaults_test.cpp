#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(UserDefaults, AbsentKeysReadAsZeroFalseOrEmpty)
{
    QTemporaryDir dir;
    kit::UserDefaults defaults(dir.filePath("prefs.ini").toStdString());
    EXPECT_EQ(defaults.integerForKey("Locked"), 0);
    EXPECT_EQ(defaults.floatForKey("penSize"), 0.0);
    EXPECT_FALSE(defaults.boolForKey("FirstStart"));
    EXPECT_TRUE(defaults.stringForKey("x").isEmpty());
    EXPECT_FALSE(defaults.dateForKey("BackupDate").isValid());
    EXPECT_FALSE(defaults.contains("Locked"));
}

TEST(UserDefaults, ValuesSurviveReopeningTheFileAndRemoveForgetsThem)
{
    QTemporaryDir dir;
    const auto file = dir.filePath("prefs.ini").toStdString();
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    {
        kit::UserDefaults defaults(file);
        defaults.setInteger("UIStyle", 1);
        defaults.setFloat("zoom", 1.5);
        defaults.setBool("flag", true);
        defaults.setString("name", "Überschrift, \"quoted\"");
        defaults.setDate("BackupDate", when);
        defaults.setInteger("gone", 3);
        defaults.remove("gone");
        ASSERT_TRUE(defaults.synchronize());
    }
    kit::UserDefaults reopened(file);
    EXPECT_EQ(reopened.integerForKey("UIStyle"), 1);
    EXPECT_DOUBLE_EQ(reopened.floatForKey("zoom"), 1.5);
    EXPECT_TRUE(reopened.boolForKey("flag"));
    EXPECT_EQ(reopened.stringForKey("name"), "Überschrift, \"quoted\"");
    EXPECT_EQ(reopened.dateForKey("BackupDate"), when);
    EXPECT_FALSE(reopened.contains("gone"));
}

TEST(Paths, HomeVariableRootsEveryFolder)
{
    QTemporaryDir dir;
    setenv("INKWRIGHT_HOME", dir.path().toUtf8().constData(), 1);
    const std::filesystem::path home = dir.path().toStdString();
    EXPECT_EQ(kit::paths::documents(), home / "Documents");
    EXPECT_EQ(kit::paths::applicationSupport(), home / "Application Support" / "Inkwright");
    EXPECT_EQ(kit::paths::settingsFile().parent_path(), home / "Preferences");
    unsetenv("INKWRIGHT_HOME");
    EXPECT_NE(kit::paths::documents(), home / "Documents");
}

} // namespace
