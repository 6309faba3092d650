/*
 * Shows a screen over the screen that presents it (its host) as a sheet. The sheet gets a dimmed
 * backdrop that swallows taps, a KeyScope so Escape closes it, and an AreaWatcher that places it
 * again when the area resizes. Each host has at most one presentation, kept in a static map keyed
 * by the host pointer. presentViewController adds the entry and animates the sheet in.
 * dismissViewController marks it leaving and animates it out, then finishDismissal erases the
 * entry and destroys the screen; the host's destroyed signal also erases its entry. The lookup
 * functions ignore entries that are leaving.
 */
#include "kit/ui/modal.h"

#include "kit/ui/activity_overlay.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/animation.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/popover.h"
#include "kit/ui/view.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include <map>

namespace kit::ui {

namespace {

// The dimmed layer behind a sheet; it takes every tap so nothing underneath is reached.
class Backdrop : public View {
public:
    using View::View;

protected:
    // Accepting both the press and the release keeps either from reaching the area beneath the
    // sheet.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

struct Presentation;

// Keeps a presentation's sheet in place when the area changes size (the interface turned).
class AreaWatcher : public QObject {
public:
    // Parented to the area, so it dies with the area. The filter returns false, so the area still
    // handles its own resize.
    AreaWatcher(QWidget* area, std::function<void()> relayout)
        : QObject(area)
        , relayout_(std::move(relayout))
    {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            relayout_();
        return false;
    }

private:
    std::function<void()> relayout_;
};

// screen is owned here. host, area and the views are QPointers that may become null. leaving is
// set once dismissal starts and is never cleared.
struct Presentation {
    QPointer<ViewController> host;
    std::unique_ptr<ViewController> screen;
    ModalPresentation how;
    QPointer<QWidget> area;
    QPointer<Backdrop> backdrop;
    QPointer<AreaWatcher> watcher;
    QPointer<KeyScope> keys;
    bool leaving = false;
};

constexpr double kBackdropAlpha = 0.4;

// Presentations by their host. Entries leave when dismissed or when the host goes away.
std::map<const ViewController*, std::unique_ptr<Presentation>>& presentations()
{
    static std::map<const ViewController*, std::unique_ptr<Presentation>> all;
    return all;
}

// Moves the target down so its top sits on the area's bottom edge. For example, a target whose top
// is at 100 in an area 768 high moves down by 668, to a top of 768.
QRectF offscreenFrame(const QRectF& target, const QSizeF& area)
{
    return target.translated(0, area.height() - target.top());
}

// While leaving, the screen's frame is left alone so a resize does not undo the exit animation;
// only the backdrop keeps filling the area.
void place(Presentation& p)
{
    if (!p.area || !p.screen)
        return;
    const QSizeF size = p.area->size();
    if (p.backdrop)
        setFrame(p.backdrop, QRectF(QPointF(0, 0), size));
    if (!p.leaving)
        setFrame(p.screen->view(), modalFrame(p.how.style, size));
}

// Moves the entry out of the map before tearing it down, so the lookups no longer find it. When
// the host has no entry, completion is not called.
void finishDismissal(const ViewController* host, std::function<void()> completion)
{
    auto& all = presentations();
    auto it = all.find(host);
    if (it == all.end())
        return;
    std::unique_ptr<Presentation> p = std::move(it->second);
    all.erase(it);
    if (p->screen) {
        p->screen->endAppearanceTransition();
        // The view goes with its screen; take it off the area first.
        if (p->screen->isViewLoaded())
            p->screen->view()->hide();
    }
    // Deleted explicitly because it lives on with the area, and its relayout holds a raw pointer
    // to this Presentation.
    delete p->watcher.data();
    if (p->backdrop)
        removeFromSuperview(p->backdrop);
    p->screen.reset();
    if (completion)
        completion();
}

} // namespace

// PageSheet is at most 768 wide, full height, centred: an area 1024 wide gives x = 128. FullScreen
// fills the whole area.
QRectF modalFrame(ModalPresentationStyle style, const QSizeF& area)
{
    switch (style) {
    case ModalPresentationStyle::FormSheet: {
        const QSizeF s = kFormSheetSize;
        return QRectF(QPointF((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s);
    }
    case ModalPresentationStyle::PageSheet: {
        const double w = std::min(768.0, area.width());
        return QRectF((area.width() - w) / 2, 0, w, area.height());
    }
    case ModalPresentationStyle::FullScreen:
        break;
    }
    return QRectF(QPointF(0, 0), area);
}

// Returns false for a null argument, a host that is already presenting, or no presentation area.
// In those cases the screen passed in is destroyed when the parameter goes out of scope.
bool presentViewController(ViewController* host, std::unique_ptr<ViewController> screen, const ModalPresentation& how,
                           bool animated, std::function<void()> completion)
{
    if (!host || !screen)
        return false;
    auto& all = presentations();
    if (all.count(host))
        return false;
    QWidget* area = presentationArea(host->view());
    if (!area)
        return false;

    auto p = std::make_unique<Presentation>();
    p->host = host;
    p->how = how;
    p->area = area;
    ViewController* shown = screen.get();
    p->screen = std::move(screen);

    // The host going away takes its presentation with it.
    QObject::connect(host, &QObject::destroyed, [key = static_cast<const ViewController*>(host)] {
        auto& map = presentations();
        if (auto it = map.find(key); it != map.end()) {
            if (it->second->backdrop)
                removeFromSuperview(it->second->backdrop);
            delete it->second->watcher.data();
            map.erase(it);
        }
    });

    // The backdrop is raised first and the view after it, so the sheet lies above its own
    // backdrop.
    auto* backdrop = new Backdrop(QRectF(QPointF(0, 0), area->size()), area);
    backdrop->setBackgroundColor(QColor(0, 0, 0));
    backdrop->show();
    backdrop->raise();
    p->backdrop = backdrop;

    QWidget* view = shown->view();
    view->setParent(area);
    const QRectF target = modalFrame(how.style, area->size());
    view->show();
    view->raise();
    // Escape closes the sheet (through its cancel button when it has one).
    p->keys = new KeyScope(view, [guard = QPointer<ViewController>(shown)] {
        if (guard && !guard->escapePressed())
            dismissViewController(guard, true);
    });
    // Work under way (a PDF being imported) keeps its progress and Cancel in front of the sheet.
    ActivityOverlay::raiseOverlaysOver(area);
    AlertView::raiseShownAlerts();
    Presentation* raw = p.get();
    // raw stays valid while the entry exists, because moving the unique_ptr into the map does not
    // move the Presentation.
    p->watcher = new AreaWatcher(area, [raw] { place(*raw); });
    all.emplace(host, std::move(p));

    shown->beginAppearanceTransition(true, animated);
    const QPointer<ViewController> guard(shown);
    auto arrived = [guard, completion = std::move(completion)](bool) {
        if (guard)
            guard->endAppearanceTransition();
        if (completion)
            completion();
    };
    // A full-screen sheet gets an opaque backdrop; the other styles dim to 0.4.
    const double dim = how.style == ModalPresentationStyle::FullScreen ? 1.0 : kBackdropAlpha;
    if (!animated) {
        setAlpha(backdrop, dim);
        setFrame(view, target);
        // A zero-length animate sends arrival through the same callback as the animated path, so
        // the appearance transition ends and completion runs the same way.
        animate(host, 0, [] {}, std::move(arrived));
        return true;
    }
    setAlpha(backdrop, 0);
    if (how.transition == ModalTransitionStyle::CoverVertical) {
        setFrame(view, offscreenFrame(target, area->size()));
        animate(host, kModalTransitionDuration, [&] {
            setAlpha(backdrop, dim);
            setFrame(view, target);
        }, std::move(arrived), 0, AnimationCurve::EaseOut);
    } else {
        setFrame(view, target);
        setAlpha(view, 0);
        animate(host, kModalTransitionDuration, [&] {
            setAlpha(backdrop, dim);
            setAlpha(view, 1);
        }, std::move(arrived));
    }
    return true;
}

void dismissViewController(ViewController* screen, bool animated, std::function<void()> completion)
{
    if (!screen) {
        if (completion)
            completion();
        return;
    }
    auto& all = presentations();
    // Accepts a host, dismissing what it presents, or a presented screen, whose host is then
    // looked up; the Escape path passes the presented screen.
    const ViewController* host = screen;
    if (!all.count(host)) {
        host = presentingViewController(screen);
        if (!host) {
            if (completion)
                completion();
            return;
        }
    }
    Presentation& p = *all.at(host);
    // A second call while leaving returns at once, and its completion is never called.
    if (p.leaving)
        return;
    p.leaving = true;
    // The keys move away as the sheet starts leaving, not after it fades.
    if (p.keys)
        p.keys->giveBack();
    p.screen->beginAppearanceTransition(false, animated);
    QWidget* view = p.screen->view();
    auto gone = [host, completion = std::move(completion)](bool) { finishDismissal(host, completion); };
    // Without animation, or without an area, the views hide at once and finishDismissal still runs
    // through the zero-length animate.
    if (!animated || !p.area) {
        animate(host, 0, [] {}, std::move(gone));
        if (p.backdrop)
            p.backdrop->hide();
        view->hide();
        return;
    }
    QPointer<Backdrop> backdrop = p.backdrop;
    const QSizeF size = p.area->size();
    if (p.how.transition == ModalTransitionStyle::CoverVertical) {
        animate(host, kModalTransitionDuration, [&] {
            if (backdrop)
                setAlpha(backdrop, 0);
            setFrame(view, offscreenFrame(frame(view), size));
        }, std::move(gone), 0, AnimationCurve::EaseIn);
    } else {
        animate(host, kModalTransitionDuration, [&] {
            if (backdrop)
                setAlpha(backdrop, 0);
            setAlpha(view, 0);
        }, std::move(gone));
    }
}

// Null while the presentation is leaving, so callers already see it as gone.
ViewController* presentedViewController(const ViewController* host)
{
    auto& all = presentations();
    const auto it = all.find(host);
    return it == all.end() || it->second->leaving ? nullptr : it->second->screen.get();
}

// Any presented screen that is not leaving can veto the orientation; with no presentations, every
// orientation is allowed.
bool presentedScreensAllowOrientation(InterfaceOrientation o)
{
    for (const auto& [host, p] : presentations())
        if (p->screen && !p->leaving && !p->screen->shouldAutorotateToInterfaceOrientation(o))
            return false;
    return true;
}

ViewController* presentingViewController(const ViewController* screen)
{
    for (const auto& [host, p] : presentations())
        if (p->screen.get() == screen && !p->leaving)
            return p->host;
    return nullptr;
}

} // namespace kit::ui
