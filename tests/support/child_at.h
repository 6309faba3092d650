#pragma once
// Finding a screen's controls by the frames the screen gives them.

#include "kit/ui/view.h"

#include <QRectF>
#include <QWidget>

// The child (at any depth) of type T placed at frame in its parent, or null.
template <typename T>
T* childAt(QWidget* root, const QRectF& frame)
{
    for (T* child : root->findChildren<T*>())
        if (kit::ui::frame(child) == frame)
            return child;
    return nullptr;
}
