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
    if (!state_.turnInProgress) {
        host_.setTurnArrowsEnabled(false);
        state_.turnInProgress = true;
        if (state_.step) {
            state_.previousPage = state_.currentPage;
            state_.currentPage -= 1;
        }
        loadPage(TurnDirection::Back, true);
    }
    scheduleTurnEnd(false);
}

void PageTurner::rightTurn()
{
    // The turn after a deletion still runs: the page shown is gone.
    if (state_.imagePlacing && !state_.deleteTurn)
        return;
    if (!state_.turnInProgress) {
        state_.turnInProgress = true;
        host_.setTurnArrowsEnabled(false);
        if (state_.step && !state_.deleteTurn) {
            state_.previousPage = state_.currentPage;
            state_.currentPage += 1;
        }
        // After a deletion the page now at this number is shown; the deleted page is not saved.
        loadPage(TurnDirection::Forward, !state_.deleteTurn);
    }
    scheduleTurnEnd(true);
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
    state_.previousPage = state_.currentPage;
    if (target < state_.currentPage) {
        state_.currentPage = target;
        leftTurn();
    } else if (target > state_.currentPage) {
        state_.currentPage = target;
        rightTurn();
    } else {
        host_.saveBoth();
    }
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

void PageTurner::loadPage(TurnDirection direction, bool saveLeavingPage)
{
    const int n = state_.currentPage;
    host_.capturePageForTransition();

    host_.forgetLastHTML();
    state_.textEditingActive = false;
    host_.checkState();
    host_.stopTextLoading();

    const bool exists = host_.fetchPage(n);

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

    if (!exists) {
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
