/*
 * Builds a canvas's pen inputs as a QObject child of its view, so destroying the view deletes
 * them; the link is always made, the stylus only when its setting is on.
 */
#include "ink/accessory/canvas_accessories.h"

#include "ink/draw_view/draw_view.h"
#include "kit/foundation/user_defaults.h"

namespace ink {

CanvasAccessories::CanvasAccessories(DrawView& view, PenLinkEnvironment environment)
    : QObject(&view), link_(std::make_unique<PenAccessoryLink>(view.canvas(), std::move(environment)))
{
    if (stylusSettingOn(kit::UserDefaults::standard()))
        stylus_ = std::make_unique<JaJaStylus>(view.canvas());
}

CanvasAccessories::~CanvasAccessories() = default;

CanvasAccessories& attachCanvasAccessories(DrawView& view, SharedEditingState& shared)
{
    // The view becomes the owner through the QObject parent, so the reference is valid as long as
    // the view lives.
    return *new CanvasAccessories(view, PenLinkEnvironment::forApplication(shared));
}

CanvasAccessories* canvasAccessories(const DrawView& view) { return view.findChild<CanvasAccessories*>(); }

} // namespace ink
