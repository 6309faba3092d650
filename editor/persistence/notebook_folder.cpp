/*
 * Prepares a notebook's recordings folder when the notebook opens. An older folder named by the
 * raw PadID is copied in through a hidden temporary sibling, and that older folder can be deleted
 * later. Both the copy's source and the deletion's target must pass isFolderInDocuments. That
 * check compares the folder's canonical parent with the canonical Documents folder and rejects dot
 * names and symlinks.
 */
#include "editor/persistence/notebook_folder.h"

#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"
#include "shell/store/identifiers.h"

#include <system_error>

namespace editor {

namespace fs = std::filesystem;

namespace {

bool isFolderInDocuments(const fs::path& folder)
{
    std::error_code ec;
    const fs::path documents = fs::weakly_canonical(kit::paths::documents(), ec);
    if (ec)
        return false;
    const fs::path parent = fs::weakly_canonical(folder.parent_path(), ec);
    // weakly_canonical resolves ".." and symlinked parents, so a path that leads outside Documents
    // fails this equality.
    if (ec || parent != documents)
        return false;
    const auto name = folder.filename();
    if (name.empty() || name == "." || name == "..")
        return false;
    // symlink_status keeps a symlink to a directory from passing as a folder.
    return fs::is_directory(fs::symlink_status(folder, ec));
}

// Copies folder `from` to the new folder `to` (which must not exist) through a temporary sibling,
// so that `to` appears only complete. False, with nothing left behind, when any step fails.
bool copyFolder(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec)))
        return false;
    const fs::path partial = to.parent_path() / (".copying-" + to.filename().string());
    // Clears any partial copy left by an earlier failed run.
    fs::remove_all(partial, ec);
    fs::copy(from, partial, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec)
        fs::rename(partial, to, ec);
    if (ec) {
        kit::log(QStringLiteral("Unable to copy folder: %1").arg(QString::fromStdString(ec.message())));
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        return false;
    }
    return true;
}

} // namespace

NotebookFolderOpening openNotebookFolder(const QString& padId)
{
    NotebookFolderOpening result;
    const auto folder = shell::store::notebookFolder(padId);
    if (!folder)
        return result;
    result.currentPath = *folder;

    // Only a key with ":" is checked for an older folder, because only then do the raw key and the
    // folder name differ.
    if (padId.contains(QLatin1Char(':'))) {
        const auto old = shell::store::documentsChild(padId);
        if (old && *old != *folder && isFolderInDocuments(*old) && copyFolder(*old, *folder))
            result.oldFolderToRemove = *old;
    }
    std::error_code ec;
    // Runs after the copy, because copyFolder refuses an existing target.
    if (!fs::exists(*folder, ec))
        fs::create_directories(*folder, ec);
    return result;
}

bool deleteOldDir(const fs::path& oldFolder)
{
    if (!isFolderInDocuments(oldFolder))
        return false;
    std::error_code ec;
    fs::remove_all(oldFolder, ec);
    if (ec)
        kit::log(QStringLiteral("Unable to remove folder: %1").arg(QString::fromStdString(ec.message())));
    return !ec;
}

} // namespace editor
