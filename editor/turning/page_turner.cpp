#include "editor/turning/page_turner.h"

#include "editor/paper/paper_kinds.h"

namespace editor {

namespace {

// When each layer of the new page is refreshed after the turn starts, in seconds. The forward
// turn refreshes sooner: its page is lifted away and the new one is seen at once.
struct LayerRefresh {
    double paper;
    double erase;
    double ink;
    double pdfPicture;
};
constexpr LayerRefresh kBackRefresh{0.1, 0.05, 0.1, 0.1};
constexpr LayerRefresh kForwardRefresh{0.01, 0.01, 0.06, 0.06};

} // namespace

PageTurner::PageTurner(TurningHost& host, EditorState& state) : host_(host), state_(state) {}

void PageTurner::leftTurn()
{
    if (state_.imagePlacing)
        return;
    if (state_.currentPage <= 1 && state_.step)
        return;
    turn(TurnDirection::Back, state_.step ? state_.currentPage - 1 : state_.currentPage, true);
}

void PageTurner::rightTurn()
{
    // The turn after a deletion still runs: the page shown is gone.
    if (state_.imagePlacing && !state_.deleteTurn)
        return;
    // After a deletion the page now at this number is shown; the deleted page is not saved.
    const bool steps = state_.step && !state_.deleteTurn;
    turn(TurnDirection::Forward, steps ? state_.currentPage + 1 : state_.currentPage, !state_.deleteTurn);
}

void PageTurner::turn(TurnDirection direction, int n, bool saveLeavingPage)
{
    if (!state_.turnInProgress) {
        state_.turnInProgress = true;
        host_.setTurnArrowsEnabled(false);
        goToPage(n, direction, saveLeavingPage);
    }
    scheduleTurnEnd(direction == TurnDirection::Forward);
}

void PageTurner::leftTurnSwipe()
{
    if (host_.padState() == 1)
        leftTurn();
}

void PageTurner::rightTurnSwipe()
{
    if (host_.padState() == 1)
        rightTurn();
}

void PageTurner::bookmarkTurnPage()
{
    if (state_.imagePlacing) {
        jumpWaiting_ = false;
        return;
    }
    host_.dismissPopoverIfShown();
    // A jump during a turn would change the page number without loading that page, and an earlier
    // jump holds further ones off: the page chosen is gone to once they are over.
    jumpWaiting_ = !state_.step || state_.turnInProgress;
    if (!jumpWaiting_)
        jump();
}

void PageTurner::jump()
{
    const int target = host_.bookmarkTurnTarget();
    if (target < 1)
        return;

    state_.step = false;
    timers_.after(kJumpHoldSeconds, [this] { bookmarkTurnEnable(); });
    if (target == state_.currentPage) {
        state_.previousPage = state_.currentPage;
        host_.saveBoth();
        return;
    }
    const bool back = target < state_.currentPage;
    turn(back ? TurnDirection::Back : TurnDirection::Forward, target, back || !state_.deleteTurn);
}

void PageTurner::resetPageTurning()
{
    state_.turnInProgress = false;
    host_.setTurnArrowsEnabled(true);
    takeWaitingJump();
}

void PageTurner::resetDeletePage()
{
    state_.deleteTurn = false;
}

void PageTurner::bookmarkTurnEnable()
{
    state_.step = true;
    takeWaitingJump();
}

void PageTurner::takeWaitingJump()
{
    if (!jumpWaiting_ || !state_.step || state_.turnInProgress)
        return;
    jumpWaiting_ = false;
    // Its popover closed when it was chosen; whatever the user opened since stays.
    if (!state_.imagePlacing)
        jump();
}

void PageTurner::cancelPending()
{
    timers_.cancelAll();
    resetTurn_ = 0;
    jumpWaiting_ = false;
}

void PageTurner::setPageBG()
{
    host_.showPaperPicture(paperPicture(host_.currentPageBackground()));
}

void PageTurner::goToPage(int n, TurnDirection direction, bool saveLeavingPage)
{
    PageLookup lookup = host_.fetchPage(n);
    if (lookup == PageLookup::Unreadable) {
        host_.tellPageNotReadable(n);
        // The page shown stays, unless it was just deleted: then the nearest page that can be read
        // takes its place, so that nothing is typed where it is never stored.
        if (!state_.deleteTurn)
            return;
        const auto instead = nearestPageToShow(n, host_.pageRowCount(), [this](int k) { return host_.fetchPage(k); });
        if (!instead)
            return;
        n = instead->number;
        lookup = host_.fetchPage(n);
        if (lookup == PageLookup::Unreadable)
            return;
    }
    if (n != state_.currentPage) {
        state_.previousPage = state_.currentPage;
        state_.currentPage = n;
    }
    loadPage(n, lookup, direction, saveLeavingPage);
}

void PageTurner::loadPage(int n, PageLookup lookup, TurnDirection direction, bool saveLeavingPage)
{
    host_.capturePageForTransition();

    host_.forgetLastHTML();
    state_.textEditingActive = false;
    host_.checkState();
    host_.stopTextLoading();

    // The page being left is still `page`, with the canvas and the text layer showing it.
    if (saveLeavingPage) {
        if (state_.newPage) {
            host_.saveBothMainThread();
            state_.newPage = false;
        } else {
            host_.saveBoth();
        }
    }

    switch (host_.currentState()) {
    case 2: host_.setStateDraw(); break;
    case 3: host_.setStateEraseNoPopup(); break;
    default: host_.setStateText(); break;
    }

    host_.setCurrentPadPage(n);
    host_.setPageLabel(n);
    host_.setLeftArrowAlpha(n < 2 ? 0.0 : host_.isPortrait() ? 0.7 : 1.0);

    if (lookup == PageLookup::Absent) {
        host_.makeAndSaveNewPage(n);
        host_.clearThumbnailStrip();
    }
    host_.adoptFetchedPage();
    host_.setNotebookLastPage(n);
    host_.loadPageText();
    if (host_.padState() == 1)
        host_.keysToPageText();
    host_.animatePageTransition(direction, kTransitionSeconds);
    host_.updateImages();

    const LayerRefresh& when = direction == TurnDirection::Back ? kBackRefresh : kForwardRefresh;
    auto showPdf = host_.pdfPictureShower();
    timers_.after(when.paper, [this] { setPageBG(); });
    timers_.after(when.erase, [this] { host_.eraseCanvas(); });
    timers_.after(when.ink, [this] { host_.drawStoredInk(); });
    timers_.after(when.pdfPicture, std::move(showPdf));

    host_.clearUndo();
}

void PageTurner::scheduleTurnEnd(bool rightTurn)
{
    // The guard lasts from the last request: a pending end is pushed back, never left to cut a
    // later turn short.
    timers_.cancel(resetTurn_);
    resetTurn_ = timers_.after(kTurnGuardSeconds, [this] { resetPageTurning(); });
    if (rightTurn)
        timers_.after(kTurnGuardSeconds, [this] { resetDeletePage(); });
    timers_.after(kThumbsDelaySeconds, [this] { host_.makePageThumbs(); });
}

} // namespace editor
