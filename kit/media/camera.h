#pragma once
// The camera: the default camera's picture live, and still pictures taken from it, through the media
// module (media_module.h). Where the module cannot be loaded there is no camera.
//
// Time: the handlers run on the main thread, as the camera goes; none runs after stop().

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace kit::media {

class Camera {
public:
    struct Handlers {
        std::function<void(const QImage&)> frame;    // each picture of the live view
        std::function<void(bool)> readyToCapture;    // whether capture() can take a picture now
        std::function<void(const QImage&)> captured; // each picture taken
        std::function<void(const QString&)> failed;  // the camera is gone, busy or refused
    };

    virtual ~Camera() = default;
    virtual void start(Handlers handlers) = 0;
    virtual void stop() = 0;
    // Takes a picture when ready (it reaches captured); false when not ready.
    virtual bool capture() = 0;
};

bool hasCamera();
// The default camera; null when there is none.
std::unique_ptr<Camera> makeCamera();

} // namespace kit::media
