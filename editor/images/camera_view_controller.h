#pragma once
// The camera picker: the default camera's picture live, and a shutter button that hands the picture
// taken to the image placing. The camera runs only while the screen is on screen. When the camera
// fails (gone, busy, refused) the screen says "CameraNotAvailable" and the shutter stays disabled.

#include "kit/ui/view_controller.h"

#include <QImage>
#include <QSizeF>

#include <functional>
#include <memory>

namespace kit::media {
class Camera;
}

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace editor {

class CameraViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 480;
    static constexpr double kHeight = 430;

    explicit CameraViewController(std::function<void(const QImage&)> taken, QObject* parent = nullptr);
    ~CameraViewController() override;

    // After the view has loaded.
    kit::ui::Label* status() const { return status_; }
    kit::ui::Button* shutter() const { return shutter_; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startCamera();
    void stopCamera();
    void showUnavailable();

    std::function<void(const QImage&)> taken_;
    std::unique_ptr<kit::media::Camera> camera_;
    kit::ui::ImageView* viewfinder_ = nullptr;
    kit::ui::Button* shutter_ = nullptr;
    kit::ui::Label* status_ = nullptr;
};

} // namespace editor
