#pragma once
// How the page editor writes the page it shows into the store: its ink (with a 64 x 80 thumbnail)
// and its page HTML, the creation of a missing page with its paper, the paper the user applies,
// and the notebook's synced flag.
//
// When the ink is written. The process-wide clean flag (EditorState) says whether the ink on the
// canvas has been written since the last stroke: a page whose ink did not change is not read back
// nor encoded again, also when it is turned off. The text-changed flag says whether text was typed
// since the page's text was last written, so the autosave also writes typed text alone.
//
// Background saves. saveBoth, saveImage, saveText and the paper saves take everything they write
// (the page row's identity, the canvas snapshot, the page HTML) on the main thread when they are
// asked, set those values at once on the page row in the main context (so anything that reads the
// page again, a turn back to it or an export, sees them), and hand the same values to the store's
// one writer thread, which encodes and writes them in request order into the row of that
// identity (Store::saveValuesInBackground). So a turn that shows the next page before the writer
// runs still writes the old page; an older snapshot never lands after a newer one; a row deleted
// meanwhile is simply not written; and once written, the values are no longer changes of the main
// context, so no later save of it encodes them again on the main thread, and the page's ink
// picture is not kept in memory. Nothing of the editor is read off the main thread, and the caller
// never waits.
//
// Kept within seconds. Each stroke and each change of the text starts the idle delay again; when
// the user has stopped drawing and typing for that long, the page is saved in the background as
// above. So a crash, a kill or a lost display loses at most those seconds of work, not a minute's
// (the 60-second autosave and the turns' saves go on as well).
//
// The synchronous save (saveBothMainThread, for leaving the editor and going to the background)
// writes the same way and then waits until the writer has written it and every save asked before
// it; then it saves the main context, which carries every other change made on the main thread.
//
// A failed write (a full disk, a store that may not be written) is told to the user at once
// (shell::store::reportSave, once until a page save goes through again) and leaves the page shown
// not clean, so the next save writes it again; what it held stays in the main context's row.
//
// A canvas that cannot be read back, or that does not show the open page's ink (the moment
// between a turn and the drawing in of the new page's ink; a page whose stored ink could not be
// read, until the user draws on it: see page_ink.h), leaves the stored ink and the clean flag as
// they are, so a later save tries again; a text layer that cannot be read leaves the stored text.
//
// Threading: main thread only.

#include "editor/persistence/editor_state.h"
#include "editor/persistence/open_page.h"
#include "editor/persistence/page_sources.h"

#include "kit/foundation/clock.h"
#include "kit/store/store.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace editor {

class PagePersistence {
public:
    // How long after the last stroke or text change the page is saved.
    static constexpr double kIdleSaveSeconds = 3.0;

    // Nothing is owned; every argument must outlive this object.
    PagePersistence(kit::store::Store& store, EditorState& state, OpenPage& open, PageCanvas& canvas,
                    PageTextSource& text, NotebookHandOver& handOver);

    // ---- Saving the page shown -----------------------------------------------------------------
    // Writes the page now and returns once it is in the store file: the ink when the page is not
    // clean, and the text. Nothing while the notebook title is empty.
    void saveBothMainThread();
    // The same in the background: the ink when the page is not clean, the text with it or when
    // text was typed since it was last written. Nothing while the notebook title is empty.
    void saveBoth();
    // The ink alone, in the background, when the page is not clean.
    void saveImage();
    // The text alone, in the background, when the page is not clean or text was typed. Leaves the
    // clean flag as it is, so ink drawn before is still written later.
    void saveText();

    // A stroke was drawn: the ink is no longer clean. Starts the idle delay again.
    void hasDrawn();
    // The text layer's content changed (typing, pasting, clearing). Starts the idle delay again.
    void hasTyped();

    // ---- Pages and notebook --------------------------------------------------------------------
    // Creates page `number` of the open notebook with its paper (see paper_rule.h), puts it first in
    // pageArray, saves the main context and waits; sets the new-page flag. Returns the page.
    kit::store::Object makeAndSaveNewPage(int number);
    // Loads the open notebook into padArray and pad and marks it not synced (saved at once). Does
    // nothing more when the notebook is not in the store.
    void updateSyncBool();
    // Writes `paper` as the page's paper in the background. A write that fails is told to the user
    // as every failed page save is; the paper stays on the page for the next save.
    void saveChanges(const QString& paper);
    // The same, and also loads the notebook and writes `paper` as its paper for new pages. The
    // other pages keep theirs.
    void saveChangesAll(const QString& paper);

private:
    struct Capture;
    // Reads the text layer into currentText; the HTML, or nullopt when it cannot be read.
    std::optional<QString> readText();
    // Takes the snapshot; null when the canvas cannot be read.
    Capture captureInk(Capture capture);
    // Sets the captured values on the main context's row and hands them to the writer; false when
    // there was nothing to write.
    bool write(const Capture& capture);
    // A background write of page finished with status.
    void saved(const kit::store::Status& status, const kit::store::ObjectId& page);
    bool inkDue() const { return !state_.clean; }
    // The page was changed just now: it is saved once the user has let it be for the idle delay.
    void restartIdleSave();
    bool hasTitle() const { return !handOver_.currentPadTitle().isEmpty(); }
    void fetchPad();
    void savePaper(const QString& paper, bool forNewPagesToo);

    kit::store::Store& store_;
    EditorState& state_;
    OpenPage& open_;
    PageCanvas& canvas_;
    PageTextSource& text_;
    NotebookHandOver& handOver_;
    // Dropped with this object: a write that finishes later leaves the editor's flags alone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    kit::Timers timers_;
    kit::TimerId idleSave_ = 0;
};

} // namespace editor
