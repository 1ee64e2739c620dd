#pragma once

#include "platform/Component.h"

// Distance, diamond and level achievements; saves the distance driven.
class AchievementHandler : public platform::Component {
public:
    static inline AchievementHandler* mscript_achievements = nullptr;

    void onEnable() override;
    void onDisable() override;

    void addToPrefs();
};
