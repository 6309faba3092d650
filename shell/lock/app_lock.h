#pragma once
// The library's side of the app lock: its cover ("lockbg.png" over the whole library) and the
// presentation of the lock screen. The library decides when they are due and calls them through
// its hooks (library_hooks.h); installLock() fills those hooks and the preferences screen's.
//
//  - showLock: at load while locked, and on "didEnterBackground". Covers the library (once) and
//    asks for the password.
//  - askForPassword: on "didBecomeActive" and from showLock. While locked, closes the library's and
//    the page editor's popovers, dismisses whatever the library presents and presents a new lock
//    screen 0.8 s later. Should another screen have come
//    up in between, it is dismissed too, so that the lock screen always ends up shown; a lock
//    screen already up is kept, so there is only ever one. From this moment until the lock opens
//    the keys are held (kit/ui/key_scope.h): none reaches a notebook under the cover, also while
//    the lock screen is on its way; the lock screen and alerts over it take them.
//  - lockOff: on "lockOff". Fades the cover out in 0.2 s and removes it 0.5 s later; the library
//    counts as uncovered at once, so a lock in between covers it again. The keys go back where they
//    were.
//
// Threading: main thread only.

namespace library {
class LockSurface;
}

namespace lock {

inline constexpr double kPresentDelay = 0.8;
inline constexpr double kCoverSide = 1024; // the cover picture's size; the cover grows with a larger library
inline constexpr double kCoverFade = 0.2;
inline constexpr double kCoverRemoval = 0.5;
// How long a presentation waits for a screen that is being dismissed to be gone before it tries again.
inline constexpr double kRetryDelay = 0.35;

void showLock(library::LockSurface& root);
void askForPassword(library::LockSurface& root);
void lockOff(library::LockSurface& root);

} // namespace lock

// Fills library::hooks() showLock, askForPassword, lockOff and makePasswordSettings; called once at
// start-up.
void installLock();
