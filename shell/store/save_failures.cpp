/*
 * Logs every failed save and passes it to an installed teller. With Repeat::UntilSaved, each kind
 * is told only once until a save of that kind goes through. The teller and the set of told kinds
 * are function-local statics shared by all callers.
 */
#include "shell/store/save_failures.h"

#include "kit/foundation/log.h"

#include <set>

namespace shell::store {

namespace {

SaveFailureTeller& teller()
{
    // It starts empty, so failures before setSaveFailureTeller() are only logged.
    static SaveFailureTeller installed;
    return installed;
}

// The kinds whose failure was told and has not been followed by a save that went through.
std::set<Unsaved>& toldUntilSaved()
{
    static std::set<Unsaved> told;
    return told;
}

} // namespace

QString unsavedKey(Unsaved what)
{
    switch (what) {
    case Unsaved::NewNotebook: return QStringLiteral("SaveFailedNewNotebook");
    case Unsaved::NewFolder: return QStringLiteral("SaveFailedNewFolder");
    case Unsaved::NotebookChange: return QStringLiteral("SaveFailedNotebookChange");
    case Unsaved::FolderChange: return QStringLiteral("SaveFailedFolderChange");
    case Unsaved::NotebookMove: return QStringLiteral("SaveFailedNotebookMove");
    case Unsaved::Deletion: return QStringLiteral("SaveFailedDeletion");
    case Unsaved::NewPage: return QStringLiteral("SaveFailedNewPage");
    case Unsaved::PageDeletion: return QStringLiteral("SaveFailedPageDeletion");
    case Unsaved::Page: return QStringLiteral("SaveFailedPage");
    case Unsaved::Task: return QStringLiteral("SaveFailedTask");
    case Unsaved::TaskChange: return QStringLiteral("SaveFailedTaskChange");
    case Unsaved::TaskDeletion: return QStringLiteral("SaveFailedTaskDeletion");
    case Unsaved::Bookmark: return QStringLiteral("SaveFailedBookmark");
    case Unsaved::BookmarkDeletion: return QStringLiteral("SaveFailedBookmarkDeletion");
    case Unsaved::Photo: return QStringLiteral("SaveFailedPhoto");
    case Unsaved::PhotoChange: return QStringLiteral("SaveFailedPhotoChange");
    case Unsaved::RecordingSpots: return QStringLiteral("SaveFailedRecordingSpots");
    }
    // Reached only for a value outside the listed cases; it falls back to the page key.
    return QStringLiteral("SaveFailedPage");
}

QString saveFailureCauseKey(const kit::store::Status& status)
{
    using Code = kit::store::Status::Code;
    switch (status.code) {
    case Code::Full: return QStringLiteral("SaveFailedCauseFull");
    case Code::ReadOnly: return QStringLiteral("SaveFailedCauseReadOnly");
    case Code::Io: return QStringLiteral("SaveFailedCauseIo");
    case Code::Busy: return QStringLiteral("SaveFailedCauseBusy");
    case Code::Corrupt: return QStringLiteral("SaveFailedCauseCorrupt");
    case Code::NotOpen: return QStringLiteral("SaveFailedCauseNotOpen");
    // Any code not listed, including ones added to Status later, maps to the general cause.
    default: return QStringLiteral("SaveFailedCauseOther");
    }
}

void setSaveFailureTeller(SaveFailureTeller installed)
{
    teller() = std::move(installed);
    // A newly installed teller hears each kind again, even one already told to the old teller.
    toldUntilSaved().clear();
}

void reportSave(Unsaved what, const kit::store::Status& status, Repeat repeat)
{
    if (status) {
        // A success re-arms telling for that kind only.
        toldUntilSaved().erase(what);
        return;
    }
    // The log line is written for every failure, including ones the teller is not told about.
    kit::log(QStringLiteral("Not stored (%1): %2").arg(unsavedKey(what), kit::store::describe(status)));
    // insert().second is false when the kind was already told. For example, two failed page saves:
    // the first is told and the second only logged, and after a page save goes through, the next
    // failure is told again. Other repeat values tell every failure without touching the set.
    if (repeat == Repeat::UntilSaved && !toldUntilSaved().insert(what).second)
        return;
    // An empty teller is skipped.
    if (teller())
        teller()(what, status);
}

void resetSaveFailures()
{
    // Only the told kinds are forgotten; the installed teller stays.
    toldUntilSaved().clear();
}

} // namespace shell::store
