#include "platform/AudioSource.h"

namespace platform {

void AudioSource::onCreate() {}
void AudioSource::onDisable() {}
void AudioSource::onDestroy() {}
void AudioSource::play() {}
void AudioSource::stop() {}
bool AudioSource::isPlaying() const { return false; }

} // namespace platform
