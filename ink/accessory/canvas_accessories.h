#pragma once
// The pen input a canvas takes beside touches: the pen accessory link, and the pressure stylus unless
// the setting "JaJaStylus" is switched off. Made right after the canvas view, as the last steps of making a
// canvas, and kept as a child of the view, so it goes with it; its destructor touches nothing of the
// canvas (which the view destroys first).
//
//     drawView_ = new ink::DrawView(QRect(0, 0, 768, 960), inkState_);
//     ink::attachCanvasAccessories(*drawView_, shared_);

#include "ink/accessory/ja_ja_stylus.h"
#include "ink/accessory/pen_accessory_link.h"

#include <QObject>

#include <memory>

namespace ink {

class DrawView;

class CanvasAccessories : public QObject {
    Q_OBJECT
public:
    CanvasAccessories(DrawView& view, PenLinkEnvironment environment);
    ~CanvasAccessories() override;

    PenAccessoryLink& link() { return *link_; }
    // Null when "JaJaStylus" was switched off when the canvas was made (never written counts as on).
    JaJaStylus* stylus() const { return stylus_.get(); }

private:
    std::unique_ptr<PenAccessoryLink> link_;
    std::unique_ptr<JaJaStylus> stylus_;
};

// Makes the view's CanvasAccessories for the application (shared accessory manager, key window
// orientation, the process's pen decoder). Answers it; it belongs to the view.
CanvasAccessories& attachCanvasAccessories(DrawView& view, SharedEditingState& shared);
// The view's accessories, or null.
CanvasAccessories* canvasAccessories(const DrawView& view);

} // namespace ink
