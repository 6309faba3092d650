/*
 * Keeps the session's category and active flag, which are always accepted, and reports a
 * microphone when the audio devices have an input.
 */
#include "kit/audio/audio_session.h"

#include "kit/audio/audio_devices.h"

namespace kit::audio {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

std::optional<AudioError> AudioSession::setCategory(Category category)
{
    category_ = category;
    return std::nullopt;
}

std::optional<AudioError> AudioSession::setActive(bool active)
{
    active_ = active;
    return std::nullopt;
}

bool AudioSession::inputIsAvailable() const
{
    return audioDevices().hasInput();
}

} // namespace kit::audio
