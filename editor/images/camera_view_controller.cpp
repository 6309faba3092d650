#include "editor/images/camera_view_controller.h"

#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/popover_gradient.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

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

    status_ = new kit::ui::Label(QRectF(15, 164, 450, 30), QString(), root);
    status_->setTextColor(Qt::white);
    status_->setTextAlignment(Qt::AlignHCenter);

    shutter_ = notebooks::makeWideButton(root, QRectF(115, 370, 250, 40), kit::localized(QStringLiteral("TakePicture")),
                                         [this] {
                                             if (capture_ && capture_->isReadyForCapture())
                                                 capture_->capture();
                                         });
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
    if (camera_)
        return;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        showUnavailable();
        return;
    }
    session_ = std::make_unique<QMediaCaptureSession>();
    camera_ = std::make_unique<QCamera>(device);
    capture_ = std::make_unique<QImageCapture>();
    sink_ = std::make_unique<QVideoSink>();
    session_->setCamera(camera_.get());
    session_->setImageCapture(capture_.get());
    session_->setVideoSink(sink_.get());

    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { showFrame(frame); });
    QObject::connect(capture_.get(), &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
        if (shutter_)
            shutter_->setEnabled(ready);
    });
    QObject::connect(capture_.get(), &QImageCapture::imageCaptured, this, [this](int, const QImage& picture) {
        if (!picture.isNull() && taken_)
            taken_(picture);
    });
    QObject::connect(capture_.get(), &QImageCapture::errorOccurred, this, [this] { showUnavailable(); });
    QObject::connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
        if (error != QCamera::NoError)
            showUnavailable();
    });
    if (status_)
        status_->setText(QString());
    camera_->start();
}

void CameraViewController::stopCamera()
{
    if (camera_)
        camera_->stop();
    if (session_) {
        session_->setVideoSink(nullptr);
        session_->setImageCapture(nullptr);
        session_->setCamera(nullptr);
    }
    sink_.reset();
    capture_.reset();
    camera_.reset();
    session_.reset();
    if (shutter_)
        shutter_->setEnabled(false);
}

void CameraViewController::showFrame(const QVideoFrame& frame)
{
    if (!viewfinder_)
        return;
    const QImage picture = frame.toImage();
    if (!picture.isNull())
        viewfinder_->setImage(kit::ui::Image(picture));
}

void CameraViewController::showUnavailable()
{
    if (status_)
        status_->setText(kit::localized(QStringLiteral("CameraNotAvailable")));
    if (shutter_)
        shutter_->setEnabled(false);
}

} // namespace editor
