#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/PreferenceStore.h"
#include "platform/ScreenTexture.h"
#include "platform/Transform.h"

#include <functional>
#include <string>

// A level's entry zone in the world: offers the level while the car is inside and starts it on a press of
// the shared play button, if the level is open.
class LevelDetector : public platform::Component {
public:
    // Found by tag when enabled; shared by all zones.
    platform::ScreenTexture* mgui_playGame = nullptr;
    platform::ScreenTexture* mgui_stuntBoard = nullptr;
    platform::ScreenTexture* mgui_levelBoard = nullptr;
    // Set by the scene.
    // The zone's board while its level is open, made for the player's results so far.
    std::function<platform::ImageRef(const platform::PreferenceStore&)> mf_openBoard;
    platform::ImageRef mtex_locked;                 // while it is locked: what opens it
    platform::Transform* mt_levelCarPosi = nullptr; // a checkpoint level's start and retry position
    platform::Object* mg_level = nullptr;           // a checkpoint zone's level object
    // Found or kept at run time.
    platform::Object* mg_gameCar = nullptr;
    bool mb_entered = false;
    bool mb_isStunt = false;
    std::string ms_level; // a stunt zone's scene
    float pageWidth = 1280.0f;
    float pageHeight = 800.0f;

    void onEnable() override;
    void onScreenResize() override;
    void onStart() override;
    void update() override;
    void onTriggerEnter(platform::Object& other) override;
    void onTriggerExit(platform::Object& other) override;

    void ShowLevelSelectUI();
    void RemoveLevelSelectUI();
    void LevelStart();
    void StuntStart();
    void GuiTextureSizer(platform::ScreenTexture* texture);

private:
    void PressAction();
};
