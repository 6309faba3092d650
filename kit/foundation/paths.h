#pragma once
// Where the application keeps its files. INKWRIGHT_HOME=DIR roots everything in DIR (for tests and
// portable use): DIR/Documents, DIR/Application Support/Inkwright and the settings in
// DIR/Preferences. Without it: the user's Documents/Inkwright, the data folder Inkwright and the
// configuration folder Inkwright. Bundled resources lie in "resources" beside the executable, or
// where INKWRIGHT_RESOURCES points.

#include <filesystem>

namespace kit::paths {

std::filesystem::path documents();
std::filesystem::path applicationSupport();
std::filesystem::path settingsFile();
std::filesystem::path resources();
// A file the build puts beside the executable (a helper program, a module opened on first use).
std::filesystem::path besideProgram(const char* name);

// With INKWRIGHT_HOME, points Qt's own user settings (the file dialog's last folder and sizes,
// which Qt keeps in QtProject.conf in the user's configuration folder) at DIR/Preferences, so that
// nothing is written outside DIR; without it, leaves them where Qt keeps them. Called once at start,
// before any of Qt's dialogs opens.
void keepQtSettingsInHome();

// With INKWRIGHT_HOME, points the user folders every library takes from the environment (the
// configuration, cache, data and state folders: a media framework's plugin registry, the sound
// server's client files, the file dialogs' recent files) at folders inside DIR, so that nothing is
// written outside DIR; without it, leaves them as they are. Called first thing at start, before
// the application object exists: some libraries read these folders once, when they first start.
void keepLibraryFilesInHome();

// Creates the folder (and its parents) when it is missing; false when that failed.
bool ensureDirectory(const std::filesystem::path& dir);

} // namespace kit::paths
