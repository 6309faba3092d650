#pragma once
// What the user is told about the notebook store: a save of their work that failed (the teller
// that shell::store::reportSave() reaches), and a store that cannot be used at all. Each names the
// file and the cause in words from the string table, chosen by the status's code; the engine's own
// words stay in the log, so that an alert is a few sentences and always fits the screen: a long
// path is shown shortened in the middle.

#include "kit/store/status.h"
#include "shell/store/save_failures.h"

#include <QString>

#include <filesystem>

class CustomAlertView;

namespace store_alerts {

// A path as an alert shows it: whole when short, else its beginning and its end (the file's name
// whole) with "…" between, so that a path of hundreds of characters cannot push the cause and the
// advice out of the alert.
QString shownPath(const std::filesystem::path& path);

// The sentence that names the cause of a failed save ("The disk is full..."), with the store file.
QString saveFailureCause(const kit::store::Status& status, const std::filesystem::path& storeFile);

// A failed save of what: an error alert with one "OK". While one is up, the next failure is only
// logged, so that failures in a row never stack alerts. Returns the alert shown, or null.
CustomAlertView* showSaveFailure(shell::store::Unsaved what, const kit::store::Status& status,
                                 const std::filesystem::path& storeFile);

// Why the store at file cannot be used, what that leaves unchanged and what to do, in a few
// sentences ("StoreUnusable..." keys by the status's code), naming the files that block it when
// they are others than the store file itself.
QString storeRefusalMessage(const kit::store::Status& status, const std::filesystem::path& file);

} // namespace store_alerts
