/*
 * Grabs the widget, children included, into an Image; no view or zero size gives null.
 */
#include "kit/ui/snapshot.h"

#include <QPixmap>
#include <QWidget>

namespace kit::ui {

Image snapshot(QWidget* view)
{
    if (!view || view->width() <= 0 || view->height() <= 0)
        return {};
    QImage pixels = view->grab().toImage();
    return Image(std::move(pixels));
}

} // namespace kit::ui
