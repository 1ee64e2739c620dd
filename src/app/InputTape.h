#pragma once

#include "platform/Input.h"
#include "platform/Math.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the headless runner gave the game since it started, frame by frame: the first scene, the preference
// file as it stood, each frame's input and duration, and the test aids that wrote a preference or moved an
// object between frames. The game being deterministic, playing it back plays the same session again.
class InputTape {
public:
    // Starts a tape of a game that begins in `scene` with that preference file.
    void begin(const std::string& scene, const std::string& prefsBytes);
    // A preference written, or an object moved, before the next frame.
    void prefInt(const std::string& key, int value);
    void prefFloat(const std::string& key, float value);
    void place(const std::string& tag, platform::Vec3 at);
    // The input and duration of the frame about to run.
    void frame(const platform::Input& input, float dt);
    // The whole tape as bytes (stored inside a recorded run); empty once it outgrew kMaxBytes.
    const std::string& bytes() const { return bytes_; }
    // The most a tape keeps (an hour or more of play): a longer session keeps none rather than grow on.
    static constexpr std::size_t kMaxBytes = 16u << 20;

private:
    // Gives the tape up when it has grown past its bound.
    void bound();

    std::string bytes_;
    bool givenUp_ = false;
};

// Plays a tape back.
class TapePlayer {
public:
    // Reads the tape's start; none (with the reason) when the bytes are not a tape.
    static std::optional<TapePlayer> open(std::string_view bytes, std::string& problem);
    const std::string& scene() const { return scene_; }
    const std::string& prefsBytes() const { return prefs_; }

    // What comes before the next frame.
    struct Step {
        enum class Kind { PrefInt, PrefFloat, Place, Frame, End, Damaged } kind = Kind::End;
        std::string name;
        int intValue = 0;
        float floatValue = 0.0f;
        platform::Vec3 at{0};
        platform::Input input;
        float dt = 0.0f;
    };
    // The next step of the tape (End once it is over, Damaged if it breaks off).
    Step next();

private:
    std::string_view rest_;
    std::string scene_, prefs_;
};
