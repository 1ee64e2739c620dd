/*
 * Synthesises the game's effects, engine loops and music from short recipes of notes. A recipe
 * fills a Sequence and wraps it in a deferred clip, which states its length at once and makes its
 * samples when they are first needed. GameSoundClips holds the one shared set, from which scenes
 * and cars take references, and MakeNextSoundClip lets the rendering be spread over many calls.
 * The stated length and the samples come from separate steps, so a change to one needs a matching
 * change to the other.
 */
#include "scenes/SoundClips.h"

#include "menu/SoundsManager.h"
#include "platform/AudioSource.h"
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

namespace {

using platform::synth::Envelope;
using platform::synth::Note;
using platform::synth::noteFrequency;
using platform::synth::Sequence;
using platform::synth::Wave;

// Half this rate, 11025 Hz, is the highest frequency a clip can hold; partials and filters have to
// stay below it.
constexpr int kRate = 22050;

// The clip is shared and const, so several sources can hold it without copying its samples.
platform::ClipRef share(platform::AudioClip clip) {
    return std::make_shared<const platform::AudioClip>(std::move(clip));
}

// A clip made when first needed; `make` gives its samples, which are then kept within -1..1.
platform::ClipRef later(const std::string& name, std::size_t frames,
                        std::function<std::vector<float>()> make) {
    // Only the name, rate and frame count are settled now. The lambda owns make, so whatever make
    // captured lives until the clip is rendered.
    return share(platform::deferredClip(name, kRate, frames, [make = std::move(make)] {
        std::vector<float> samples = make();
        platform::synth::limit(samples, 1.0f);
        return samples;
    }));
}

// Renders a sequence and brings its loudest moment to `peak`, so the set sits at deliberate levels.
platform::ClipRef finish(const std::string& name, const Sequence& s, float peak) {
    // The sequence is captured by value because the recipe's local one is gone by the time the
    // samples are made.
    return later(name, platform::synth::renderedLength(s), [s, peak] {
        std::vector<float> samples = platform::synth::render(s);
        platform::synth::normalize(samples, peak);
        return samples;
    });
}

// Fills the fields that the recipes here share. The end frequency, low-pass and seed keep their
// defaults until a caller sets them, and noise notes pass a frequency of 0 because they have no
// pitch.
Note tone(float start, float duration, float frequency, Wave wave, float volume, Envelope envelope) {
    Note n;
    n.start = start;
    n.duration = duration;
    n.frequency = frequency;
    n.wave = wave;
    n.volume = volume;
    n.envelope = envelope;
    return n;
}

// A bell-like note: the fundamental with two quieter overtones that fade faster.
void bell(Sequence& s, float start, float duration, float frequency, float volume) {
    // A 0.5 s bell at 1568 Hz gets overtones at 3136 Hz for 0.3 s and 4704 Hz for 0.175 s, at 35%
    // and 15% of its volume, so the sound grows purer as it fades.
    s.notes.push_back(
        tone(start, duration, frequency, Wave::Sine, volume, {0.003f, 0.12f, 0.35f, duration * 0.6f}));
    s.notes.push_back(tone(start, duration * 0.6f, frequency * 2.0f, Wave::Sine, volume * 0.35f,
                           {0.002f, 0.06f, 0.2f, 0.15f}));
    s.notes.push_back(tone(start, duration * 0.35f, frequency * 3.0f, Wave::Sine, volume * 0.15f,
                           {0.002f, 0.03f, 0.1f, 0.08f}));
}

platform::ClipRef click() {
    Sequence s{kRate, {}, 0.005f};
    // Two layers start together: a falling tone gives the click its body, and a noise burst less
    // than half as long sharpens its start.
    Note body = tone(0.0f, 0.045f, 2200.0f, Wave::Triangle, 0.7f, {0.001f, 0.01f, 0.3f, 0.03f});
    body.endFrequency = 1200.0f;
    s.notes.push_back(body);
    Note tick = tone(0.0f, 0.02f, 0.0f, Wave::Noise, 0.25f, {0.0005f, 0.0f, 1.0f, 0.015f});
    tick.lowPass = 6000.0f;
    s.notes.push_back(tick);
    return finish("click", s, 0.5f);
}

platform::ClipRef afterStart() {
    Sequence s{kRate, {}, 0.02f};
    // Notes count in semitones from A4, so 12 is A5 and 22 is G6. The second bell enters at 0.09
    // s, while the first still rings.
    bell(s, 0.0f, 0.5f, noteFrequency(22), 1.0f);  // G6
    bell(s, 0.09f, 0.6f, noteFrequency(27), 0.9f); // C7
    return finish("afterStart", s, 0.7f);
}

platform::ClipRef checkPoint() {
    Sequence s{kRate, {}, 0.02f};
    const Envelope blip{0.003f, 0.04f, 0.6f, 0.05f};
    s.notes.push_back(tone(0.0f, 0.1f, noteFrequency(12), Wave::Triangle, 0.8f, blip)); // A5
    s.notes.push_back(tone(0.0f, 0.1f, noteFrequency(24), Wave::Sine, 0.2f, blip));     // its octave
    // The second blip is E6 with its octave, a fifth above the first. It starts at 0.09 s, just
    // before the first ends at 0.1 s, so no gap is heard.
    s.notes.push_back(
        tone(0.09f, 0.22f, noteFrequency(19), Wave::Triangle, 0.9f, {0.003f, 0.05f, 0.6f, 0.14f}));
    s.notes.push_back(tone(0.09f, 0.22f, noteFrequency(31), Wave::Sine, 0.2f, {0.003f, 0.05f, 0.5f, 0.14f}));
    return finish("checkPoint", s, 0.7f);
}

platform::ClipRef diamond() {
    Sequence s{kRate, {}, 0.02f};
    Note ping = tone(0.0f, 0.4f, noteFrequency(31), Wave::Sine, 1.0f, {0.002f, 0.05f, 0.4f, 0.3f}); // E7
    // The ping glides up one semitone as it sounds. The notes added below are its octave (43) and
    // the fifth above it (38).
    ping.endFrequency = noteFrequency(32);
    s.notes.push_back(ping);
    s.notes.push_back(tone(0.0f, 0.2f, noteFrequency(43), Wave::Sine, 0.25f, {0.002f, 0.03f, 0.3f, 0.12f}));
    s.notes.push_back(
        tone(0.06f, 0.3f, noteFrequency(38), Wave::Sine, 0.5f, {0.002f, 0.04f, 0.35f, 0.22f})); // B7
    return finish("diamond", s, 0.65f);
}

platform::ClipRef levelWin() {
    Sequence s{kRate, {}, 0.03f};
    const float step = 0.12f;
    const float climb[] = {3, 7, 10, 15}; // C5 E5 G5 C6
    // Notes start every 0.12 s but last 0.16 s, so each overlaps the next. A filtered square gives
    // the edge and a triangle at the same pitch the body.
    for (int i = 0; i < 4; ++i) {
        const float start = step * static_cast<float>(i);
        Note lead =
            tone(start, 0.16f, noteFrequency(climb[i]), Wave::Square, 0.35f, {0.004f, 0.05f, 0.6f, 0.06f});
        lead.lowPass = 3000.0f;
        s.notes.push_back(lead);
        s.notes.push_back(
            tone(start, 0.16f, noteFrequency(climb[i]), Wave::Triangle, 0.5f, {0.004f, 0.05f, 0.6f, 0.06f}));
    }
    // The final chord rings out under the top note.
    const float chordStart = step * 4.0f;
    for (float semis : {3.0f, 7.0f, 10.0f, 15.0f}) {
        Note n =
            tone(chordStart, 0.7f, noteFrequency(semis), Wave::Triangle, 0.4f, {0.006f, 0.15f, 0.5f, 0.4f});
        s.notes.push_back(n);
    }
    // The bell, C7, is an octave above the chord's top note and starts with the chord at 0.48 s.
    bell(s, chordStart, 0.7f, noteFrequency(27), 0.3f);
    return finish("levelWin", s, 0.8f);
}

platform::ClipRef levelFail() {
    Sequence s{kRate, {}, 0.03f};
    const float step = 0.22f;
    const float fall[] = {-2, -3, -4}; // G4 F#4 F4
    // Here the step of 0.22 s is longer than the 0.2 s notes, so they fall one by one instead of
    // running together as in levelWin.
    for (int i = 0; i < 3; ++i) {
        Note n = tone(step * static_cast<float>(i), 0.2f, noteFrequency(fall[i]), Wave::Saw, 0.6f,
                      {0.01f, 0.05f, 0.7f, 0.08f});
        n.lowPass = 1500.0f;
        s.notes.push_back(n);
    }
    // The last note sags as it fades.
    Note last =
        tone(step * 3.0f, 0.7f, noteFrequency(-5), Wave::Saw, 0.65f, {0.01f, 0.1f, 0.7f, 0.45f}); // E4
    // The line has been dropping by a semitone at a time; this final note slides one and a half
    // further.
    last.endFrequency = noteFrequency(-6.5f);
    last.lowPass = 1200.0f;
    s.notes.push_back(last);
    return finish("levelFail", s, 0.7f);
}

platform::ClipRef hit() {
    Sequence s{kRate, {}, 0.02f};
    // Low-passed noise makes the crunch, and a sine dropping from 140 to 45 Hz puts weight under
    // it.
    Note crunch = tone(0.0f, 0.22f, 0.0f, Wave::Noise, 0.8f, {0.001f, 0.05f, 0.3f, 0.15f});
    crunch.lowPass = 900.0f;
    crunch.seed = 11;
    s.notes.push_back(crunch);
    Note thump = tone(0.0f, 0.25f, 140.0f, Wave::Sine, 0.9f, {0.002f, 0.05f, 0.5f, 0.18f});
    thump.endFrequency = 45.0f;
    s.notes.push_back(thump);
    return finish("hit", s, 0.85f);
}

platform::ClipRef rain() {
    // Steady filtered noise, longer than the loop; the extra is blended into the start to hide the seam.
    Sequence s{kRate, {}, 0.0f};
    // Full level from first sample to last: a fade at either end would be heard as a dip each time
    // the loop comes round.
    const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
    Note hiss = tone(0.0f, 2.2f, 0.0f, Wave::Noise, 0.5f, steady);
    hiss.lowPass = 2500.0f;
    hiss.seed = 3;
    s.notes.push_back(hiss);
    Note patter = tone(0.0f, 2.2f, 0.0f, Wave::Noise, 0.6f, steady);
    patter.lowPass = 500.0f;
    // The two layers need different seeds; with the same one they would be the same noise filtered
    // twice, not two textures.
    patter.seed = 7;
    s.notes.push_back(patter);
    constexpr float kCrossfade = 0.2f;
    const std::size_t rendered = platform::synth::renderedLength(s);
    // About 48510 frames are rendered and 4410 go into the blend, leaving 44100, or two seconds.
    // This must agree with what makeLoop leaves, since the clip's length is stated before
    // rendering. The minimum keeps the blend within half of a short recording.
    const std::size_t fade =
        std::min(rendered / 2, static_cast<std::size_t>(std::lround(kCrossfade * kRate)));
    return later("rain", rendered - fade, [s] {
        std::vector<float> samples = platform::synth::render(s);
        platform::synth::makeLoop(samples, kRate, kCrossfade);
        platform::synth::normalize(samples, 0.45f);
        return samples;
    });
}

// Whole-hertz partials over exactly one second repeat seamlessly.
struct Partial {
    // A partial at 50 Hz ends the second on a whole cycle; one at 50.5 Hz would stop halfway
    // through a cycle and click at the seam.
    float hz, level;
    Wave wave;
};

// Mixes the partials with optional looped hiss and scales the sum. The levels and the noise amount
// therefore only set the balance, while peak sets how loud the clip ends up.
std::vector<float> steadySamples(const Sequence& s, float peak, float noise, float noiseLowPass) {
    std::vector<float> samples = platform::synth::render(s);
    if (noise > 0.0f) {
        // Noise does not repeat by itself: render longer and blend the end into the start.
        Sequence n{kRate, {}, 0.0f};
        // Rendering 1.1 s and blending 0.1 s leaves one second, the same length as the partials.
        Note hiss = tone(0.0f, 1.1f, 0.0f, Wave::Noise, noise, {0.0f, 0.0f, 1.0f, 0.0f});
        hiss.lowPass = noiseLowPass;
        hiss.seed = 5;
        n.notes.push_back(hiss);
        std::vector<float> h = platform::synth::render(n);
        platform::synth::makeLoop(h, kRate, 0.1f);
        // Stops at the shorter of the two, so a frame lost to rounding cannot cause a read past
        // the end.
        for (std::size_t i = 0; i < samples.size() && i < h.size(); ++i)
            samples[i] += h[i];
    }
    // Scaling comes after the mix, since adding the hiss changes the peak.
    platform::synth::normalize(samples, peak);
    return samples;
}

platform::ClipRef steadyLoop(const std::string& name, std::initializer_list<Partial> partials, float peak,
                             float noise = 0.0f, float noiseLowPass = 0.0f) {
    Sequence s{kRate, {}, 0.0f};
    const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
    for (const Partial& p : partials)
        s.notes.push_back(tone(0.0f, 1.0f, p.hz, p.wave, p.level, steady));
    // The notes were copied into s because an initializer list does not outlive the call, while
    // the lambda may run much later.
    return later(name, platform::synth::renderedLength(s),
                 [s, peak, noise, noiseLowPass] { return steadySamples(s, peak, noise, noiseLowPass); });
}

// A four-cylinder fires twice a revolution: at 1500 rpm the note is 50 Hz, with its harmonics. Only sine
// partials, a few hundred hertz at most: the clip is played up to four times faster and must not alias.
platform::ClipRef engine() {
    // 1500 rpm is 25 turns a second, and two firings a turn make 50 Hz. The quiet 51 Hz partial
    // beats against it once a second, a slow throb that fits the loop exactly.
    return steadyLoop("engine",
                      {{50, 1.0f, Wave::Sine},
                       {51, 0.2f, Wave::Sine},
                       {100, 0.5f, Wave::Sine},
                       {150, 0.25f, Wave::Sine},
                       {200, 0.12f, Wave::Sine}},
                      0.6f);
}

// Under load the upper harmonics come up: a brighter, rougher note.
platform::ClipRef engineLoad() {
    // Built on the same 50 Hz as engine, so both stay in tune when played at one speed. The 150
    // and 152 Hz pair beats twice a second for roughness. At four times the speed the top partial
    // reaches 1600 Hz, far below the limit of the sample rate.
    return steadyLoop("engineLoad",
                      {{50, 0.5f, Wave::Sine},
                       {100, 0.6f, Wave::Sine},
                       {150, 0.5f, Wave::Sine},
                       {152, 0.2f, Wave::Sine},
                       {200, 0.4f, Wave::Sine},
                       {250, 0.3f, Wave::Sine},
                       {300, 0.2f, Wave::Sine},
                       {350, 0.12f, Wave::Sine},
                       {400, 0.08f, Wave::Sine}},
                      0.5f);
}

platform::ClipRef reverseWhine() {
    // 700 and 703 Hz beat three times a second, which keeps the whine from sounding like a plain
    // test tone.
    return steadyLoop("reverse", {{700, 1.0f, Wave::Sine}, {1400, 0.3f, Wave::Sine}, {703, 0.4f, Wave::Sine}},
                      0.35f);
}

// The 950 and 963 Hz tones beat 13 times a second, again a whole number, so the waver survives the
// loop. The last two arguments set the hiss level and its low-pass.
platform::ClipRef screech() {
    // A squeal that wavers between close tones over hiss.
    return steadyLoop("screech",
                      {{950, 0.7f, Wave::Triangle}, {963, 0.5f, Wave::Triangle}, {1900, 0.25f, Wave::Sine}},
                      0.55f, 0.5f, 5000.0f);
}

platform::ClipRef scrape() {
    Sequence s{kRate, {}, 0.02f};
    // The grinding noise lasts 0.18 s, while the falling knock below marks only the moment of
    // contact. This is a one-shot, unlike the looping screech.
    Note grind = tone(0.0f, 0.18f, 0.0f, Wave::Noise, 0.7f, {0.002f, 0.04f, 0.4f, 0.1f});
    grind.lowPass = 3500.0f;
    grind.seed = 13;
    s.notes.push_back(grind);
    Note knock = tone(0.0f, 0.08f, 320.0f, Wave::Triangle, 0.5f, {0.001f, 0.02f, 0.3f, 0.05f});
    knock.endFrequency = 180.0f;
    s.notes.push_back(knock);
    return finish("scrape", s, 0.5f);
}

platform::ClipRef thump() {
    Sequence s{kRate, {}, 0.02f};
    // Deeper than hit, sliding from 90 to 40 Hz, with a short and quieter rattle of noise over its
    // start.
    Note body = tone(0.0f, 0.3f, 90.0f, Wave::Sine, 1.0f, {0.002f, 0.06f, 0.4f, 0.2f});
    body.endFrequency = 40.0f;
    s.notes.push_back(body);
    Note rattle = tone(0.0f, 0.1f, 0.0f, Wave::Noise, 0.3f, {0.001f, 0.03f, 0.2f, 0.06f});
    rattle.lowPass = 700.0f;
    rattle.seed = 17;
    s.notes.push_back(rattle);
    return finish("thump", s, 0.8f);
}

// A loop of bars of four beats: a bass line and a chord on each bar, and a soft hat on the off-beats.
platform::ClipRef musicLoop(const std::string& name, float beat, std::initializer_list<float> roots,
                            float peak) {
    Sequence s{kRate, {}, 0.0f};
    // With a beat of 0.5 s a bar is 2 s, so four roots make an 8 s loop of 176400 frames.
    const float bar = beat * 4.0f;
    int i = 0;
    for (float root : roots) {
        const float start = bar * static_cast<float>(i++);
        for (int b = 0; b < 4; ++b) {
            const float at = start + beat * static_cast<float>(b);
            // The bass plays two octaves below the root and jumps up a fifth on the third beat:
            // root 3 gives -21, -21, -14, -21. Holding each note for 0.9 of a beat keeps repeated
            // notes apart.
            Note bass = tone(at, beat * 0.9f, noteFrequency(root - 24.0f + (b == 2 ? 7.0f : 0.0f)),
                             Wave::Triangle, 0.7f, {0.005f, 0.1f, 0.6f, 0.1f});
            s.notes.push_back(bass);
            Note hat = tone(at + beat * 0.5f, 0.05f, 0.0f, Wave::Noise, 0.12f, {0.001f, 0.02f, 0.2f, 0.03f});
            hat.lowPass = 8000.0f;
            // Seeds 31 to 34 make the four hats of a bar differ slightly, and the same four return
            // in the next bar.
            hat.seed = static_cast<std::uint32_t>(31 + b);
            s.notes.push_back(hat);
        }
        for (float third : {0.0f, 4.0f, 7.0f}) {
            // The pad lies an octave below the root, above the bass, and is held for the whole
            // bar.
            Note pad = tone(start, bar, noteFrequency(root + third - 12.0f), Wave::Saw, 0.18f,
                            {0.08f, 0.3f, 0.6f, 0.3f});
            pad.lowPass = 1200.0f;
            s.notes.push_back(pad);
        }
    }
    // Exactly whole bars, so the loop keeps the beat (the clip's length cuts what rings on past them).
    const auto frames = static_cast<std::size_t>(std::lround(bar * static_cast<float>(roots.size()) * kRate));
    return later(name, frames, [s, frames, peak] {
        std::vector<float> samples = platform::synth::render(s);
        // Cuts or pads the samples to exactly the stated length. It precedes normalize, so the
        // peak is measured on what will be heard.
        samples.resize(frames, 0.0f);
        platform::synth::normalize(samples, peak);
        return samples;
    });
}

} // namespace

SoundClips MakeSoundClips() {
    // Only the recipes and clip lengths are worked out here; the samples wait until a clip is
    // first used or MakeNextSoundClip reaches it.
    SoundClips c;
    c.click = click();
    c.afterStart = afterStart();
    c.checkPoint = checkPoint();
    c.diamond = diamond();
    c.levelWin = levelWin();
    c.levelFail = levelFail();
    c.hit = hit();
    c.rain = rain();
    c.engine = engine();
    c.engineLoad = engineLoad();
    c.reverse = reverseWhine();
    c.screech = screech();
    c.scrape = scrape();
    c.thump = thump();
    // C, A minor, F, G at a calm pace for the menu; a quicker minor run for driving.
    c.menuMusic = musicLoop("menuMusic", 0.5f, {3, 0, -4, -2}, 0.5f);
    // A beat of 0.36 s is about 167 to the minute, against 120 for the menu.
    c.driveMusic = musicLoop("driveMusic", 0.36f, {0, -4, -7, -5}, 0.5f);
    return c;
}

const SoundClips& GameSoundClips() {
    // Immutable once made; every scene shares the same clips.
    static const SoundClips clips = MakeSoundClips();
    return clips;
}

// Makes at most one clip per call, so a caller can spread the work, and returns false once the
// listed clips are all ready. A new clip has to be added to the order by hand; left out, it would
// be made only when first used.
bool MakeNextSoundClip() {
    const SoundClips& c = GameSoundClips();
    // What the menu plays comes first, then the car, then the rest of a drive.
    const platform::ClipRef* order[] = {&c.menuMusic, &c.click,      &c.engine,     &c.engineLoad,
                                        &c.reverse,   &c.screech,    &c.scrape,     &c.thump,
                                        &c.hit,       &c.afterStart, &c.checkPoint, &c.diamond,
                                        &c.levelWin,  &c.levelFail,  &c.driveMusic, &c.rain};
    // Each call searches from the front, so no position is kept between calls and clips already
    // made by being played are skipped.
    for (const platform::ClipRef* clip : order)
        if (!(*clip)->ready()) {
            (*clip)->pcm();
            return true;
        }
    return false;
}

platform::Object& AddSoundSet(platform::Scene& scene) {
    const SoundClips& clips = GameSoundClips();
    platform::Object& o = scene.createObject("SoundsManager");
    auto& sounds = o.addComponent<SoundsManager>();
    // This object gets the clips for game events only; the engine and tyre clips go to each car's
    // own CarSound.
    sounds._afterStart = clips.afterStart;
    sounds._checkPoint = clips.checkPoint;
    sounds._diamond = clips.diamond;
    sounds._levelWin = clips.levelWin;
    sounds._levelFail = clips.levelFail;
    sounds._hitSound = clips.hit;
    return o;
}

platform::Object& AddMusic(platform::Scene& scene, const platform::ClipRef& tune) {
    platform::Object& o = scene.createObject("Music");
    auto& music = o.addComponent<platform::AudioSource>();
    music.clip = tune;
    // Looping stays on the beat because musicLoop trims its clips to whole bars.
    music.loop = true;
    // Tunes peak at 0.5, so this brings them to about 0.15, well under the effects.
    music.volume = 0.3f;
    music.bus = platform::AudioBus::Music;
    music.playOnCreate = true;
    return o;
}
