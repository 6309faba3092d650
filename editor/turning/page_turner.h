#pragma once
// Page turning: one page back (`leftTurn`), one forward (`rightTurn`, creating the page when the
// notebook has none with that number) or straight to a chosen page (`bookmarkTurnPage`, from the
// bookmarks and the thumbnail strip). A turn saves the page being left, fetches or creates the next
// one and loads its paper, imported picture, typed text, placed images and ink into the editor.
// A page whose row cannot be read (a damaged store) is never made anew: the turn to it does not
// happen, the page shown stays as it is, and the user is told which page cannot be read. (After a
// deletion, when the page now at its number cannot be read, the nearest one that can is shown.)
//
// Guards keep turns from overlapping: a turn request while a turn is under way is refused, and the
// turn ends 0.8 s after the last request (each request pushes the end back). A jump holds further
// jumps off for 1.5 s, and a jump that arrives then or while a turn is under way waits until they
// are over, so the page number and the page shown never disagree. While a photo is being placed
// no turn or jump is taken (the photo belongs to the page shown), except the turn that shows the
// page after a deletion.
//
// PageTurner owns the sequence and the timing; everything it does to the screen, the store and the
// other editor parts goes through TurningHost, which the page editor implements. All delays run on
// the kit clock and are cancelled with the PageTurner.

#include "editor/persistence/editor_state.h"
#include "editor/turning/page_lookup.h"
#include "kit/foundation/clock.h"

#include <QString>

#include <functional>

namespace editor {

enum class TurnDirection {
    Back,    // to a lower page: the page goes down
    Forward, // to a higher page: the page goes up
};

class TurningHost {
public:
    virtual ~TurningHost() = default;

    // ---- saving the page being left, creating pages ----
    virtual void saveBoth() = 0;
    virtual void saveBothMainThread() = 0;
    // Creates page n of the open notebook with the notebook's paper and stores it at once; the
    // created page becomes the fetched page.
    virtual void makeAndSaveNewPage(int n) = 0;

    // ---- the page to show ----
    // Fetches page n of the open notebook ("(pagePadID == %@) AND (pageNO == %i)") as the fetched
    // page. The page shown does not change yet; nothing changes when the read fails.
    virtual PageLookup fetchPage(int n) = 0;
    // Tells the user that page n cannot be read.
    virtual void tellPageNotReadable(int n) = 0;
    // How many page rows the open notebook has; -1 when they cannot be counted.
    virtual int pageRowCount() = 0;
    // Shows the fetched page: `page` := it, `currentPageBackground` := its stored paper name; its
    // stored ink starts decoding off the main thread and becomes `drawImageNew` when it is drawn
    // in (drawStoredInk).
    virtual void adoptFetchedPage() = 0;
    // Sets the open notebook's `lastPage` to n, written in the background with the page left.
    virtual void setNotebookLastPage(int n) = 0;
    // `currentPadPage` := n.
    virtual void setCurrentPadPage(int n) = 0;

    // ---- layers ----
    // `lastHTML` := nothing.
    virtual void forgetLastHTML() = 0;
    virtual void checkState() = 0;
    virtual void stopTextLoading() = 0;
    // Loads the page's text into the text layer (its "\n" shown as "<br />"), or "" when it has none.
    virtual void loadPageText() = 0;
    // After a turn with the text tool: the new page's text takes the keys, so typing goes on there.
    virtual void keysToPageText() {}
    virtual void updateImages() = 0;
    // The shared `currentPageBackground` (the stored paper name of the page shown).
    virtual QString currentPageBackground() const = 0;
    // Shows pictureName in the paper layer; an empty name leaves the layer empty.
    virtual void showPaperPicture(const QString& pictureName) = 0;
    // Returns the action that shows the adopted page's imported PDF picture, with the picture taken
    // now (the action runs later, when another page may be shown).
    virtual std::function<void()> pdfPictureShower() = 0;
    // Canvas: erase without an undo snapshot; draw the adopted page's ink in (as `drawImageNew`)
    // as soon as it is decoded, never waiting for it (until then the canvas is not ready for
    // drawing and holds the strokes begun, drawn over the ink once it is in); drop the undo
    // snapshots.
    virtual void eraseCanvas() = 0;
    virtual void drawStoredInk() = 0;
    virtual void clearUndo() = 0;
    // Keeps the look of the page shown for the transition that follows; then plays a clear page
    // transition of `seconds` from the kept look to the page, in direction.
    virtual void capturePageForTransition() = 0;
    virtual void animatePageTransition(TurnDirection direction, double seconds) = 0;

    // ---- controls ----
    virtual void setTurnArrowsEnabled(bool enabled) = 0;
    virtual void setLeftArrowAlpha(double alpha) = 0;
    // `pageLabel` := the string-table text "Page", a blank and n.
    virtual void setPageLabel(int n) = 0;
    // Status-bar orientation portrait or upside down.
    virtual bool isPortrait() const = 0;
    // Empties the thumbnail strip (a page was created: the strip is rebuilt by makePageThumbs).
    virtual void clearThumbnailStrip() = 0;
    virtual void makePageThumbs() = 0;
    virtual void dismissPopoverIfShown() = 0;

    // ---- tools ----
    // The editor's `padState` (1 text, 2 pen, 3 eraser).
    virtual int padState() const = 0;
    // The shared `currentState`.
    virtual int currentState() const = 0;
    virtual void setStateText() = 0;
    virtual void setStateDraw() = 0;
    virtual void setStateEraseNoPopup() = 0;

    // The shared `bookmarkTurnPage` (the page a jump goes to) as an integer.
    virtual int bookmarkTurnTarget() const = 0;
};

class PageTurner {
public:
    static constexpr double kTurnGuardSeconds = 0.8;  // `resetPageTurning`, `resetDeletePage`
    static constexpr double kJumpHoldSeconds = 1.5;   // `bookmarkTurnEnable`
    static constexpr double kThumbsDelaySeconds = 0.5; // `makePageThumbs`
    static constexpr double kTransitionSeconds = 0.6;

    // state is the process's editor state (editorState()); the turner reads and writes its page
    // numbers and its saving, turning and typing flags.
    PageTurner(TurningHost& host, EditorState& state);

    // One page back; nothing at all on page 1 (unless a jump is pending, which loads its target).
    void leftTurn();
    // One page forward, creating the page when missing; there is no last page.
    void rightTurn();
    // The two-finger swipes turn pages only with the text tool.
    void leftTurnSwipe();
    void rightTurnSwipe();
    // Jump to the shared `bookmarkTurnPage`. Asked for while a turn is under way or an earlier jump
    // holds jumps off, it waits and jumps (to the page chosen last) once they are over. Ignored for
    // a target below 1; a target equal to the page shown saves it and stays.
    void bookmarkTurnPage();

    // Delayed ends of a turn and a jump (public for the controller's wiring and tests).
    void resetPageTurning();
    void resetDeletePage();
    void bookmarkTurnEnable();
    // Shows the paper named by `currentPageBackground`, when it is one of the known papers.
    void setPageBG();

    // Drops every delayed call still pending (the editor is leaving). The flags they would have
    // put back are the editor's to put at rest.
    void cancelPending();

private:
    // A turn to page n, unless a turn is under way; then the turn's delayed ends.
    void turn(TurnDirection direction, int n, bool saveLeavingPage);
    // Shows page n (the middle of both turns) and makes it the current page, the page left the
    // previous one; when page n cannot be read, tells the user and changes nothing.
    void goToPage(int n, TurnDirection direction, bool saveLeavingPage);
    // Loads the fetched page n into the editor, making it when the notebook has none (lookup).
    void loadPage(int n, PageLookup lookup, TurnDirection direction, bool saveLeavingPage);
    void scheduleTurnEnd(bool rightTurn);
    // Goes to the shared `bookmarkTurnPage` now.
    void jump();
    // The jump asked for during a turn or a jump's hold, once neither holds it off any more.
    void takeWaitingJump();

    TurningHost& host_;
    EditorState& state_;
    kit::Timers timers_;
    kit::TimerId resetTurn_ = 0;
    bool jumpWaiting_ = false;
};

} // namespace editor
