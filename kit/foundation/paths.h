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

// Creates the folder (and its parents) when it is missing; false when that failed.
bool ensureDirectory(const std::filesystem::path& dir);

} // namespace kit::paths
