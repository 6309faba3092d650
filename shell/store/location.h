#pragma once
// Where the notebook store lives, and how code that copies or replaces the file learns which copy
// is in use.
//
// The store file is "Tessaron.sqlite". A file of that name in the Documents folder is used when
// one exists (a store the user put there); otherwise the one in Application Support/Inkwright,
// created there when missing.

#include "kit/store/store.h"

#include <filesystem>

namespace shell::store {

inline constexpr char storeFileName[] = "Tessaron.sqlite";

// The file the store should open now, by the rule above; creates the Application Support folder
// when that copy is chosen.
std::filesystem::path storeLocation();

// Opens store on storeLocation() with the notebook model (migrating it, journal mode WAL); file
// (when given) is set to the file it opened or refused.
kit::store::Status openNotebookStore(kit::store::Store& store, std::filesystem::path* file = nullptr);

// `sqliteStoredWhere`: 0 when the store opened at openedPath is Documents/Tessaron.sqlite, 1
// otherwise (the Application Support copy). It answers from the file actually in use, so a file
// that appears in Documents while the application runs does not redirect a backup or a restore to
// a file the store never opened.
int sqliteStoredWhere(const std::filesystem::path& openedPath);

} // namespace shell::store
