#pragma once
// Deleting a notebook or a folder with everything that names it. Each deletion is written in one
// transaction (the context's save), so a crash or a failed write never leaves pages, bookmarks,
// tasks, recording spots or placed images of a notebook that is gone. Other unsaved changes of the
// context are written with it.

#include "kit/store/store.h"

namespace shell::store {

// Deletes every Page, Bookmark, Tasks, RecordingSpots and Image row of the notebook pad (matched
// by its `PadID`) and the Pad row, saves, then removes the notebook's folder of recordings in
// Documents. A failure to remove the folder (none there, for one) is logged as "Error;..." and
// does not undo the deletion. Returns the save's status; when it fails nothing is removed from the
// file or the disk, the failure is logged, and the rows stay in the context as they were.
kit::store::Status deletePad(kit::store::Context& context, const kit::store::Object& pad);

// Deletes every notebook of folder (Pad rows whose `padFolderID` is its `folderID`) as deletePad()
// does, but keeps their folders of recordings, then the Folder row; one transaction for all.
kit::store::Status deleteFolder(kit::store::Context& context, const kit::store::Object& folder);

} // namespace shell::store
