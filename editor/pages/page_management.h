#pragma once
// What the page editor does to the pages of the open notebook as a whole: clearing the typed text,
// the ink or both on the page shown, deleting it, inserting an empty page after it, and the strip
// of page thumbnails that slides out from under the page and jumps to any page.
//
// Deleting and inserting renumber every row that names a page by its number in one store save
// (page_renumbering.h), then turn through the page turner: after a deletion the turn stays on the
// number and shows the page that now carries it (or an empty one when the last page went); after
// an insertion it steps onto the free number, which creates the new page. Both empty the strip, and
// the turn's thumbnail pass builds it again. A jump from the strip takes the bookmark jump.
//
// The strip sits behind the page at the editor's left edge. Dragging the Pages button slides the
// page right by up to 140 points; letting go opens the strip fully, or closes it after a drag
// back or a tap. Every layout pass puts it away again.
//
// PageManagement reaches the editor through PagesHost and moves controls through the editor's
// LayoutSurface; saves go through PagePersistence and the process-wide flags are EditorState's.
// Delayed calls run on the kit clock and die with this object. Main thread only.

#include "editor/layout/editor_layout.h"
#include "editor/pages/pages_host.h"
#include "editor/pages/strip_drag.h"
#include "editor/pages/thumbnail_strip.h"
#include "editor/persistence/editor_state.h"
#include "editor/persistence/open_page.h"
#include "editor/persistence/page_persistence.h"

#include "kit/foundation/clock.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>


namespace kit::store {
class Store;
}
namespace kit::ui {
class ActivityOverlay;
}

namespace editor {

class PageManagement : public QObject {
    Q_OBJECT
public:
    static constexpr double kDeleteTurnDelaySeconds = 0.3;
    static constexpr double kResetDeleteSeconds = 1.0;
    static constexpr double kStripFadeSeconds = 0.2;
    static constexpr double kDoneGuardSeconds = 0.1;

    // Nothing is owned; every argument must outlive this object.
    PageManagement(PagesHost& host, LayoutSurface& surface, PagePersistence& persistence, EditorState& state,
                   kit::store::Store& store, OpenPage& open, StripDragState& drag = StripDragState::shared());
    ~PageManagement() override;

    // The editor's view (finger positions, the activity overlay) and the strip `pagesScrollView`,
    // once they exist: the editor fills the strip before it builds the page.
    void attachStrip(QWidget* editorView, kit::ui::ScrollView* strip);
    // The page container `padScroll`, which slides right to uncover the strip, and `pagesButton`,
    // whose presses, drags and releases drive the strip from then on.
    void attachPage(QWidget* page, QAbstractButton* pagesButton);

    // ---- clearing, deleting, inserting ---------------------------------------------------------
    // The clear popover, or closes the editor's popover when one is shown.
    void clearPage();
    // Each clears the page shown (placed images, recordings and the paper stay) and saves it.
    void clearText();
    void clearDrawing();
    void clearBoth();
    // Deletes the page shown and closes up the numbers above it; the page now at its number is
    // shown 0.3 s later. Refused (see acceptsPageChange) while a turn is under way, while the turn
    // of an earlier deletion is pending and while a photo is being placed, so the page deleted is
    // always the page the user sees.
    void deletePage();
    // The strip's insert button: an activity overlay, then insertPage2 from the main loop.
    // Refused as a deletion is, and also for 1.5 s after a jump (see acceptsInsert).
    void insertPage();
    // Makes room after the page shown and turns onto the new empty page.
    void insertPage2();
    // Whether a deletion, an insertion or a jump from the strip may act now: no turn under way, no
    // deletion's turn pending, no photo being placed.
    bool acceptsPageChange() const;
    // Whether an insertion may act now: as acceptsPageChange, and not while a jump holds turns
    // from stepping (the turn onto the new page would not reach it).
    bool acceptsInsert() const;

    // ---- the strip -----------------------------------------------------------------------------
    // Builds the strip when it is empty, otherwise shows the last turn in it.
    void makePageThumbs();
    void clearThumbnailStrip();
    // A thumbnail was chosen: jump to page n and put the strip away. Nothing while a turn or a
    // jump is under way or a photo is being placed.
    void pagesGoToPage(int n);
    // The Pages button: a press or drag at fingerX (the editor's view), and the release.
    void moveNotebook(double fingerX);
    void finishMovingNotebook();
    void resetDoneMovingNotebook();
    bool isStripOpen() const;
    // The layout pass put the strip away: behind the page, with its flags cleared.
    void resetStripFlags(bool alsoDragStarted);

    // Drops every delayed call still pending (the editor is leaving): a deletion's turn, the
    // insertion, the strip's done guard (which the layout pass clears anyway).
    void cancelPending();

    ThumbnailStrip& thumbnails() { return thumbnails_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismissPopoverIfShown();
    void showPageMoves(double pageX, double duration, std::optional<double> stripAlpha,
                       std::optional<double> buttonAlpha);
    void buildStrip();
    void refreshStrip();

    PagesHost& host_;
    LayoutSurface& surface_;
    PagePersistence& persistence_;
    EditorState& state_;
    kit::store::Store& store_;
    OpenPage& open_;
    StripDrag drag_;
    QPointer<QWidget> editorView_;
    QPointer<kit::ui::ScrollView> strip_;
    QPointer<QWidget> page_;
    QPointer<QAbstractButton> pagesButton_;
    ThumbnailStrip thumbnails_{nullptr};
    QPointer<kit::ui::ActivityOverlay> overlay_;
    kit::Timers timers_;
};

} // namespace editor
