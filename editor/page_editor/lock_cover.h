#pragma once
// The cover the editor lays over itself while the lock screen is up: "lockbg.png" over the whole
// screen, faded in when the lock screen shows ("showLockBG") and faded out when the right password
// is given ("lockOff"). At most one cover at a time; a cover fading out is already forgotten, so
// the next lock covers the editor again.

#include "kit/foundation/clock.h"

#include <QPointer>

class QWidget;

namespace editor {

class LockCover {
public:
    static constexpr double kFadeSeconds = 0.2;
    static constexpr double kRemoveAfterSeconds = 0.5;

    // The cover goes on top of host's children.
    explicit LockCover(QWidget* host);

    // Covers the host when locked (the user default "Locked" is 1) and no cover is shown.
    void showLockBG(bool locked);
    // Fades the cover out and removes it 0.5 s later.
    void lockOff();

    // The cover shown now (null when none).
    QWidget* cover() const { return cover_; }

private:
    QPointer<QWidget> host_;
    QPointer<QWidget> cover_;
    kit::Timers timers_;
};

} // namespace editor
