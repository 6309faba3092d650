#pragma once
// Modal screens: a screen presented over another one, as a form sheet (a 540 x 620 panel in the
// middle of the window over a dimmed background), a page sheet (the portrait width, full height)
// or full screen, sliding up from the bottom (cover vertical) or fading in. The presenting screen
// keeps its screen underneath; it gets no appearance calls, the presented one gets all of its own.
//
// A screen presents at most one screen at a time: a second presentation while one is up is
// refused, as on the tablet. The presented screen is owned by the presentation and deleted once it
// has been dismissed (after its slide out). The sheet is laid over the window's screen area and
// re-centred when the interface turns.

#include "kit/ui/view_controller.h"

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

namespace kit::ui {

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet };
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

struct ModalPresentation {
    ModalPresentationStyle style = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transition = ModalTransitionStyle::CoverVertical;
};

inline constexpr QSizeF kFormSheetSize{540, 620};
inline constexpr double kModalTransitionDuration = 0.3;

// Where a presented screen lies in an area of the given size.
QRectF modalFrame(ModalPresentationStyle style, const QSizeF& area);

// Presents screen over host (whose view must be on a window). Returns false, deleting nothing but
// handing nothing over either (screen is then destroyed with the argument), when host already
// presents a screen. completion runs when the screen has arrived.
bool presentViewController(ViewController* host, std::unique_ptr<ViewController> screen,
                           const ModalPresentation& how, bool animated, std::function<void()> completion = {});

// Dismisses the screen that `screen` presents, or, when it presents none, `screen` itself if it was
// presented. completion runs when it has gone (at once when there is nothing to dismiss).
void dismissViewController(ViewController* screen, bool animated, std::function<void()> completion = {});

// The screen host presents now (null for none), and the screen that presented `screen`.
ViewController* presentedViewController(const ViewController* host);
ViewController* presentingViewController(const ViewController* screen);

// Whether every screen presented now allows the interface to turn to o: a presented screen has
// its say in turning, as the root screen has (the window asks both).
bool presentedScreensAllowOrientation(InterfaceOrientation o);

} // namespace kit::ui
