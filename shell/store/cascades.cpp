#include "shell/store/cascades.h"

#include "kit/foundation/log.h"
#include "shell/store/identifiers.h"
#include "shell/store/model.h"

#include <system_error>
#include <vector>

namespace shell::store {

using kit::store::Context;
using kit::store::Object;
using kit::store::Predicate;
using kit::store::Status;

namespace {

// Marks every row that belongs to the notebook padId for deletion, in the order the library has
// always deleted them, then the notebook itself; each row marked is added to removed.
void removeNotebookRows(Context& context, const Object& pad, std::vector<Object>& removed)
{
    // A notebook without a key owns nothing: matching "no value" would take other rows with it.
    if (pad.hasValue(pad::PadID)) {
        const QString padId = pad.text(pad::PadID);
        const struct {
            const char* entity;
            const char* predicate;
        } dependents[] = {
            {entity::Page, "(pagePadID == %@)"},
            {entity::Bookmark, "(bookmarkPadID == %@)"},
            {entity::Tasks, "(taskPadID == %@)"},
            {entity::RecordingSpots, "(recordingPadID == %@)"},
            {entity::Image, "(imagePadID == %@)"},
        };
        for (const auto& d : dependents)
            for (const Object& row : context.fetch(d.entity, Predicate(d.predicate, {padId}))) {
                context.remove(row);
                removed.push_back(row);
            }
    }
    context.remove(pad);
    removed.push_back(pad);
}

void removeRecordingsFolder(const QString& padId)
{
    const auto folder = notebookFolder(padId);
    if (!folder) {
        kit::log(QStringLiteral("Error;%1").arg(QStringLiteral("no folder name can be made from \"%1\"").arg(padId)));
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(*folder, ec))) {
        kit::log(QStringLiteral("Error;%1").arg(QStringLiteral("no folder %1").arg(QString::fromStdString(folder->string()))));
        return;
    }
    std::filesystem::remove_all(*folder, ec);
    if (ec)
        kit::log(QStringLiteral("Error;%1").arg(QString::fromStdString(ec.message())));
}

// Saves the deletion; when that fails, takes every removal back, so the rows are in the context
// as they are in the file.
Status saved(Context& context, const std::vector<Object>& removed, const char* what)
{
    const Status s = context.save();
    if (!s) {
        kit::log(QStringLiteral("store: deleting %1 failed: %2").arg(QLatin1String(what), kit::store::describe(s)));
        for (const Object& row : removed)
            context.cancelRemoval(row);
    }
    return s;
}

} // namespace

Status deletePad(Context& context, const Object& pad)
{
    if (!pad || pad.isDeleted())
        return {};
    const bool hasKey = pad.hasValue(pad::PadID);
    const QString padId = pad.text(pad::PadID);
    std::vector<Object> removed;
    removeNotebookRows(context, pad, removed);
    const Status s = saved(context, removed, "a notebook");
    // The folder goes only once the rows are gone from the file, so a failed save never leaves a
    // notebook without its recordings.
    if (s && hasKey)
        removeRecordingsFolder(padId);
    return s;
}

Status deleteFolder(Context& context, const Object& folder)
{
    if (!folder || folder.isDeleted())
        return {};
    std::vector<Object> removed;
    if (folder.hasValue(folder::folderID)) {
        const auto pads = context.fetch(entity::Pad, Predicate("(padFolderID == %@)", {folder.text(folder::folderID)}));
        for (const Object& pad : pads)
            removeNotebookRows(context, pad, removed);
    }
    context.remove(folder);
    removed.push_back(folder);
    return saved(context, removed, "a folder");
}

} // namespace shell::store
