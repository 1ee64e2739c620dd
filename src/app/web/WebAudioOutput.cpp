#include "app/web/WebAudioOutput.h"

#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>

namespace {

// The EM_JS bodies are JavaScript, which the formatter would break (!== and => split apart).
// clang-format off
// Seconds of sound scheduled beyond now, or -1 while the page's context is missing or not running.
EM_JS(double, web_audio_queued_seconds, (), {
    const a = Module.tarmacAudio;
    if (!a || !a.context || a.context.state !== 'running') return -1;
    return Math.max(0, a.next - a.context.currentTime);
});

// Schedules interleaved stereo samples right after what is already queued.
EM_JS(void, web_audio_queue, (const float* samples, int frames, int rate), {
    const a = Module.tarmacAudio;
    if (!a || !a.context || frames <= 0) return;
    const buffer = a.context.createBuffer(2, frames, rate);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    const base = samples >> 2;
    for (let i = 0; i < frames; ++i) {
        left[i] = HEAPF32[base + 2 * i];
        right[i] = HEAPF32[base + 2 * i + 1];
    }
    const source = a.context.createBufferSource();
    source.buffer = buffer;
    source.connect(a.context.destination);
    // After a gap (a stalled frame) start a little ahead rather than in the past.
    const start = Math.max(a.next, a.context.currentTime + 0.01);
    source.start(start);
    a.next = start + frames / rate;
});

// clang-format on

} // namespace

WebAudioOutput::~WebAudioOutput() {
    if (playing_) audio_->setMixedByFrontend(false);
}

void WebAudioOutput::pump(double frameSeconds) {
    lead_ = nextLead(lead_, frameSeconds);
    const double queued = web_audio_queued_seconds();
    const bool running = queued >= 0.0;
    if (running != playing_) {
        playing_ = running;
        audio_->setMixedByFrontend(running);
    }
    if (!running) return;
    const double missing = std::clamp(lead_ - queued, 0.0, lead_);
    const int frames = static_cast<int>(std::lround(missing * kSampleRate));
    // Tiny top-ups would schedule hundreds of buffers a second.
    if (frames < kSampleRate / 200) return;
    buffer_.assign(static_cast<std::size_t>(frames) * kChannels, 0.0f);
    audio_->mix(buffer_.data(), frames, kSampleRate);
    web_audio_queue(buffer_.data(), frames, kSampleRate);
}
