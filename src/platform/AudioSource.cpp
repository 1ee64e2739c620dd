/*
 * Plays one clip for its object through a single mixer voice, whose handle is kept in voice_ with
 * 0 meaning none. Disabling or destroying the component stops that voice.
 */
#include "platform/AudioSource.h"

#include "platform/Engine.h"

namespace platform {

void AudioSource::onCreate() {
    if (playOnCreate) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::update() {
    // A volume changed while sounding reaches the voice on the next frame.
    if (voice_ != 0 && volume != voiceVolume_) {
        engine().audio().setVoiceVolume(voice_, volume);
        voiceVolume_ = volume;
    }
}

void AudioSource::play() {
    Audio& audio = engine().audio();
    // The handle is about to be replaced, and without it the old voice could no longer be stopped.
    if (voice_ != 0) audio.stopVoice(voice_);
    voice_ = audio.startVoice(clip, volume, loop, bus);
    voiceVolume_ = volume;
}

void AudioSource::stop() {
    if (voice_ == 0) return;
    engine().audio().stopVoice(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    // A one-shot that has run out leaves its handle non-zero, so the mixer must be asked too.
    return voice_ != 0 && engine().audio().isVoicePlaying(voice_);
}

} // namespace platform
