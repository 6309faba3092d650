#pragma once
// The default camera through Qt Multimedia (QCamera, QMediaCaptureSession, QImageCapture,
// QVideoSink). Built into the media module only; the application reaches it through makeCamera().

#include "kit/media/camera.h"

#include <QCameraDevice>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

namespace kit::media {

class QtCamera final : public Camera {
public:
    explicit QtCamera(QCameraDevice device);
    ~QtCamera() override;

    void start(Handlers handlers) override;
    void stop() override;
    bool capture() override;

private:
    QCameraDevice device_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QImageCapture> capture_;
    std::unique_ptr<QVideoSink> sink_;
};

} // namespace kit::media
