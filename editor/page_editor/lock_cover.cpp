/*
 * Lays a full-frame image over the host while locked and fades it in, then fades it out and
 * removes it on unlock. cover_ is cleared at once on unlock, so a new lock adds a fresh cover
 * while the old one still fades.
 */
#include "editor/page_editor/lock_cover.h"

#include "kit/ui/animation.h"
#include "kit/ui/image_view.h"

namespace editor {

LockCover::LockCover(QWidget* host) : host_(host) {}

void LockCover::showLockBG(bool locked)
{
    // Nothing happens when unlocked, when a cover is already shown, or when the host is gone.
    if (!locked || cover_ || !host_)
        return;
    auto* cover = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("lockbg.png")));
    cover->setFrame(QRectF(0, 0, 1024, 1024));
    cover->setUserInteractionEnabled(true); // nothing below is touched while locked
    cover->setAlpha(0);
    kit::ui::addSubview(host_, cover);
    cover_ = cover;
    kit::ui::animate(kFadeSeconds, [cover] { kit::ui::setAlpha(cover, 1); });
}

void LockCover::lockOff()
{
    QPointer<QWidget> fading = cover_;
    cover_ = nullptr;
    if (!fading)
        return;
    kit::ui::animate(kFadeSeconds, [fading] { kit::ui::setAlpha(fading, 0); });
    // Removal waits until the fade has ended; the guarded pointer skips a cover already deleted.
    timers_.after(kRemoveAfterSeconds, [fading] {
        if (fading)
            kit::ui::removeFromSuperview(fading);
    });
}

} // namespace editor
