#pragma once
// The popover that asks where a photo comes from: "PhotoLibrary" (a picture file) or "Camera",
// under the caption "ImportFrom". The Camera button is disabled when no camera is there. The
// screen only offers the choice; the image placing opens the picker. Where it and the picker open
// is decided here as plain geometry.

#include "editor/tools/tool_modes.h"

#include "kit/ui/view_controller.h"

#include <QSizeF>

#include <functional>

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

namespace editor {

class PhotoChoiceViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 200;

    // The background gradient is as large as the editor's view (editorViewSize), so only its top
    // shows in the popover.
    PhotoChoiceViewController(std::function<void()> photoLibrary, std::function<void()> camera, bool cameraAvailable,
                              QSizeF editorViewSize, QObject* parent = nullptr);
    ~PhotoChoiceViewController() override;

    // After the view has loaded.
    kit::ui::Label* caption() const { return caption_; }
    kit::ui::Button* photoLibraryButton() const { return photoLibrary_; }
    kit::ui::Button* cameraButton() const { return camera_; }

protected:
    void loadView() override;

private:
    std::function<void()> onPhotoLibrary_;
    std::function<void()> onCamera_;
    bool cameraAvailable_;
    QSizeF gradientSize_;
    kit::ui::Label* caption_ = nullptr;
    kit::ui::Button* photoLibrary_ = nullptr;
    kit::ui::Button* camera_ = nullptr;
};

// The source popover: from the action bar in portrait, beside the landscape menu (pointing at it)
// in landscape.
PopoverPlacement photoChoicePlacement(bool landscape, int toolSide);
// The picker popover (the camera), a little below the source popover; contentSize is the picker's.
PopoverPlacement photoPickerPlacement(bool landscape, int toolSide, QSizeF contentSize);

} // namespace editor
