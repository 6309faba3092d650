#pragma once
// A layer that takes touches only on its children: a click where no child lies reaches whatever is
// below the layer (the placed-images layer lies over the typed text this way).

#include "kit/ui/view.h"

namespace editor {

class PassThroughView : public kit::ui::View {
    Q_OBJECT
public:
    explicit PassThroughView(const QRectF& frame, QWidget* parent = nullptr);

    // Whether a click at point (in this view's points) is taken here.
    bool takesClickAt(const QPointF& point) const;

protected:
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Limits the view's clickable area to its visible children.
    void updateClickArea();
};

} // namespace editor
