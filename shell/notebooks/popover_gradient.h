#pragma once
// The background every popover of the library lays beneath its controls: a top-to-bottom
// gradient over the whole view in the colours of the visual style ("UIStyle"): brown for 1, grey
// for 0, nothing for any other value.

#include "kit/ui/view.h"

#include <QColor>

#include <optional>
#include <utility>

namespace notebooks {

// The gradient's top and bottom colours for a "UIStyle" value; none for a style without one.
std::optional<std::pair<QColor, QColor>> popoverGradientColors(int uiStyle);

class PopoverGradientView : public kit::ui::View {
    Q_OBJECT
public:
    // Reads "UIStyle" from the user defaults.
    explicit PopoverGradientView(QWidget* parent = nullptr);
    PopoverGradientView(int uiStyle, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::pair<QColor, QColor>> colors_;
};

} // namespace notebooks
