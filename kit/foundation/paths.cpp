/*
 * Resolves the application's folders: from INKWRIGHT_HOME when it is set and non-empty, otherwise
 * from Qt's standard writable locations plus an Inkwright subfolder. Two functions also repoint
 * Qt's user settings and the XDG variables into that home. Only ensureDirectory creates folders.
 */
#include "kit/foundation/paths.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <utility>

namespace kit::paths {
namespace fs = std::filesystem;

namespace {
const char* home()
{
    const char* h = std::getenv("INKWRIGHT_HOME");
    // An empty value counts as unset, so INKWRIGHT_HOME= behaves like no variable at all.
    return (h && *h) ? h : nullptr;
}

fs::path standard(QStandardPaths::StandardLocation where)
{
    return fs::path(QStandardPaths::writableLocation(where).toStdString());
}
} // namespace

fs::path documents()
{
    // Under a home, documents lie directly in DIR/Documents, with no Inkwright subfolder.
    if (const char* h = home())
        return fs::path(h) / "Documents";
    return standard(QStandardPaths::DocumentsLocation) / "Inkwright";
}

fs::path applicationSupport()
{
    if (const char* h = home())
        return fs::path(h) / "Application Support" / "Inkwright";
    return standard(QStandardPaths::GenericDataLocation) / "Inkwright";
}

fs::path settingsFile()
{
    if (const char* h = home())
        return fs::path(h) / "Preferences" / "Inkwright.ini";
    return standard(QStandardPaths::GenericConfigLocation) / "Inkwright" / "Inkwright.ini";
}

void keepQtSettingsInHome()
{
    const char* h = home();
    if (!h)
        return;
    const QString folder = QString::fromStdString((fs::path(h) / "Preferences").string());
    // Qt keeps a folder for each format, so both are set.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}

void keepLibraryFilesInHome()
{
    const char* h = home();
    if (!h)
        return;
    const fs::path libraries = fs::path(h) / "Library";
    // For example, with DIR=/tmp/t, XDG_CACHE_HOME becomes /tmp/t/Library/Caches. qputenv
    // overwrites any value already set.
    for (const auto& [variable, folder] : {std::pair{"XDG_CONFIG_HOME", "Config"},
                                           {"XDG_CACHE_HOME", "Caches"},
                                           {"XDG_DATA_HOME", "Data"},
                                           {"XDG_STATE_HOME", "State"}})
        qputenv(variable, QByteArray::fromStdString((libraries / folder).string()));
}

fs::path resources()
{
    if (const char* r = std::getenv("INKWRIGHT_RESOURCES"); r && *r)
        return fs::path(r);
    // applicationDirPath() needs an application object; without one, the working folder stands in
    // for the program's folder.
    if (QCoreApplication::instance())
        return fs::path(QCoreApplication::applicationDirPath().toStdString()) / "resources";
    return fs::current_path() / "resources";
}

fs::path besideProgram(const char* name)
{
    return fs::path(QCoreApplication::applicationDirPath().toStdString()) / name;
}

bool ensureDirectory(const fs::path& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The creation error is ignored; success is judged by whether dir is a folder afterwards, so a
    // folder that already exists gives true.
    return fs::is_directory(dir, ec);
}

} // namespace kit::paths
