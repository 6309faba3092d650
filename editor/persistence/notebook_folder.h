#pragma once
// The notebook's folder of recordings, Documents/N with N the notebook's `PadID` whose ":" became
// "." (shell::store::notebookFolder). Notebooks made before that rule have their recordings in a
// folder named with the `PadID` as it stands; opening such a notebook copies that folder into the
// notebook's folder, and the old one is removed a few seconds later, only when the copy succeeded.
//
// Both steps touch nothing but direct children of the Documents folder: a key that would name
// anything else (a "/" in it, "..") is refused.

#include <QString>

#include <filesystem>
#include <optional>

namespace editor {

struct NotebookFolderOpening {
    // The notebook's folder (the shared `currentPath`); empty when the key names no folder.
    std::filesystem::path currentPath;
    // The old folder to remove later: set only when it was copied into currentPath successfully
    // and differs from it.
    std::optional<std::filesystem::path> oldFolderToRemove;
};

// Prepares the folder of notebook padId as the editor opens it: copies an old folder into it (see
// above) and then creates it when it is missing. A failed copy or creation is not reported; a
// failed copy leaves the old folder and no partial copy.
NotebookFolderOpening openNotebookFolder(const QString& padId);

// `deleteOldDir`: removes oldFolder with everything in it, only when it is a folder directly in
// Documents. Returns whether it was removed.
bool deleteOldDir(const std::filesystem::path& oldFolder);

} // namespace editor
