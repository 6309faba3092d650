#pragma once
// The one way a save of the user's work that failed reaches the user. Every path that saves on the
// user's behalf (notebooks and folders, pages, tasks, bookmarks, photos, recordings' places) reports its failure here, with
// what was not stored; the failure is logged, and the teller the application installed at launch
// shows it, naming the cause from the status's code (the disk is full, the store or its folder may
// not be written...). Until a teller is installed (tests of one part, a store that never opened)
// a failure is only logged.
//
// A failure of a save the user asked for just now is told every time. A failure of a save that
// runs again by itself (the open page, every minute and at each turn) is told once, and again only
// after a save of the same kind has gone through: the user learns of it at once and is not asked
// to dismiss the same alert at every turn.
//
// Main thread only.

#include "kit/store/status.h"

#include <QString>

#include <functional>

namespace shell::store {

// What was not stored: each names the string-table key of its sentence ("SaveFailed..." keys).
enum class Unsaved {
    NewNotebook,
    NewFolder,
    NotebookChange, // title or cover
    FolderChange,
    NotebookMove,
    Deletion,       // a notebook or folder with everything in it
    NewPage,
    PageDeletion,
    Page,           // the open page's ink and text
    Task,
    TaskChange,
    TaskDeletion,
    Bookmark,
    BookmarkDeletion,
    Photo,          // a photo just placed on a page
    PhotoChange,    // a placed photo moved or removed
    RecordingSpots, // where a recording is tied to the text
};

enum class Repeat { EveryTime, UntilSaved };

// The string-table key of the sentence that says what was not stored, and of the one that names
// the cause of status (its code): "SaveFailedCauseFull" and so on.
QString unsavedKey(Unsaved what);
QString saveFailureCauseKey(const kit::store::Status& status);

// Shows the failure to the user.
using SaveFailureTeller = std::function<void(Unsaved what, const kit::store::Status& status)>;
// Installs the teller (an empty one: failures are only logged).
void setSaveFailureTeller(SaveFailureTeller teller);

// A save of what failed with status: logged and told (see Repeat). A status that is Ok is a
// success: it lets the next failure of that kind be told again.
void reportSave(Unsaved what, const kit::store::Status& status, Repeat repeat = Repeat::EveryTime);

// Forgets which failures were told (tests).
void resetSaveFailures();

} // namespace shell::store
