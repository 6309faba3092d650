/*
 * Chooses the store file, opens it with the notebook model, and tells backup and restore code
 * which copy the open store uses.
 */
#include "shell/store/location.h"

#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"
#include "shell/store/model.h"

namespace shell::store {

namespace fs = std::filesystem;

fs::path storeLocation()
{
    const fs::path inDocuments = kit::paths::documents() / storeFileName;
    std::error_code ec;
    // The error_code overload makes an unreadable entry count as absent instead of throwing; a
    // directory of that name also falls through.
    if (fs::is_regular_file(inDocuments, ec))
        return inDocuments;
    const fs::path folder = kit::paths::applicationSupport();
    // A failure is only logged; store.open() then reports its own error on that path.
    if (!kit::paths::ensureDirectory(folder))
        kit::log(QStringLiteral("store: cannot create %1").arg(QString::fromStdString(folder.string())));
    return folder / storeFileName;
}

kit::store::Status openNotebookStore(kit::store::Store& store, fs::path* opened)
{
    const fs::path file = storeLocation();
    // Set before opening, so the caller learns the path even when opening fails.
    if (opened)
        *opened = file;
    kit::store::Status status = store.open(file, model());
    // The log says which file failed.
    if (!status)
        status.message = QStringLiteral("%1: %2").arg(QString::fromStdString(file.string()), status.message);
    return status;
}

int sqliteStoredWhere(const fs::path& openedPath)
{
    // An empty path means nothing was opened, which counts as 1.
    if (openedPath.empty())
        return 1;
    const fs::path inDocuments = kit::paths::documents() / storeFileName;
    std::error_code ec;
    // When either file is missing, equivalent() sets ec and returns false, and the canonical names
    // decide instead.
    if (fs::equivalent(openedPath, inDocuments, ec))
        return 0;
    // When either file is gone, compare the names the way they were given.
    std::error_code ea, eb;
    const fs::path a = fs::weakly_canonical(openedPath, ea);
    const fs::path b = fs::weakly_canonical(inDocuments, eb);
    if (ea || eb)
        return openedPath.lexically_normal() == inDocuments.lexically_normal() ? 0 : 1;
    return a == b ? 0 : 1;
}

} // namespace shell::store
