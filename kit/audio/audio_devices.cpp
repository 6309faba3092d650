#include "kit/audio/audio_devices.h"

#include "kit/audio/qt_audio_devices.h"

namespace kit::audio {

namespace {
AudioDevices* installed = nullptr;
}

AudioDevices& audioDevices()
{
    if (installed)
        return *installed;
    static QtAudioDevices system;
    return system;
}

void setAudioDevices(AudioDevices* devices)
{
    installed = devices;
}

} // namespace kit::audio
