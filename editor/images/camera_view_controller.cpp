/*
 * Runs one camera session per appearance. viewWillAppear starts it, and viewWillDisappear or the
 * destructor stops it; camera_ is the only state that says a session is live. The camera's
 * handlers write straight into the viewfinder, the shutter and the taken callback. A failure, or
 * no camera at all, ends in showUnavailable.
 */
#include "editor/images/camera_view_controller.h"

#include "kit/media/camera.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/popover_gradient.h"

namespace editor {

CameraViewController::CameraViewController(std::function<void(const QImage&)> taken, QObject* parent)
    : kit::ui::ViewController(parent), taken_(std::move(taken))
{
}

CameraViewController::~CameraViewController()
{
    stopCamera();
}

void CameraViewController::loadView()
{
    auto* root = new kit::ui::View(QRectF(0, 0, kWidth, kHeight));
    auto* gradient = new notebooks::PopoverGradientView(root);
    kit::ui::setFrame(gradient, QRectF(0, 0, kWidth, kHeight));

    viewfinder_ = new kit::ui::ImageView(root);
    viewfinder_->setFrame(QRectF(15, 15, 450, 338));
    viewfinder_->setContentMode(kit::ui::ImageView::ContentMode::ScaleAspectFit);
    viewfinder_->setBackgroundColor(Qt::black);

    // Laid over the middle of the viewfinder, and empty unless the camera cannot be used.
    status_ = new kit::ui::Label(QRectF(15, 164, 450, 30), QString(), root);
    status_->setTextColor(Qt::white);
    status_->setTextAlignment(Qt::AlignHCenter);

    shutter_ = notebooks::makeWideButton(root, QRectF(115, 370, 250, 40), kit::localized(QStringLiteral("TakePicture")),
                                         [this] {
                                             if (camera_)
                                                 camera_->capture();
                                         });
    // Enabled only when the camera reports through readyToCapture that it can take a picture.
    shutter_->setEnabled(false);
    setView(root);
}

void CameraViewController::viewWillAppear(bool animated)
{
    kit::ui::ViewController::viewWillAppear(animated);
    startCamera();
}

void CameraViewController::viewWillDisappear(bool animated)
{
    kit::ui::ViewController::viewWillDisappear(animated);
    stopCamera();
}

void CameraViewController::startCamera()
{
    // Appearing again without disappearing first keeps the running session.
    if (camera_)
        return;
    camera_ = kit::media::makeCamera();
    if (!camera_) {
        showUnavailable();
        return;
    }
    kit::media::Camera::Handlers handlers;
    handlers.frame = [this](const QImage& picture) {
        if (viewfinder_)
            viewfinder_->setImage(kit::ui::Image(picture));
    };
    handlers.readyToCapture = [this](bool ready) {
        if (shutter_)
            shutter_->setEnabled(ready);
    };
    handlers.captured = [this](const QImage& picture) {
        if (taken_)
            taken_(picture);
    };
    handlers.failed = [this](const QString&) { showUnavailable(); };
    // Clears an earlier "CameraNotAvailable" when a new session starts.
    if (status_)
        status_->setText(QString());
    camera_->start(std::move(handlers));
}

void CameraViewController::stopCamera()
{
    if (camera_)
        camera_->stop();
    // Dropping the camera lets the next startCamera make a new one.
    camera_.reset();
    if (shutter_)
        shutter_->setEnabled(false);
}

void CameraViewController::showUnavailable()
{
    if (status_)
        status_->setText(kit::localized(QStringLiteral("CameraNotAvailable")));
    if (shutter_)
        shutter_->setEnabled(false);
}

} // namespace editor
