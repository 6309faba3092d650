#include "editor/pages/page_management.h"

#include "editor/pages/clear_page_view_controller.h"
#include "editor/pages/page_renumbering.h"
#include "editor/pages/strip_geometry.h"

#include "kit/foundation/notification_center.h"
#include "kit/store/store.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/scroll_view.h"
#include "shell/store/model.h"
#include "shell/store/page_order.h"
#include "shell/store/save_failures.h"

#include <QAbstractButton>
#include <QMouseEvent>

namespace editor {

namespace model = shell::store;
using kit::store::Object;
using kit::store::Predicate;

namespace {
PageThumb thumbOf(const Object& row)
{
    return {int(row.integer(model::page::pageNO)), row.image(model::page::thumbdrawdata),
            row.text(model::page::background)};
}
} // namespace

PageManagement::PageManagement(PagesHost& host, LayoutSurface& surface, PagePersistence& persistence,
                               EditorState& state, kit::store::Store& store, OpenPage& open, StripDragState& drag)
    : host_(host), surface_(surface), persistence_(persistence), state_(state), store_(store), open_(open), drag_(drag)
{
}

PageManagement::~PageManagement()
{
    timers_.cancelAll();
    if (pagesButton_)
        pagesButton_->removeEventFilter(this);
}

void PageManagement::attachStrip(QWidget* editorView, kit::ui::ScrollView* strip)
{
    editorView_ = editorView;
    strip_ = strip;
    thumbnails_ = ThumbnailStrip(strip);
}

void PageManagement::attachPage(QWidget* page, QAbstractButton* pagesButton)
{
    if (pagesButton_)
        pagesButton_->removeEventFilter(this);
    page_ = page;
    pagesButton_ = pagesButton;
    if (pagesButton_)
        pagesButton_->installEventFilter(this);
}

void PageManagement::dismissPopoverIfShown()
{
    if (host_.isPopoverVisible())
        host_.dismissPopover();
}

// ---- clearing, deleting, inserting ---------------------------------------------------------------

void PageManagement::clearPage()
{
    host_.hideKeyboard();
    if (host_.isPopoverVisible()) {
        host_.dismissPopover();
        return;
    }
    ClearPageActions actions{[this] { clearText(); }, [this] { clearDrawing(); }, [this] { clearBoth(); },
                             [this] { deletePage(); }};
    const QSizeF gradient = editorView_ ? QSizeF(editorView_->size()) : QSizeF(768, 1004);
    host_.presentPagesPopover(std::make_unique<ClearPageViewController>(std::move(actions), gradient),
                              clearPopoverPlacement(host_.isLandscape(), state_.toolSide));
}

void PageManagement::clearText()
{
    state_.clean = false;
    dismissPopoverIfShown();
    host_.clearPageText();
    persistence_.saveText();
}

void PageManagement::clearDrawing()
{
    state_.clean = false;
    dismissPopoverIfShown();
    host_.eraseCanvasWithUndo();
    persistence_.saveImage();
}

void PageManagement::clearBoth()
{
    state_.clean = false;
    dismissPopoverIfShown();
    host_.clearPageText();
    host_.eraseCanvasWithUndo();
    persistence_.saveBoth();
}

bool PageManagement::acceptsPageChange() const
{
    // During a turn the number and the page shown disagree for a moment; after a deletion the page
    // at the number is one the user has not seen yet; a photo being placed belongs to this page.
    return !state_.turnInProgress && !state_.deleteTurn && !state_.imagePlacing;
}

void PageManagement::cancelPending()
{
    timers_.cancelAll();
    if (overlay_)
        overlay_->remove(false);
}

void PageManagement::deletePage()
{
    if (!acceptsPageChange())
        return;
    state_.clean = false;
    dismissPopoverIfShown();

    const int c = state_.currentPage;
    const QString padId = host_.currentPadIndex();
    open_.pagePredicate = Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, c});
    if (const Renumbering done = deletePageAndRenumber(store_, padId, c); !done.status) {
        // The page stays, as it is in the store.
        shell::store::reportSave(shell::store::Unsaved::PageDeletion, done.status);
        return;
    }
    // The row is gone: nothing saves into it before the turn shows the page now at c.
    open_.page = Object();
    open_.pageArray.clear();

    state_.deleteTurn = true;
    clearThumbnailStrip();
    timers_.after(kDeleteTurnDelaySeconds, [this] { host_.rightTurn(); });
    timers_.after(kResetDeleteSeconds, [this] { host_.resetDeletePage(); });
}

bool PageManagement::acceptsInsert() const
{
    // The insertion's turn must step onto the number it freed; during a jump's hold turns do not
    // step, and the turn would show page c again with a hole after it.
    return acceptsPageChange() && state_.step;
}

void PageManagement::insertPage()
{
    if (!acceptsInsert())
        return;
    overlay_ = kit::ui::ActivityOverlay::show(editorView_, QString(), kit::ui::ActivityOverlay::Kind::Bezel);
    timers_.after(0, [this] { insertPage2(); });
}

void PageManagement::insertPage2()
{
    if (!acceptsInsert()) {
        if (overlay_)
            overlay_->remove(true);
        return;
    }
    state_.clean = false;
    const QString padId = host_.currentPadIndex();
    open_.pagePredicate = Predicate("(pagePadID == %@)", {padId});
    // Between a deletion and its turn there is no page shown to insert after.
    if (!open_.pageArray.empty()) {
        if (const Renumbering room = makeRoomAfter(store_, padId, state_.currentPage); !room.status) {
            // No room was made: no new page, and the page shown stays.
            shell::store::reportSave(shell::store::Unsaved::NewPage, room.status);
            if (overlay_)
                overlay_->remove(true);
            return;
        }
    }
    host_.rightTurn();

    kit::postNotification(QStringLiteral("removeActivity"));
    // The library removes it when it is below the editor; the editor never leaves it up alone.
    if (overlay_)
        overlay_->remove(true);
    clearThumbnailStrip();
}

// ---- the strip ---------------------------------------------------------------------------------

void PageManagement::makePageThumbs()
{
    if (thumbnails_.isEmpty())
        buildStrip();
    else
        refreshStrip();
}

void PageManagement::clearThumbnailStrip()
{
    thumbnails_.clear();
}

void PageManagement::buildStrip()
{
    if (!strip_)
        return;
    std::vector<Object> rows = store_.fetch(model::entity::Page, Predicate("(pagePadID == %@)", {host_.currentPadIndex()}));
    model::sortByPageNumber(rows);
    std::vector<PageThumb> pages;
    pages.reserve(rows.size());
    for (const Object& row : rows)
        if (row.integer(model::page::pageNO) > 0)
            pages.push_back(thumbOf(row));
    thumbnails_.build(pages, int(rows.size()), state_.currentPage, [this](int n) { pagesGoToPage(n); },
                      [this] { insertPage(); });
}

void PageManagement::refreshStrip()
{
    const int previous = state_.previousPage;
    std::optional<PageThumb> previousRow;
    const Object row = store_.fetchFirst(model::entity::Page, Predicate("(pagePadID == %@) && (pageNO == %i)",
                                                                       {host_.currentPadIndex(), previous}));
    if (row)
        previousRow = thumbOf(row);
    thumbnails_.refresh(previous, previousRow, state_.currentPage);
}

void PageManagement::pagesGoToPage(int n)
{
    // A jump the turn road would refuse (a turn or a jump under way) must not move the previous
    // page number either: the pending strip refresh reads it to take the glow off the page left.
    if (state_.imagePlacing || state_.turnInProgress || !state_.step)
        return;
    host_.setBookmarkTurnPage(n);
    state_.previousPage = state_.currentPage;
    // The strip had taken the zoom button (or the pen's, which stands in its place) away.
    const Control button = host_.iPenConnected() ? Control::iPenButton : Control::zoomEnableDisable;
    surface_.apply(Step{0, Curve::EaseInOut, {{button, {}, {}, 1.0}}});
    host_.bookmarkTurnPage();
    host_.checkState();
}

void PageManagement::showPageMoves(double pageX, double duration, std::optional<double> stripAlpha,
                                   std::optional<double> buttonAlpha)
{
    Step step{duration, Curve::EaseInOut, {{Control::padScroll, {}, pageX, {}}}};
    if (stripAlpha)
        step.placements.push_back({Control::pagesScrollView, {}, {}, stripAlpha});
    if (buttonAlpha) {
        // The pen accessory's button stands where the zoom button would.
        const Control button = host_.iPenConnected() ? Control::iPenButton : Control::zoomEnableDisable;
        step.placements.push_back({button, {}, {}, buttonAlpha});
    }
    surface_.apply(step);
}

void PageManagement::moveNotebook(double fingerX)
{
    // The strip's thumbnails and insert button lead off the page a photo is being placed on.
    if (!strip_ || !page_ || state_.imagePlacing)
        return;
    const auto move = drag_.move(fingerX, kit::ui::frame(page_).x());
    if (!move)
        return;
    if (kit::ui::alpha(strip_) < 0.01)
        surface_.apply(Step{kStripFadeSeconds, Curve::EaseInOut, {{Control::pagesScrollView, {}, {}, 1.0}}});
    if (move->sendStripBehind)
        strip_->stackUnder(page_);
    showPageMoves(move->pageX, 0, {}, {});
}

void PageManagement::finishMovingNotebook()
{
    if (!strip_ || !page_)
        return;
    // While a photo is being placed the strip may close, never open.
    if (state_.imagePlacing && !isStripOpen())
        return;
    const auto finish = drag_.finish(kit::ui::frame(page_).x());

    const double contentHeight = strip_->contentSize().height();
    strip_->setContentOffset(offsetShowing(stripRevealRect(state_.currentPage, contentHeight),
                                           strip_->contentOffset(), kit::ui::frame(strip_).height(), contentHeight),
                             true);
    switch (finish.outcome) {
    case StripDrag::Outcome::Open:
        showPageMoves(finish.pageX, kStripFadeSeconds, {}, 0.0);
        // In front of the page, so that its buttons take the touches.
        page_->stackUnder(strip_);
        break;
    case StripDrag::Outcome::Close:
        showPageMoves(finish.pageX, kStripFadeSeconds, 0.0, 1.0);
        break;
    case StripDrag::Outcome::None:
        break;
    }
    timers_.after(kDoneGuardSeconds, [this] { resetDoneMovingNotebook(); });
}

void PageManagement::resetDoneMovingNotebook()
{
    drag_.resetDone();
}

bool PageManagement::isStripOpen() const
{
    return drag_.state().open;
}

void PageManagement::resetStripFlags(bool alsoDragStarted)
{
    drag_.reset(alsoDragStarted);
    // A strip put away lies behind the page, so it is uncovered rather than laid over the page
    // the next time it fades in.
    if (strip_ && page_)
        strip_->stackUnder(page_);
}

bool PageManagement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != pagesButton_ || !editorView_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton))
            break;
        moveNotebook(editorView_->mapFromGlobal(mouse->globalPosition()).x());
        break;
    }
    case QEvent::MouseButtonRelease:
        finishMovingNotebook();
        break;
    default:
        break;
    }
    // The button still shows its pressed look.
    return false;
}

} // namespace editor
