// The functions the media module exports (media_module.h); nothing else of it is seen from outside.

#include "kit/media/media_module.h"
#include "kit/media/qt_audio_devices.h"
#include "kit/media/qt_camera.h"

#include <QCameraDevice>
#include <QMediaDevices>

#include <type_traits>

extern "C" {

kit::audio::AudioDevices* inkwright_media_audio_devices()
{
    static kit::audio::QtAudioDevices devices;
    return &devices;
}

bool inkwright_media_has_camera()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

kit::media::Camera* inkwright_media_make_camera()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    return device.isNull() ? nullptr : new kit::media::QtCamera(device);
}

} // extern "C"

// What the application calls them as.
static_assert(std::is_same_v<decltype(inkwright_media_audio_devices), kit::media::AudioDevicesFunction>);
static_assert(std::is_same_v<decltype(inkwright_media_has_camera), kit::media::HasCameraFunction>);
static_assert(std::is_same_v<decltype(inkwright_media_make_camera), kit::media::MakeCameraFunction>);
