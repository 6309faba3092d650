/*
 * Places a popover panel beside an anchor and shows it over a window's screen area.
 * popoverPlacement tries the permitted arrow directions through place and overflow, keeps the
 * first that fits or the one overflowing least, slides that frame into the margin-inset area and
 * then computes the arrow tip. PopoverController::present lays a Shield over the whole area to
 * catch taps outside, puts the content view into a Panel that paints the body and arrow, and
 * filters the area's resizes, which trigger followAnchor on a zero-delay timer. closePanel removes
 * the shield, fades the panel, and detaches the content view before the panel goes. Every show and
 * hide is wrapped in the content's begin/end appearance transition calls.
 */
#include "kit/ui/popover.h"

#include "kit/ui/activity_overlay.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/key_scope.h"

#include "kit/ui/animation.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace kit::ui {

namespace {

constexpr double kFadeDuration = 0.2;

// The panel for one arrow direction, before it is moved to stay inside the area.
PopoverPlacement place(const QRectF& anchor, const QSizeF& content, PopoverArrowDirection arrow)
{
    const double b = kPopoverBorder;
    const double a = kPopoverArrowLength;
    const bool vertical = arrow == PopoverArrowDirection::Up || arrow == PopoverArrowDirection::Down;
    // The arrow strip adds to the axis it points along; for content 300x200 an Up panel is 316x230
    // and a Left panel is 330x216.
    const QSizeF size = vertical ? QSizeF(content.width() + 2 * b, content.height() + 2 * b + a)
                                 : QSizeF(content.width() + 2 * b + a, content.height() + 2 * b);
    QPointF origin;
    switch (arrow) {
    case PopoverArrowDirection::Up: // below the anchor
        // Centred on the anchor: an anchor centred at x 500 with a panel 316 wide gives a left
        // edge of 342.
        origin = QPointF(anchor.center().x() - size.width() / 2, anchor.bottom());
        break;
    case PopoverArrowDirection::Down: // above it
        origin = QPointF(anchor.center().x() - size.width() / 2, anchor.top() - size.height());
        break;
    case PopoverArrowDirection::Left: // to its right
        origin = QPointF(anchor.right(), anchor.center().y() - size.height() / 2);
        break;
    default: // to its left
        origin = QPointF(anchor.left() - size.width(), anchor.center().y() - size.height() / 2);
        break;
    }
    PopoverPlacement p;
    p.frame = QRectF(origin, size);
    p.arrow = arrow;
    // The strip sits at the top for Up and at the left for Left, so only those shift the content;
    // Up gives a content origin of (8, 22), Down gives (8, 8).
    const double left = arrow == PopoverArrowDirection::Left ? a : 0;
    const double top = arrow == PopoverArrowDirection::Up ? a : 0;
    p.contentFrame = QRectF(QPointF(left + b, top + b), content);
    return p;
}

// How much of the panel's length along its arrow axis falls outside the area (0 when it fits).
double overflow(const PopoverPlacement& p, const QRectF& area)
{
    const QRectF f = p.frame;
    // Only the arrow axis is measured; the cross axis is handled afterwards by sliding the frame.
    switch (p.arrow) {
    case PopoverArrowDirection::Up:
        return std::max(0.0, f.bottom() - area.bottom());
    case PopoverArrowDirection::Down:
        return std::max(0.0, area.top() - f.top());
    case PopoverArrowDirection::Left:
        return std::max(0.0, f.right() - area.right());
    default:
        return std::max(0.0, area.left() - f.left());
    }
}

// The arrow's tip stays on the anchor's centre line, within the panel's straight edge; in the
// panel's points.
QPointF arrowTip(PopoverArrowDirection arrow, const QPointF& anchorCentre, const QRectF& panel)
{
    const QPointF c = anchorCentre;
    const QRectF& f = panel;
    const double a = kPopoverArrowLength;
    const double r = 2 * kPopoverBorder;
    switch (arrow) {
    case PopoverArrowDirection::Up:
        // The tip keeps r + a = 30 from each end, so the arrow's base (tip ± a) stays clear of the
        // rounded corners; with the panel at left 342 and width 316, an anchor centre of 500 gives
        // 158, and one of 350 gives 8, clamped to 30.
        return QPointF(std::clamp(c.x() - f.left(), r + a, f.width() - r - a), 0);
    case PopoverArrowDirection::Down:
        return QPointF(std::clamp(c.x() - f.left(), r + a, f.width() - r - a), f.height());
    case PopoverArrowDirection::Left:
        return QPointF(0, std::clamp(c.y() - f.top(), r + a, f.height() - r - a));
    default:
        return QPointF(f.width(), std::clamp(c.y() - f.top(), r + a, f.height() - r - a));
    }
}

} // namespace

PopoverPlacement popoverPlacement(const QRectF& anchor, const QSizeF& contentSize, const QRectF& area,
                                  PopoverArrowDirections permitted)
{
    // The area is shrunk by the margin on all four sides before any fitting.
    const QRectF inner = area.adjusted(kPopoverScreenMargin, kPopoverScreenMargin, -kPopoverScreenMargin,
                                       -kPopoverScreenMargin);
    // An empty set is treated as all four, so the loop always sets best.
    if (!permitted)
        permitted = PopoverArrowDirection::Any;
    const std::array order{PopoverArrowDirection::Up, PopoverArrowDirection::Down, PopoverArrowDirection::Left,
                           PopoverArrowDirection::Right};
    PopoverPlacement best{};
    // -1 marks that nothing has been tried yet, so the first permitted direction is kept whatever
    // its overflow.
    double bestOverflow = -1;
    for (PopoverArrowDirection arrow : order) {
        if (!permitted.testFlag(arrow))
            continue;
        const PopoverPlacement p = place(anchor, contentSize, arrow);
        const double over = overflow(p, inner);
        // A strict comparison: on equal overflow the direction earlier in the order stays.
        if (bestOverflow < 0 || over < bestOverflow) {
            best = p;
            bestOverflow = over;
        }
        // The first direction that fits ends the search, so later ones are not tried even when
        // they have more room.
        if (over == 0)
            break;
    }
    // Slide the panel across its arrow axis (and, when it did not fit, along it) to stay inside.
    QRectF f = best.frame;
    auto clampAxis = [](double pos, double length, double lo, double hi) {
        // A panel as long as the area or longer is pinned to its low edge; otherwise it is
        // clamped. With inner left 10, right 790 and width 316, a left of 600 becomes 474.
        return length >= hi - lo ? lo : std::clamp(pos, lo, hi - length);
    };
    f.moveLeft(clampAxis(f.left(), f.width(), inner.left(), inner.right()));
    f.moveTop(clampAxis(f.top(), f.height(), inner.top(), inner.bottom()));
    best.frame = f;
    // Computed from the slid frame, so the tip still lies on the anchor's centre line after
    // sliding.
    best.arrowTip = arrowTip(best.arrow, anchor.center(), f);
    return best;
}

QWidget* presentationArea(QWidget* view)
{
    if (!view)
        return nullptr;
    QWidget* top = view->window();
    if (auto* window = qobject_cast<Window*>(top))
        return window->screenView();
    return top;
}

// ---- the panel and the shield that catches taps outside it ----

class PopoverController::Shield : public QWidget {
public:
    Shield(QWidget* parent, std::function<void()> onTap)
        : QWidget(parent)
        , onTap_(std::move(onTap))
    {
    }

protected:
    // The press is taken so it reaches nothing underneath; the panel closes on release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

class PopoverController::Panel : public QWidget {
public:
    Panel(QWidget* parent, PopoverArrowDirection arrow, const QPointF& anchorCentre)
        : QWidget(parent)
        , arrow_(arrow)
        , anchorCentre_(anchorCentre)
    {
    }

    void setArrow(PopoverArrowDirection arrow, const QPointF& anchorCentre)
    {
        arrow_ = arrow;
        anchorCentre_ = anchorCentre;
        update();
    }

protected:
    // Presses on the panel's own background stop here instead of going up to the area.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double a = kPopoverArrowLength;
        // The half-point inset puts the 1-point outline on pixel centres inside the widget.
        QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (arrow_) {
        case PopoverArrowDirection::Up:
            // The strip the arrow occupies is removed from the body on the arrow's side.
            body.setTop(body.top() + a);
            break;
        case PopoverArrowDirection::Down:
            body.setBottom(body.bottom() - a);
            break;
        case PopoverArrowDirection::Left:
            body.setLeft(body.left() + a);
            break;
        default:
            body.setRight(body.right() - a);
            break;
        }
        QPainterPath shape;
        // A corner radius of 2 × 8 − 4 = 12.
        shape.addRoundedRect(body, 2 * kPopoverBorder - 4, 2 * kPopoverBorder - 4);
        // From where the panel stands now, so that the arrow keeps pointing at the anchor while
        // the panel moves to a new size.
        const QPointF tip = arrowTip(arrow_, anchorCentre_, QRectF(geometry()));
        QPainterPath arrow;
        switch (arrow_) {
        case PopoverArrowDirection::Up:
        case PopoverArrowDirection::Down: {
            // The base lies one point inside the body so the triangle overlaps it and the union
            // has no gap along the join.
            const double base = arrow_ == PopoverArrowDirection::Up ? body.top() + 1 : body.bottom() - 1;
            arrow.moveTo(tip.x() - a, base);
            arrow.lineTo(tip);
            arrow.lineTo(tip.x() + a, base);
            break;
        }
        default: {
            const double base = arrow_ == PopoverArrowDirection::Left ? body.left() + 1 : body.right() - 1;
            arrow.moveTo(base, tip.y() - a);
            arrow.lineTo(tip);
            arrow.lineTo(base, tip.y() + a);
            break;
        }
        }
        arrow.closeSubpath();
        shape = shape.united(arrow);
        // The gradient runs down the whole widget, whichever side the arrow is on.
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, QColor(70, 75, 85));
        fill.setColorAt(1, QColor(25, 28, 34));
        p.fillPath(shape, fill);
        p.setPen(QPen(QColor(0, 0, 0, 160), 1));
        p.drawPath(shape);
    }

private:
    PopoverArrowDirection arrow_;
    QPointF anchorCentre_; // in the parent's points
};

// ---- PopoverController ----

PopoverController::PopoverController(std::unique_ptr<ViewController> content, QObject* parent)
    : QObject(parent)
    , content_(std::move(content))
{
}

PopoverController::~PopoverController()
{
    // Deleted while shown: the content still gets a matching disappearance, so its begin and end
    // calls stay paired.
    if (visible_ && content_) {
        content_->beginAppearanceTransition(false, false);
        content_->endAppearanceTransition();
    }
    // The content's view belongs to the content screen; take it out of the panel before the panel
    // (a child of the screen area) is deleted.
    if (content_ && content_->isViewLoaded())
        content_->view()->setParent(nullptr);
    // The guarded pointers are null once Qt has deleted these widgets, and deleting null does
    // nothing; fading_ covers a closed panel still fading out.
    delete panel_.data();
    delete fading_.data();
    delete shield_.data();
}

void PopoverController::setPopoverContentSize(const QSizeF& size)
{
    // An unchanged size returns here, so no new placement or animation is started.
    if (size == contentSize_)
        return;
    contentSize_ = size;
    if (visible_)
        replace();
}

void PopoverController::replace()
{
    if (!panel_ || !area_ || !content_)
        return;
    // The area is given in its own points from (0, 0), and the size comes from popoverContentSize,
    // so an unset size falls back to the view's.
    placement_ = popoverPlacement(anchor_, popoverContentSize(), QRectF(QPointF(0, 0), area_->size()), permitted_);
    // Guarded copies are captured so the animation skips a panel or view deleted while it runs.
    QPointer<Panel> panel = panel_;
    QPointer<QWidget> contentView = content_->view();
    // The arrow changes at once while the frame animates; paintEvent takes the tip from the
    // current geometry on each frame.
    panel->setArrow(placement_.arrow, anchor_.center());
    const PopoverPlacement to = placement_;
    animate(kPopoverResizeDuration, [panel, contentView, to] {
        if (panel)
            setFrame(panel, to.frame);
        if (contentView)
            setFrame(contentView, to.contentFrame);
    });
}

QSizeF PopoverController::popoverContentSize() const
{
    // isEmpty is true when either side is 0 or less, so a half-set size counts as unset; a loaded
    // view gives its frame size, otherwise 320x480 is used.
    if (!contentSize_.isEmpty() || !content_)
        return contentSize_;
    return content_->isViewLoaded() ? frame(content_->view()).size() : QSizeF(320, 480);
}

QRectF PopoverController::panelFrame() const
{
    return visible_ ? placement_.frame : QRectF();
}

namespace {
// The button the bars show for item, or null while none shows. The bars mark each widget they make
// for an item with the item.
QWidget* barItemWidget(BarButtonItem* item)
{
    if (!item)
        return nullptr;
    if (QWidget* custom = item->customView())
        return custom;
    // Every visible descendant of every top-level widget is searched, and the first carrying the
    // item in that property is returned.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible() && w->property("kit_bar_item").value<QObject*>() == item)
                return w;
    return nullptr;
}
} // namespace

void PopoverController::presentPopoverFromRect(const QRectF& rect, QWidget* view, PopoverArrowDirections permitted,
                                               bool animated)
{
    QWidget* area = presentationArea(view);
    if (!area || !view)
        return;
    // Moves rect into the area's points: a view at (40, 60) in the area with rect (0, 0, 30, 30)
    // anchors at (40, 60, 30, 30).
    const QPointF origin = view->mapTo(area, QPointF(0, 0));
    present(rect.translated(origin), area, permitted, animated);
    // Set only after present, which clears every anchor field.
    anchorView_ = view;
    anchorRect_ = rect;
}

void PopoverController::presentPopoverFromBarButtonItem(BarButtonItem* item, PopoverArrowDirections permitted,
                                                        bool animated)
{
    if (!item)
        return;
    QWidget* anchor = barItemWidget(item);
    if (!anchor) {
        // Not on screen: point at the top of the key window.
        Window* window = Window::keyWindow();
        if (!window)
            return;
        // A 1x1 anchor at the horizontal centre and top of the key window's bounds, shown over its
        // screen view.
        present(QRectF(window->bounds().center().x(), 0, 1, 1), window->screenView(), permitted, animated);
        return;
    }
    presentPopoverFromRect(QRectF(QPointF(0, 0), anchor->size()), anchor, permitted, animated);
    // Set after presentPopoverFromRect, which has set anchorView_ too; followAnchor looks at the
    // item before the view.
    anchorItem_ = item;
}

void PopoverController::present(const QRectF& anchorInArea, QWidget* area, PopoverArrowDirections permitted,
                                bool animated)
{
    if (!content_)
        return;
    // Showing again closes the current panel at once and without reporting didDismiss.
    if (visible_)
        closePanel(false, false);
    // The content loads first: a screen that sets its size as it loads is placed at that size.
    const QSizeF fallback = popoverContentSize();
    QWidget* contentView = content_->view();
    const QSizeF size = contentSize_.isEmpty() ? fallback : contentSize_;
    anchor_ = anchorInArea;
    // The filter moves only when the area changes, so one area never gets it twice.
    if (area_ != area) {
        if (area_)
            area_->removeEventFilter(this);
        area->installEventFilter(this);
    }
    area_ = area;
    permitted_ = permitted;
    anchorView_ = nullptr;
    anchorItem_ = nullptr;
    // The finder is cleared here, so a finder set before presenting is dropped.
    anchorFinder_ = nullptr;
    placement_ = popoverPlacement(anchorInArea, size, QRectF(QPointF(0, 0), area->size()), permitted);

    // The shield is made and raised before the panel, so the panel ends up above it; a tap on it
    // closes the panel with a fade and reports didDismiss.
    auto* shield = new Shield(area, [this] { closePanel(true, true); });
    shield->setGeometry(area->rect());
    shield->show();
    shield->raise();
    shield_ = shield;

    auto* panel = new Panel(area, placement_.arrow, anchorInArea.center());
    setFrame(panel, placement_.frame);
    contentView->setParent(panel);
    setFrame(contentView, placement_.contentFrame);
    contentView->show();
    panel->show();
    panel->raise();
    panel_ = panel;
    // Its callback closes the panel as a tap outside does.
    keys_ = new KeyScope(panel, [this] { closePanel(true, true); });
    // Work under way keeps its progress and Cancel in front of the panel, and an alert shown as
    // the panel opened (a first-use tip) stays above it.
    ActivityOverlay::raiseOverlaysOver(area);
    AlertView::raiseShownAlerts();

    visible_ = true;
    // The appearance begins before the fade and ends when the fade finishes, or at once without
    // animation.
    content_->beginAppearanceTransition(true, animated);
    if (animated) {
        setAlpha(panel, 0);
        animate(kFadeDuration, [panel] { setAlpha(panel, 1); },
                [content = QPointer<ViewController>(content_.get())](bool) {
                    if (content)
                        content->endAppearanceTransition();
                });
    } else {
        content_->endAppearanceTransition();
    }
}

bool PopoverController::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the current area while a panel is shown are followed.
    if (watched == area_ && event->type() == QEvent::Resize && visible_) {
        if (shield_)
            shield_->setGeometry(area_->rect());
        // The screens lay themselves out for the new shape as it comes (a library builds its grid
        // anew): the anchor is looked for once they are done.
        timers_.cancel(follow_);
        // The pending follow is cancelled first, so a run of resizes leads to one followAnchor,
        // after the events under way.
        follow_ = timers_.after(0, [this] { followAnchor(); });
    }
    return QObject::eventFilter(watched, event);
}

void PopoverController::followAnchor()
{
    if (!visible_ || !area_)
        return;
    QWidget* anchor = nullptr;
    QRectF rect;
    // A finder takes precedence over a bar item, and either over a view.
    if (anchorFinder_ || anchorItem_) {
        anchor = anchorFinder_ ? anchorFinder_() : barItemWidget(anchorItem_);
        if (anchor)
            rect = QRectF(QPointF(0, 0), anchor->size());
    } else if (anchorView_) {
        anchor = anchorView_;
        rect = anchorRect_;
    } else {
        // Shown from a point of the screen area itself: that point stays, the panel kept inside.
        replace();
        return;
    }
    // An anchor that is gone, hidden or no longer inside the area closes the panel as a user
    // dismissal, so didDismiss is emitted.
    if (!anchor || !anchor->isVisible() || !area_->isAncestorOf(anchor)) {
        closePanel(true, true);
        return;
    }
    // The anchor's own rectangle is moved into the area's points before placing again.
    anchor_ = rect.translated(anchor->mapTo(area_, QPointF(0, 0)));
    replace();
}

void PopoverController::dismissPopoverAnimated(bool animated)
{
    closePanel(animated, false);
}

void PopoverController::closePanel(bool animated, bool byUser)
{
    if (!visible_)
        return;
    // Cleared first, so a close reached again during this one returns at the top.
    visible_ = false;
    if (keys_)
        keys_->giveBack();
    content_->beginAppearanceTransition(false, animated);
    QPointer<Panel> panel = panel_;
    QPointer<Shield> shield = shield_;
    // The fields are cleared at once, so a present during the fade makes a new panel and shield
    // while the old panel stays reachable through fading_.
    panel_ = nullptr;
    shield_ = nullptr;
    fading_ = panel;
    if (shield)
        removeFromSuperview(shield);
    auto finish = [this, panel, content = QPointer<ViewController>(content_.get())] {
        if (content) {
            // The view is detached only while still inside this panel, so a view already moved
            // into a newer panel is left where it is.
            if (content->isViewLoaded() && panel && content->view()->parentWidget() == panel)
                content->view()->setParent(nullptr);
            content->endAppearanceTransition();
        }
        if (panel)
            removeFromSuperview(panel);
    };
    // With no panel left, or without animation, the close finishes at once.
    if (animated && panel) {
        // The controller may be gone when the fade ends; the panel then went with it.
        QPointer<PopoverController> self(this);
        animate(kFadeDuration, [panel] { setAlpha(panel, 0); }, [self, finish](bool) {
            if (self)
                finish();
        });
    } else {
        finish();
    }
    // Emitted after the state is cleared, so a handler sees the popover as hidden.
    if (byUser)
        emit didDismiss();
}

} // namespace kit::ui
