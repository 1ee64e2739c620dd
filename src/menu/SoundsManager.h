#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"

// Holds the game's event sounds for whoever needs them (start, checkpoint, diamond, win, fail, crash).
class SoundsManager : public platform::Component {
public:
    static inline SoundsManager* _instance = nullptr;

    platform::ClipRef _afterStart;
    platform::ClipRef _checkPoint;
    platform::ClipRef _diamond;
    platform::ClipRef _levelWin;
    platform::ClipRef _levelFail;
    platform::ClipRef _hitSound;

    void onEnable() override;
    void onDisable() override;

    // Plays a clip once at the world origin through the running engine; nothing for no clip or no engine.
    static void PlayOneShot(const platform::ClipRef& clip);
};
