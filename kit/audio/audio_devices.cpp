#include "kit/audio/audio_devices.h"

#include "kit/media/media_module.h"

namespace kit::audio {

namespace {

AudioDevices* installed = nullptr;

// Where the media module cannot be loaded: no microphone and no speaker, so recording and playing
// fail as they do on a machine without them.
class NoAudioDevices final : public AudioDevices {
public:
    bool hasInput() const override { return false; }
    std::unique_ptr<AudioInputDevice> makeInput() override { return nullptr; }
    std::unique_ptr<AudioOutputDevice> makeOutput() override { return nullptr; }
};

} // namespace

AudioDevices& audioDevices()
{
    if (installed)
        return *installed;
    if (const media::MediaModule* module = media::mediaModule())
        return *module->audioDevices();
    static NoAudioDevices none;
    return none;
}

void setAudioDevices(AudioDevices* devices)
{
    installed = devices;
}

} // namespace kit::audio
