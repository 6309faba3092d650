#pragma once
// A picture of what a view shows now, children included, at the screen's pixel density: laid
// over the view and faded, it hides a rebuild behind a cross-fade.

#include "kit/ui/image.h"

class QWidget;

namespace kit::ui {

// The view's current look over its bounds; a null Image for no view or an empty one.
Image snapshot(QWidget* view);

} // namespace kit::ui
