#pragma once
// The look of the application's form sheets (540 x 620 points, sliding up from the bottom): a
// background picture chosen by the visual style ("UIStyle"), a red close button in the top right
// corner and wide buttons with a white title on a picture stretched between caps of 14 points.
// The help and first-use screens use all of it; other sheets take the background alone.

#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/view.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace help {

inline constexpr QRectF kFormSheetBounds{0, 0, 540, 620};
inline constexpr QRectF kCloseButtonFrame{480, 10, 30, 30};

struct FormSheetBackground {
    QString picture; // laid over the whole sheet
    QColor color;    // the sheet's own colour beneath it
};

// 0: "modalBGMetal.png" on black; 1: "modalBG.png" on the platform's brown; any other value none
// (no picture, the sheet's default background).
std::optional<FormSheetBackground> formSheetBackground(int uiStyle);

// Gives sheet the style's colour and lays the picture over all of it, beneath its other children.
// Returns the picture's view, null for a style without a background.
kit::ui::ImageView* applyFormSheetBackground(kit::ui::View* sheet, int uiStyle);

// The close button: "redX.png" at (480, 10, 30, 30), no background; action on touch-up inside.
kit::ui::Button* makeFormSheetCloseButton(QWidget* sheet, std::function<void()> action);

// A wide button: white title on picture ("button_print.png", "button_green.png"...) stretched
// between caps of 14 points.
kit::ui::Button* makeFormSheetButton(QWidget* parent, const QRectF& frame, const QString& title,
                                     const QString& picture, std::function<void()> action);

} // namespace help
