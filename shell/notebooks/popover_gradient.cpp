/*
 * Maps a style number to a pair of gradient colours once, at construction, and paints them top to
 * bottom over the view. A style without colours paints nothing.
 */
#include "shell/notebooks/popover_gradient.h"

#include "kit/foundation/user_defaults.h"

#include <QLinearGradient>
#include <QPainter>

namespace notebooks {

std::optional<std::pair<QColor, QColor>> popoverGradientColors(int uiStyle)
{
    switch (uiStyle) {
    case 0:
        // At zero saturation the hue has no effect, giving a grey that runs from value 0.7 at the
        // top to 0.15 at the bottom.
        return std::pair{QColor::fromHsvF(0, 0, 0.7), QColor::fromHsvF(0, 0, 0.15)};
    case 1:
        return std::pair{QColor::fromHsvF(0.1f, 0.6f, 0.7f), QColor::fromHsvF(0.1f, 0.3f, 0.15f)};
    default:
        return std::nullopt;
    }
}

PopoverGradientView::PopoverGradientView(QWidget* parent)
    : PopoverGradientView(kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle")), parent)
{
}

PopoverGradientView::PopoverGradientView(int uiStyle, QWidget* parent)
    : kit::ui::View(parent), colors_(popoverGradientColors(uiStyle))
{
    setUserInteractionEnabled(false);
}

void PopoverGradientView::paintEvent(QPaintEvent*)
{
    if (!colors_)
        return;
    QPainter painter(this);
    // The gradient is rebuilt from the current height on every paint, so it spans the view after a
    // resize.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, colors_->first);
    gradient.setColorAt(1, colors_->second);
    painter.fillRect(rect(), gradient);
}

} // namespace notebooks
