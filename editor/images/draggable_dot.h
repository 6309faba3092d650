#pragma once
// A corner handle of the photo being placed. Touching one sets the shared `updatingImage` to its
// `ident` (2 top left, 3 top right, 4 bottom left, 5 bottom right); dragging moves it (the top-left
// and bottom-right handles along the corner diagonal, so the photo keeps its ratio, the other two
// freely); releasing posts "makeSlopes". The image placing's framing timer then reshapes the photo
// around the handles, or snaps a handle back.
//
// The corner diagonal is one value for every handle of the process: each handle's makeSlopes
// writes it from its `ptOne` and `ptTwo`, the moving handles read it.
//
// Threading: main thread only.

#include "editor/images/image_rules.h"

#include "kit/ui/image_view.h"

#include <QPointF>

struct SharedEditingState;

namespace editor {

class DraggableDot : public kit::ui::ImageView {
    Q_OBJECT
public:
    DraggableDot(SharedEditingState& shared, const kit::ui::Image& picture, QWidget* parent = nullptr);

    int ident = 0;
    QPointF ptOne; // its own origin
    QPointF ptTwo; // the origin of the opposite handle

    // `ident` becomes 0.
    void allocIdent();
    // Recomputes the shared corner diagonal from ptOne and ptTwo.
    void makeSlopes();

    static Diagonal& cornerDiagonal();

    // ---- touches (points in the handle's own points) ----
    void touchesBegan(const QPointF& point);
    void touchesMoved(const QPointF& point);
    void touchesEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF pointInView(const QMouseEvent* event) const;

    SharedEditingState& shared_;
    QPointF startLocation_;
};

} // namespace editor
