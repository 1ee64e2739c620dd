#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"

namespace platform {

// A sound that belongs to an object: play, stop, and whether it is playing.
class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnCreate = false;
    AudioBus bus = AudioBus::Effects;

    void onCreate() override;
    void onDisable() override;
    void onDestroy() override;
    // Passes a changed volume on to the sounding voice.
    void update() override;

    // Starts the clip from its beginning (a playing voice is restarted).
    void play();
    // Stops it.
    void stop();
    // Whether it is still sounding.
    bool isPlaying() const;

private:
    int voice_ = 0;
    float voiceVolume_ = 1.0f; // the volume the voice was last given
};

} // namespace platform
