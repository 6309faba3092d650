#pragma once
// One of the one-time passes that bring a store written by an older version of the application up
// to the form the rest of the application expects:
//
//   ink thumbnails   every page with an ink image gets its 64 x 80 thumbnail (the one the page
//                    save writes); a page without ink keeps whatever thumbnail it has;
//   line breaks      page text gets "<br>" for every line feed and five "&nbsp;" for every run of
//                    five spaces (found left to right, so six spaces keep their last one);
//   default titles   a notebook whose title is missing or "" is titled "Title".
//
// The work goes in steps, so that the main loop runs (the window repaints, the overlay spins)
// between them. Each step is saved before the next one begins: when the process ends half-way, the
// rows done so far are in the file. Every change depends only on the row itself, so redoing a row
// (after a restore, say) gives the same result.
//
// A value far larger than any the application writes (a damaged or hostile store) is left alone
// and logged: changing it would hold the window, and the quit, for seconds. Such values are
// measured in the file and never read. A step also ends early once the values it has read add
// up to a few megabytes, so that no step is long.
//
// Main thread only; the store must outlive the pass.

#include "shell/library/load_schedule.h"

#include "kit/store/object.h"

#include <QString>

#include <cstdint>

#include <vector>

namespace kit {
class UserDefaults;
}
namespace kit::store {
class Store;
}

namespace maintenance {

// What the title pass writes.
inline constexpr char kDefaultTitle[] = "Title";

// Page text with HTML line breaks and non-breaking spaces in place of the plain ones.
QString htmlLineBreaks(const QString& text);

// The sane sizes. Typed text of one page is a few kilobytes and a page's ink picture a few
// megabytes at most.
struct PassLimits {
    std::int64_t maxTextCharacters = 4 << 20;
    std::int64_t maxImageBytes = 16 << 20; // a whole-page RGBA picture at twice the size, unpacked
    std::int64_t bytesPerStep = 8 << 20;
};

class MaintenancePassWork {
public:
    // Sets the pass's flag to 1 and writes the settings file, so that a pass cut short by the end
    // of the process is not started again; then lists the rows to visit: every page in store order
    // (thumbnails, line breaks) or every notebook by title (default titles).
    MaintenancePassWork(library::MaintenancePass pass, kit::store::Store& store, kit::UserDefaults& defaults,
                        PassLimits limits = {});

    library::MaintenancePass pass() const { return pass_; }

    // Visits up to `rows` more rows (at least one; fewer when the values read reach bytesPerStep),
    // changes those that need it and saves the store.
    // Answers true once every row has been visited, or when the store is no longer open (nothing
    // more is done then). A row deleted since the list was made is skipped.
    bool step(int rows);
    bool isDone() const { return next_ >= rows_.size(); }

    // How many rows the pass has changed so far, and how many it left alone for their size.
    int changedRows() const { return changed_; }
    int skippedRows() const { return skipped_; }

private:
    struct Due {
        kit::store::ObjectId id;
        std::int64_t size = 0; // of the value the pass reads; -1 when it is only known once read
    };
    // Brings one row to the expected form; true when it changed.
    bool visit(kit::store::Object& row) const;
    bool isOutsized(const Due& row, std::int64_t size) const;

    library::MaintenancePass pass_;
    kit::store::Store& store_;
    PassLimits limits_;
    std::vector<Due> rows_;
    size_t next_ = 0;
    int changed_ = 0;
    int skipped_ = 0;
};

} // namespace maintenance
