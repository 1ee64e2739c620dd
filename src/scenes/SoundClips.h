#pragma once

#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/Scene.h"

// The game's sounds, all made in code.
struct SoundClips {
    platform::ClipRef click;      // a button press
    platform::ClipRef afterStart; // a short chime as a run begins
    platform::ClipRef checkPoint; // a checkpoint passed
    platform::ClipRef diamond;    // a bright ping for a pick-up
    platform::ClipRef levelWin;   // a rising jingle
    platform::ClipRef levelFail;  // a falling jingle
    platform::ClipRef hit;        // a crash
    platform::ClipRef rain;       // loops: falling rain
    platform::ClipRef engine;     // loops: a low engine hum
};

// Generates every clip afresh.
SoundClips MakeSoundClips();
// The game's clips, generated on first use and shared from then on.
const SoundClips& GameSoundClips();
// Adds the "SoundsManager" object, its SoundsManager holding the game's six event sounds.
platform::Object& AddSoundSet(platform::Scene& scene);
