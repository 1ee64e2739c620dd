#pragma once

#include "platform/Component.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"

#include <string>

// The loading screen's progress caption: a percentage counter and running dots; it can also switch to
// the target itself once the counter stands at 100.
class LoadGame : public platform::Component {
public:
    platform::ScreenTexture* LoadingScreen = nullptr;
    std::string levelName;
    int PercentageVale = 0;
    platform::ScreenText* Text_Per = nullptr;
    float mf_load = 0.3f;
    float loadProgress = 0.0f;

    void onStart() override;
    void onScreenResize() override;
    void update() override;

    // Loads the target at once.
    void LoadLevel();
    // Loads the target in the background, showing its progress (nothing in the game calls it).
    void loadLevel(const std::string& name);
    // One step of the counter.
    void PercentageInc();
    // The dot cycle: each waits `delay`, writes its caption and starts the next.
    platform::Routine Loading1(float delay);
    platform::Routine Loading2(float delay);
    platform::Routine Loading3(float delay);
    platform::Routine DisplayLoadingScreen(std::string name);

private:
    // The caption: dots, then the percentage and "%".
    void setCaption(const std::string& dots);
};
