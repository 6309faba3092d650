#pragma once
// The application's audio session: what it means to do with sound (play only, or play and record)
// and whether a microphone is there. On the desktop the category is a statement of intent the
// recorder and player rely on, and a microphone is there when the system has a default input.
//
// Main thread only. Tests derive from it to make a category change fail.

#include "kit/audio/audio_error.h"

#include <optional>

namespace kit::audio {

class AudioSession {
public:
    enum class Category { SoloAmbient, Playback, PlayAndRecord };

    // The session of the running application.
    static AudioSession& sharedInstance();

    AudioSession() = default;
    virtual ~AudioSession() = default;
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    // nullopt when the session took the category (it then keeps it).
    virtual std::optional<AudioError> setCategory(Category category);
    virtual std::optional<AudioError> setActive(bool active);
    Category category() const { return category_; }
    bool isActive() const { return active_; }

    // Whether there is a microphone to record from (audioDevices().hasInput()).
    virtual bool inputIsAvailable() const;

private:
    Category category_ = Category::SoloAmbient;
    bool active_ = false;
};

} // namespace kit::audio
