#include "platform/Audio.h"

#include "platform/Log.h"

#include <algorithm>

namespace platform {

struct Audio::Impl {
    const Log* log;
    float volume = 1.0f;
    bool external = false;
};

Audio::Audio(const Log& log) : impl_(std::make_unique<Impl>()) { impl_->log = &log; }
Audio::~Audio() = default;
float Audio::listenerVolume() const { return impl_->volume; }
void Audio::setListenerVolume(float volume) { impl_->volume = std::clamp(volume, 0.0f, 1.0f); }
void Audio::playClipAtPoint(const ClipRef&, Vec3, float) {}
int Audio::startVoice(const ClipRef&, float, bool) { return 0; }
void Audio::stopVoice(int) {}
bool Audio::isVoicePlaying(int) const { return false; }
void Audio::setVoiceVolume(int, float) {}
void Audio::mix(float* out, int frames, int) { std::fill(out, out + 2 * frames, 0.0f); }
void Audio::advance(float) {}
bool Audio::mixedByFrontend() const { return impl_->external; }
void Audio::setMixedByFrontend(bool mixed) { impl_->external = mixed; }

} // namespace platform
