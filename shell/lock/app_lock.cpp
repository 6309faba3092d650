#include "shell/lock/app_lock.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/animation.h"
#include "kit/ui/image_view.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/modal.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/popover.h"
#include "shell/library/library_hooks.h"
#include "shell/lock/lock_rules.h"
#include "shell/lock/locked.h"
#include "shell/lock/password_settings.h"

#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace lock {

namespace {

// Tries to present the lock screen this many times before giving up on a screen that will not go.
constexpr int kMaxAttempts = 10;

// Ties the lock's delayed calls to the library screen: they go when it goes.
class LockSchedule : public QObject {
public:
    explicit LockSchedule(QObject* parent) : QObject(parent) { setObjectName(name()); }
    static QString name() { return QStringLiteral("lockSchedule"); }
    kit::Timers timers;
    // From the moment the lock is due until it opens: while the lock screen is on its way (or being
    // presented afresh) no key reaches the notebooks under the cover.
    QPointer<kit::ui::KeyHold> keys;
};

LockSchedule& scheduleOf(library::LockSurface& root)
{
    QObject* owner = root.lockLifetime();
    auto* schedule = dynamic_cast<LockSchedule*>(owner->findChild<QObject*>(LockSchedule::name(), Qt::FindDirectChildrenOnly));
    if (!schedule)
        schedule = new LockSchedule(owner);
    return *schedule;
}

kit::Timers& timersOf(library::LockSurface& root)
{
    return scheduleOf(root).timers;
}

void holdKeys(library::LockSurface& root)
{
    LockSchedule& schedule = scheduleOf(root);
    kit::ui::ViewController* host = root.sheetHost();
    if (!schedule.keys && host)
        schedule.keys = new kit::ui::KeyHold(host->view(), &schedule);
}

// The cover keeps at least its picture's size and grows with the library's view, so that no part
// of a window larger than the picture shows a notebook while the lock is on.
class CoverFit : public QObject {
public:
    CoverFit(QWidget* cover, QWidget* library) : QObject(cover), cover_(cover)
    {
        library->installEventFilter(this);
        fit(library->size());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit(static_cast<QWidget*>(watched)->size());
        return false;
    }

private:
    void fit(const QSize& library)
    {
        kit::ui::setFrame(cover_, QRectF(0, 0, std::max<double>(kCoverSide, library.width()),
                                         std::max<double>(kCoverSide, library.height())));
    }

    QWidget* cover_;
};

// The surface, as long as the library it belongs to lives.
struct SurfaceGuard {
    explicit SurfaceGuard(library::LockSurface& s) : surface(&s), owner(s.lockLifetime()) {}
    library::LockSurface* get() const { return owner ? surface : nullptr; }
    library::LockSurface* surface;
    QPointer<QObject> owner;
};

void presentLockScreen(library::LockSurface& root, int attempt)
{
    kit::ui::ViewController* host = root.sheetHost();
    kit::ui::ViewController* shown = kit::ui::presentedViewController(host);
    if (qobject_cast<Locked*>(shown))
        return;
    if (shown) {
        // Something came up after the dismissal (or is still sliding out): it goes, the lock comes.
        if (attempt >= kMaxAttempts)
            return;
        kit::ui::dismissViewController(host, false);
        SurfaceGuard guard(root);
        timersOf(root).after(kRetryDelay, [guard, attempt] {
            if (auto* surface = guard.get())
                presentLockScreen(*surface, attempt + 1);
        });
        return;
    }
    kit::ui::presentViewController(
        host, std::make_unique<Locked>(),
        {kit::ui::ModalPresentationStyle::FormSheet, kit::ui::ModalTransitionStyle::CoverVertical}, true);
}

} // namespace

void showLock(library::LockSurface& root)
{
    if (!isLocked(kit::UserDefaults::standard()))
        return;
    if (root.lockbg())
        return;
    auto* cover = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("lockbg.png")));
    cover->setObjectName(QStringLiteral("lockbg"));
    // Nothing of the library is reached through the cover while the lock screen is on its way.
    cover->setUserInteractionEnabled(true);
    kit::ui::addSubview(root.lockCoverParent(), cover);
    new CoverFit(cover, root.lockCoverParent());
    root.setLockbg(cover);
    askForPassword(root);
}

void askForPassword(library::LockSurface& root)
{
    if (!isLocked(kit::UserDefaults::standard()))
        return;
    // From now until the lock opens, the keys reach nothing under the cover; the hold comes first,
    // so that nothing closed below hands the keys back to a page.
    holdKeys(root);
    // Nothing stays readable around the lock: the library's popover (search, tasks) and the page
    // editor's.
    root.dismissPopover();
    // The library's other popovers (the task list's) are its children too.
    for (auto* popover : root.lockLifetime()->findChildren<kit::ui::PopoverController*>(Qt::FindDirectChildrenOnly))
        if (popover->isPopoverVisible())
            popover->dismissPopoverAnimated(false);
    kit::postNotification(QStringLiteral("dismissPopup"));
    kit::ui::ViewController* host = root.sheetHost();
    if (kit::ui::presentedViewController(host))
        kit::ui::dismissViewController(host, false);
    SurfaceGuard guard(root);
    timersOf(root).after(kPresentDelay, [guard] {
        if (auto* surface = guard.get())
            presentLockScreen(*surface, 0);
    });
}

void lockOff(library::LockSurface& root)
{
    delete scheduleOf(root).keys.data();
    QPointer<QWidget> cover = root.lockbg();
    if (!cover)
        return;
    root.setLockbg(nullptr);
    kit::ui::animate(kCoverFade, [cover] { kit::ui::setAlpha(cover, 0); });
    timersOf(root).after(kCoverRemoval, [cover] {
        if (cover)
            kit::ui::removeFromSuperview(cover);
    });
}

} // namespace lock

void installLock()
{
    auto& hooks = library::hooks();
    hooks.showLock = lock::showLock;
    hooks.askForPassword = lock::askForPassword;
    hooks.lockOff = lock::lockOff;
    hooks.makePasswordSettings = [] { return std::make_unique<lock::PasswordSettings>(); };
}
