#pragma once

#include "controls/InCamera.h"
#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/Routine.h"
#include "platform/Transform.h"

// The menu camera tour, on the menu camera: the opening behind the follow camera, the glide to the intro
// point, the circle round the car, and the flights along the scene's paths to the menu pages' views. When a
// flight lands it asks the menu controller for that page.
class ShowCarIntro : public platform::Component {
public:
    static inline ShowCarIntro* mscript_camControl = nullptr;

    platform::Transform* mt_car = nullptr;    // circled, and looked at in the intro view
    platform::Transform* mt_iniCam = nullptr; // the intro camera point
    platform::Transform* mt_settingsLook = nullptr;
    platform::Transform* mt_GameModeLook = nullptr;
    platform::Transform* mt_CarSelectionLook = nullptr;
    InCamera* mscript_cam = nullptr;         // the follow camera of the opening
    platform::Transform* mt_dummy = nullptr; // moved by the return timer; nothing reads where it is

    bool mb_introDisplay = false; // turn towards the car
    bool mb_rotateArnd = false;   // circle the car
    bool mb_lookSettings = false;
    bool mb_lookGM = false;
    bool mb_lookCS = false;
    bool mb_iniCamPosi = false; // glide towards the intro camera point

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void update() override;

    // Flights, started by the button dispatcher.
    void SettingsCam();
    void GameModeCam();
    void CarSelection();
    void IntroCam();
    // The intro view: face the car and glide to the intro point.
    void LookAtCar();

    // Flight landings.
    void SettingsUI();
    void GameModeUI();
    void CarSelectionUI();

    void RevolveIntro();
    void MenuUI();
    void RevolveNow();
    void MoveCameraFront();

    platform::Routine CameraIn(float delay);
    platform::Routine CallMenu(float delay);
    platform::Routine RotateDelay(float delay);

private:
    void leaveIntroView();
    void fly(const char* path, const char* tweenName, void (ShowCarIntro::*landing)());
    void startReturnTimer(float duration, platform::Ease ease);
    void turnTowards(const platform::Transform* look, float rate);
};
