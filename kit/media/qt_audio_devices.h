#pragma once
// The system's sound devices through Qt Multimedia (QMediaDevices, QAudioSource, QAudioSink): the
// default microphone and speaker. A device that does not take the asked format directly is run in
// its preferred format, converted on the way (PcmConverter). Built into the media module only; the
// application reaches it through audioDevices().

#include "kit/audio/audio_devices.h"

namespace kit::audio {

class QtAudioDevices final : public AudioDevices {
public:
    bool hasInput() const override;
    std::unique_ptr<AudioInputDevice> makeInput() override;
    std::unique_ptr<AudioOutputDevice> makeOutput() override;
};

} // namespace kit::audio
