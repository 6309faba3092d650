#pragma once
// Qt Multimedia, loaded when the sound devices or the camera are first used rather than at every
// launch: linked in, it and the twenty-odd sound libraries it pulls in would be mapped and relocated
// before the first window shows. Everything that touches it lives in the inkwright-media module
// beside the program; the module hands out the kit's own interfaces (audio_devices.h, camera.h)
// through the functions below, and stays loaded for the life of the process.

#include <QString>

namespace kit::audio {
class AudioDevices;
}

namespace kit::media {

class Camera;

// What the module exports, each under the name in kMediaModuleFunctions.
extern "C" {
// The system's sound devices, kept by the module.
using AudioDevicesFunction = kit::audio::AudioDevices*();
// Whether the system has a camera.
using HasCameraFunction = bool();
// The default camera, owned by the caller; null when there is none.
using MakeCameraFunction = Camera*();
}

struct MediaModule {
    AudioDevicesFunction* audioDevices = nullptr;
    HasCameraFunction* hasCamera = nullptr;
    MakeCameraFunction* makeCamera = nullptr;
};

// The loaded module, or null when it is missing or incomplete; then error (when given) says why.
// Loads on the first call, once for the process; a failure is logged once.
const MediaModule* mediaModule(QString* error = nullptr);

// The module beside the running program.
QString mediaModulePath();

// Tests: the module is loaded from path from now on (a missing file: no module); empty goes back to
// the one beside the program.
void setMediaModulePathForTests(const QString& path);

} // namespace kit::media
