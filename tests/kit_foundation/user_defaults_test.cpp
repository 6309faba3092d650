/*
 * Tests kit::UserDefaults, a key-value store kept in a settings file that survives reopening, and
 * kit::paths, which roots every application folder under INKWRIGHT_HOME when it is set.
 * keepLibraryFilesInHome also points the XDG variables that libraries follow into that home. The
 * path tests change process environment variables and restore them afterwards.
 */
#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(UserDefaults, AbsentKeysReadAsZeroFalseOrEmpty)
{
    QTemporaryDir dir;
    // The settings file does not exist yet, so every key is absent.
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
    // A fixed UTC moment, so the date read back can be compared exactly.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    {
        kit::UserDefaults defaults(file);
        defaults.setInteger("UIStyle", 1);
        defaults.setFloat("zoom", 1.5);
        defaults.setBool("flag", true);
        // Non-ASCII letters, a comma and double quotes must come back unchanged from the file.
        defaults.setString("name", "Überschrift, \"quoted\"");
        defaults.setDate("BackupDate", when);
        defaults.setInteger("gone", 3);
        // A key set and then removed must not be written at all.
        defaults.remove("gone");
        // synchronize writes the file and must succeed before a new instance reads it.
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
    // Once the variable is gone, documents falls back elsewhere, no longer inside the temporary
    // home.
    EXPECT_NE(kit::paths::documents(), home / "Documents");
}

// The folders libraries write to on their own (a media framework's registry, the sound server's
// files) follow the data home too, and are left alone without one.
TEST(Paths, HomeVariableKeepsTheLibrariesFilesInside)
{
    const char* variables[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
    // All four XDG variables are saved first, since the test overwrites them, and qgetenv gives a
    // null array for an unset one.
    std::vector<QByteArray> saved;
    for (const char* variable : variables)
        saved.push_back(qgetenv(variable));
    qputenv("XDG_CACHE_HOME", "/user/cache");

    unsetenv("INKWRIGHT_HOME");
    // Without INKWRIGHT_HOME the call must leave the cache variable as the user set it.
    kit::paths::keepLibraryFilesInHome();
    EXPECT_EQ(qgetenv("XDG_CACHE_HOME"), "/user/cache");

    QTemporaryDir dir;
    setenv("INKWRIGHT_HOME", dir.path().toUtf8().constData(), 1);
    kit::paths::keepLibraryFilesInHome();
    for (const auto where :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation, QStandardPaths::GenericDataLocation})
        EXPECT_TRUE(QStandardPaths::writableLocation(where).startsWith(dir.path() + '/')) << int(where);
    // The state folder is checked through its variable, not through QStandardPaths.
    EXPECT_TRUE(qgetenv("XDG_STATE_HOME").startsWith(dir.path().toUtf8() + '/'));
    unsetenv("INKWRIGHT_HOME");

    for (std::size_t i = 0; i < saved.size(); ++i)
        saved[i].isNull() ? qunsetenv(variables[i]) : qputenv(variables[i], saved[i]);
}

} // namespace
