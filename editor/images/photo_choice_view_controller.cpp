/*
 * Builds the photo-source popover's view and works out where it and the camera picker popover
 * anchor. The constructor only stores the two callbacks, the camera flag and the gradient size.
 * loadView lays out the caption and two wide buttons over the gradient. The placement functions
 * return a 1x1 anchor rectangle with an arrow direction, chosen from orientation and tool side.
 */
#include "editor/images/photo_choice_view_controller.h"

#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/popover_gradient.h"

namespace editor {

PhotoChoiceViewController::PhotoChoiceViewController(std::function<void()> photoLibrary, std::function<void()> camera,
                                                     bool cameraAvailable, QSizeF editorViewSize, QObject* parent)
    : kit::ui::ViewController(parent),
      onPhotoLibrary_(std::move(photoLibrary)),
      onCamera_(std::move(camera)),
      cameraAvailable_(cameraAvailable),
      gradientSize_(editorViewSize)
{
}

PhotoChoiceViewController::~PhotoChoiceViewController() = default;

void PhotoChoiceViewController::loadView()
{
    auto* root = new kit::ui::View(QRectF(0, 0, kWidth, kHeight));
    auto* gradient = new notebooks::PopoverGradientView(root);
    kit::ui::setFrame(gradient, QRectF(QPointF(0, 0), gradientSize_));

    caption_ = new kit::ui::Label(QRectF(20, 20, 200, 30), kit::localized(QStringLiteral("ImportFrom")), root);
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSizeF(18);
    caption_->setTextFont(font);
    caption_->setTextColor(Qt::white);
    caption_->setShadowColor(Qt::black);
    caption_->setShadowOffset(QPointF(1, 1));

    photoLibrary_ = notebooks::makeWideButton(root, QRectF(15, 65, 250, 40), kit::localized(QStringLiteral("PhotoLibrary")),
                                              [this] {
                                                  // An empty callback is skipped, so a button built
                                                  // without one does nothing when tapped.
                                                  if (onPhotoLibrary_)
                                                      onPhotoLibrary_();
                                              });
    camera_ = notebooks::makeWideButton(root, QRectF(15, 125, 250, 40), kit::localized(QStringLiteral("Camera")), [this] {
        if (onCamera_)
            onCamera_();
    });
    // The Camera button is still built and shown when no camera exists, only disabled.
    camera_->setEnabled(cameraAvailable_);
    setView(root);
}

PopoverPlacement photoChoicePlacement(bool landscape, int toolSide)
{
    const QSizeF size(PhotoChoiceViewController::kWidth, PhotoChoiceViewController::kHeight);
    // In portrait toolSide is ignored and the popover may point any way.
    if (!landscape)
        return {size, QRectF(249, 0, 1, 1), PopoverArrow::Any};
    // Only toolSide 1 anchors left at x 90. Any other value, such as 0 or 2, falls to the right
    // anchor at x 820.
    if (toolSide == 1)
        return {size, QRectF(90, 550, 1, 1), PopoverArrow::Left};
    return {size, QRectF(820, 550, 1, 1), PopoverArrow::Right};
}

PopoverPlacement photoPickerPlacement(bool landscape, int toolSide, QSizeF contentSize)
{
    // The picker anchors 36 points right of the source popover in portrait (285 against 249) and
    // 50 points lower in landscape (600 against 550).
    if (!landscape)
        return {contentSize, QRectF(285, 0, 1, 1), PopoverArrow::Any};
    if (toolSide == 1)
        return {contentSize, QRectF(90, 600, 1, 1), PopoverArrow::Left};
    return {contentSize, QRectF(820, 600, 1, 1), PopoverArrow::Right};
}

} // namespace editor
