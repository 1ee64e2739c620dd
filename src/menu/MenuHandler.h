#pragma once

#include "gui/UIparent.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ScreenTexture.h"

// The main-menu controller: slides the menu pages in and out as the camera tour arrives at their views,
// and starts a drive when the chosen car may be driven. It never moves the camera.
class MenuHandler : public platform::Component {
public:
    static inline MenuHandler* mscript_menu = nullptr;

    // The four pages.
    UIparent* ms_introUI = nullptr;
    UIparent* ms_settingsUI = nullptr;
    UIparent* ms_gameModeUI = nullptr;
    UIparent* ms_carSelectUI = nullptr;
    // The option slider: its two arrows (objects carrying a screen texture), its two option buttons and its
    // handle with the handle's two pictures.
    platform::Object* btn_slideUp = nullptr;
    platform::Object* btn_slideDown = nullptr;
    platform::ScreenTexture* btn_Setting = nullptr;
    platform::ScreenTexture* btn_MoreGame = nullptr;
    platform::ScreenTexture* mgui_slider = nullptr;
    platform::ImageRef mtex_slider;    // shown by SliderBtnDown
    platform::ImageRef mtex_sliderBtn; // shown by RemoveOptionBtn
    // The car-selection page's extras.
    platform::Object* mg_vehicleSlider = nullptr;
    platform::Object* mg_kmText = nullptr;   // carries a screen text
    platform::Object* mg_lockText = nullptr; // carries a screen text
    platform::ScreenTexture* mgui_finger = nullptr;
    // Where the two texts go when the car-selection page opens; set when the component starts.
    platform::Vec3 mv_kmtext{0, 0, 0};
    platform::Vec3 mv_lockText{0, 0, 0};

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

    // Page arrivals, called by the camera tour.
    void IntroUI();
    void SettingsPage();
    void GameMode();
    void CarSelection();
    // Takes away the page being left: 0 intro, 1 settings, 2 game mode, 3 car selection.
    void RemoveUI(int page);

    void SliderBtnUp();
    void SliderBtnDown();
    void OptionIn();
    void OptionOut();
    void RemoveOptionBtn();
    void RemoveSlider();

    void CarSelecttionTextShow();
    void CarSelectionTextNo();
    void VehicleInVisible();

    // Drives the chosen car in the chosen mode, if that car may be driven.
    void StartGame();

    platform::Routine SettingsDelay(float delay);
    // The lock caption blinks: DRIVE was pressed on a car that is still locked.
    platform::Routine FlashLockText();
    platform::Routine VehicleVisible(float delay);

private:
    void fadeTexts(float alpha, float duration);
};
