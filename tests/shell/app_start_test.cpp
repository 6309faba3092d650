// The real application, started offscreen in a home folder of its own: the environment of the
// running application, the real store, the real window.

#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/ui/application.h"
#include "kit/ui/image_view.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/root_view_controller.h"
#include "shell/widgets/custom_alert_view.h"

#include "kit/ui/label.h"
#include "kit/ui/strings.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The names of the tables in a database file, read with a connection of its own.
QStringList tablesIn(const std::filesystem::path& file, QString* journalMode)
{
    // The database is opened read-only on a connection separate from the store's. sqlite3_open_v2
    // can leave a handle even when it fails, so that handle is closed before the empty list is
    // returned.
    sqlite3* db = nullptr;
    QStringList names;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return names;
    }
    sqlite3_stmt* st = nullptr;
    // sqlite_master holds one row per schema object; only rows of type 'table' are kept, so
    // indexes and triggers are left out.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // The journal mode is read on the same connection. WAL mode is stored in the file itself, so a
    // fresh connection reports it. If no row comes back, *journalMode is left as the caller set
    // it.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        *journalMode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

// A colour counts as grey when green and blue are each within 20 of red and red lies between 61
// and 199. For example, (128, 130, 125) passes, while white (255, 255, 255) and near-black (20,
// 20, 20) fail on brightness.
bool isGrey(const QColor& c)
{
    return std::abs(c.red() - c.blue()) < 20 && std::abs(c.red() - c.green()) < 20 && c.red() > 60 && c.red() < 200;
}

TEST(RealApplication, StartsInAHomeOfItsOwnOpensTheStoreWithTheSevenEntitiesAndShowsTheGreyLook)
{
    QTemporaryDir home;
    // The previous value is kept so it can be put back after the application has gone, leaving
    // later tests with the same environment.
    const QByteArray saved = qgetenv("INKWRIGHT_HOME");
    qputenv("INKWRIGHT_HOME", home.path().toUtf8());
    kit::UserDefaults::resetStandard();
    {
        AppEnvironment env = AppEnvironment::standard();
        env.makeLibraryScreen = [] { return std::make_unique<RootViewController>(appDelegate()); };
        TessaronAppDelegate delegate(std::move(env));
        kit::ui::Application app(delegate);
        ASSERT_TRUE(app.launch({}));
        app.watchWindow(delegate.window());

        const auto storeFile = kit::paths::applicationSupport() / "Tessaron.sqlite";
        ASSERT_TRUE(std::filesystem::exists(storeFile));
        EXPECT_EQ(delegate.store().path(), storeFile);
        EXPECT_EQ(delegate.sqliteStoredWhere(), 1);
        QString journalMode;
        const QStringList tables = tablesIn(storeFile, &journalMode);
        for (const char* entity : {"Pad", "Page", "Folder", "Bookmark", "Image", "RecordingSpots", "Tasks"})
            EXPECT_TRUE(tables.contains(entity)) << entity << " in " << tables.join(", ").toStdString();
        EXPECT_EQ(journalMode, "wal");

        // The window at the tablet's size, the navigation bar over the grey linen.
        kit::ui::Window* window = delegate.window();
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(window->bounds(), QRectF(0, 0, 768, 1004));
        const QString shotFile = home.filePath("window.png");
        // The window is saved as a PNG and read back, so the pixels checked are those a file
        // holds.
        ASSERT_TRUE(window->grab().save(shotFile, "PNG"));
        const QImage shot = QImageReader(shotFile).read();
        ASSERT_EQ(shot.size(), QSize(768, 1004));
        // Both points lie on the window's middle column: y 22 is in the bar and y 600 is in the
        // body. Each must be grey, but the two must differ.
        EXPECT_TRUE(isGrey(shot.pixelColor(384, 22))) << "navigation bar";
        EXPECT_TRUE(isGrey(shot.pixelColor(384, 600))) << "home background";
        EXPECT_NE(shot.pixelColor(384, 22), shot.pixelColor(384, 600));
        EXPECT_NE(kit::services::DropboxSession::sharedSession(), nullptr);
        EXPECT_NE(dynamic_cast<RootViewController*>(delegate.navigationController()->topViewController()), nullptr);

        // Terminating must close the store, which the next line checks.
        app.terminate();
        EXPECT_FALSE(delegate.store().isOpen());
    }
    kit::services::DropboxSession::setSharedSession(nullptr);
    qputenv("INKWRIGHT_HOME", saved);
    kit::UserDefaults::resetStandard();
}

TEST(CustomAlertViewTexts, KeysAreLookedUpOKStandsAsItIsAndTheLookIsItsOwn)
{
    CustomAlertView alert("ImportFailed", "ImportFailedMessage", "OK", {"ImportAlertYes"});
    EXPECT_EQ(alert.title(), kit::localized("ImportFailed"));
    EXPECT_NE(alert.title(), "ImportFailed") << "the shell's texts are in the table";
    EXPECT_EQ(alert.message(), kit::localized("ImportFailedMessage"));
    EXPECT_EQ(alert.buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(alert.buttonTitleAtIndex(1), kit::localized("ImportAlertYes"));
    // No style is set until setStyle is called.
    EXPECT_FALSE(alert.style().has_value());
    alert.setStyle(2);
    EXPECT_EQ(alert.style(), 2);

    alert.show(nullptr);
    for (auto* image : alert.findChildren<kit::ui::ImageView*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(image->isVisible());
    const auto labels = alert.findChildren<kit::ui::Label*>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children are counted, so labels inside buttons are not included.
    ASSERT_EQ(labels.size(), 2);
    for (auto* label : labels)
        EXPECT_EQ(label->textColor(), QColor(210, 210, 210));
    // The alert is dismissed without animation so it is not left showing after the test.
    alert.dismissWithClickedButtonIndex(0, false);
}

} // namespace
