/*
 * Runs the default camera through a Qt capture session. start() builds the session, camera, image
 * capture and video sink, ties them together and routes their signals to the caller's handlers;
 * stop() detaches and destroys them. start() calls stop() first, so starting again replaces the
 * handlers, and the destructor stops too.
 */
#include "kit/media/qt_camera.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoSink>

namespace kit::media {

QtCamera::QtCamera(QCameraDevice device) : device_(std::move(device)) {}

QtCamera::~QtCamera()
{
    stop();
}

void QtCamera::start(Handlers handlers)
{
    stop();
    session_ = std::make_unique<QMediaCaptureSession>();
    camera_ = std::make_unique<QCamera>(device_);
    capture_ = std::make_unique<QImageCapture>();
    sink_ = std::make_unique<QVideoSink>();
    session_->setCamera(camera_.get());
    session_->setImageCapture(capture_.get());
    session_->setVideoSink(sink_.get());

    // The connections go with the objects they are made on, so that nothing is told after stop().
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(), [frame = handlers.frame](const QVideoFrame& video) {
        // Frames that do not convert to an image are dropped, and an empty handler is skipped.
        const QImage picture = video.toImage();
        if (!picture.isNull() && frame)
            frame(picture);
    });
    QObject::connect(capture_.get(), &QImageCapture::readyForCaptureChanged, capture_.get(),
                     [ready = handlers.readyToCapture](bool isReady) {
                         if (ready)
                             ready(isReady);
                     });
    QObject::connect(capture_.get(), &QImageCapture::imageCaptured, capture_.get(),
                     [captured = handlers.captured](int, const QImage& picture) {
                         if (!picture.isNull() && captured)
                             captured(picture);
                     });
    QObject::connect(capture_.get(), &QImageCapture::errorOccurred, capture_.get(),
                     [failed = handlers.failed](int, QImageCapture::Error, const QString& text) {
                         if (failed)
                             failed(text);
                     });
    QObject::connect(camera_.get(), &QCamera::errorOccurred, camera_.get(),
                     [failed = handlers.failed](QCamera::Error error, const QString& text) {
                         // Only real errors reach failed; NoError notifications are ignored.
                         if (error != QCamera::NoError && failed)
                             failed(text);
                     });
    camera_->start();
}

void QtCamera::stop()
{
    // The camera is stopped and every part detached from the session before any object is
    // destroyed.
    if (camera_)
        camera_->stop();
    if (session_) {
        session_->setVideoSink(nullptr);
        session_->setImageCapture(nullptr);
        session_->setCamera(nullptr);
    }
    // The sink goes first, then capture, camera and session; each connection goes with the object
    // it was made on, so no handler runs afterwards.
    sink_.reset();
    capture_.reset();
    camera_.reset();
    session_.reset();
}

bool QtCamera::capture()
{
    // False before start(), after stop(), or while the capture is not ready; the picture itself
    // arrives later through captured.
    if (!capture_ || !capture_->isReadyForCapture())
        return false;
    capture_->capture();
    return true;
}

} // namespace kit::media
