/*
 * Moves the four menu pages by calling their UIparent groups, and checks the chosen car before a
 * drive is loaded. Arrivals bring a page in, RemoveUI sends one out, and short timers or routines
 * delay some of these moves. The chosen car lives in StaticVariables: CarSelection resets it, and
 * StartGame reads it along with the mode. Wherever a wired check fails the method ends at that
 * point, so the steps before it have already taken effect and those after it are skipped.
 */
#include "menu/MenuHandler.h"

#include "boot/LoadingProtocol.h"
#include "menu/CarRoster.h"
#include "menu/Credits.h"
#include "menu/ShowCarIntro.h"
#include "menu/SoundsManager.h"
#include "platform/Engine.h"
#include "platform/ScreenText.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "state/UnlockText.h"

namespace {

// The screen texture of an arrow of the option slider, or null.
platform::ScreenTexture* arrowTexture(platform::Object* arrow) {
    return arrow ? arrow->getComponent<platform::ScreenTexture>() : nullptr;
}

} // namespace

void MenuHandler::onEnable() {
    // The first enabled instance keeps the pointer; a second one neither takes it over nor clears
    // it in onDisable.
    if (!mscript_menu) mscript_menu = this;
}

void MenuHandler::onDisable() {
    if (mscript_menu == this) mscript_menu = nullptr;
}

void MenuHandler::onStart() {
    // A fade of zero length takes both captions to alpha 0, long before CarSelection places them
    // and VehicleVisible fades them in.
    CarSelectionTextNo();
    mv_kmtext = MenuCaptions::KmText;
    mv_lockText = MenuCaptions::LockText;
    if (!wired(mg_vehicleSlider, "MenuHandler.mg_vehicleSlider")) return;
    mg_vehicleSlider->setActive(false);
    // The pedal and arrow buttons are the control scheme until the player picks another.
    if (!StaticVariables::sv_btnController && !StaticVariables::sv_tiltControl &&
        !StaticVariables::sv_steeringControl)
        StaticVariables::sv_btnController = true;
}

void MenuHandler::IntroUI() {
    if (!wired(ms_settingsUI, "MenuHandler.ms_settingsUI")) return;
    ms_settingsUI->MoveOutGUI();
    if (!wired(ms_gameModeUI, "MenuHandler.ms_gameModeUI")) return;
    ms_gameModeUI->MoveOutGUI();
    if (!wired(ms_introUI, "MenuHandler.ms_introUI")) return;
    ms_introUI->MoveInGUI();
    if (!wired(ShowCarIntro::mscript_camControl, "ShowCarIntro::mscript_camControl")) return;
    ShowCarIntro::mscript_camControl->LookAtCar();
    SliderBtnUp();
}

// Flips the arrow instead of switching it on, so the result depends on its state before the call;
// GameMode switches the same arrow off outright.
void MenuHandler::SliderBtnUp() {
    platform::ScreenTexture* arrow = arrowTexture(btn_slideUp);
    if (!wired(arrow, "the picture of MenuHandler's slide arrow")) return;
    arrow->setEnabled(!arrow->enabled());
}

void MenuHandler::SliderBtnDown() {
    platform::ScreenTexture* arrow = arrowTexture(btn_slideDown);
    if (!wired(arrow, "the picture of MenuHandler's slide arrow")) return;
    arrow->setEnabled(!arrow->enabled());
    if (!wired(mgui_slider, "MenuHandler.mgui_slider")) return;
    mgui_slider->texture = mtex_slider;
    if (!wired(btn_Setting, "MenuHandler.btn_Setting")) return;
    btn_Setting->setEnabled(true);
    if (!wired(btn_MoreGame, "MenuHandler.btn_MoreGame")) return;
    btn_MoreGame->setEnabled(true);
}

void MenuHandler::OptionIn() {}

void MenuHandler::OptionOut() {
    engine().log().info("Out");
}

// SliderBtnDown is the counterpart: it switches both option buttons on and gives the handle its
// other picture.
void MenuHandler::RemoveOptionBtn() {
    if (!wired(btn_Setting, "MenuHandler.btn_Setting")) return;
    btn_Setting->setEnabled(false);
    if (!wired(btn_MoreGame, "MenuHandler.btn_MoreGame")) return;
    btn_MoreGame->setEnabled(false);
    if (!wired(mgui_slider, "MenuHandler.mgui_slider")) return;
    mgui_slider->texture = mtex_sliderBtn;
}

void MenuHandler::SettingsPage() {
    startRoutine(SettingsDelay(0.05f));
}

platform::Routine MenuHandler::SettingsDelay(float delay) {
    co_await platform::WaitForSeconds{delay};
    if (!wired(ms_introUI, "MenuHandler.ms_introUI")) co_return;
    ms_introUI->MoveOutGUI();
    if (!wired(ms_settingsUI, "MenuHandler.ms_settingsUI")) co_return;
    ms_settingsUI->MoveInGUI();
}

void MenuHandler::RemoveSlider() {
    if (!wired(ms_introUI, "MenuHandler.ms_introUI")) return;
    ms_introUI->MoveOutGUI();
}

void MenuHandler::GameMode() {
    // A scene without its sound set still shows the page, only silently.
    if (SoundsManager* sounds = SoundsManager::_instance) SoundsManager::PlayOneShot(sounds->_afterStart);
    platform::ScreenTexture* arrow = arrowTexture(btn_slideUp);
    if (!wired(arrow, "the picture of MenuHandler's slide arrow")) return;
    arrow->setEnabled(false);
    if (!wired(ms_gameModeUI, "MenuHandler.ms_gameModeUI")) return;
    ms_gameModeUI->MoveInGUI();
    if (!wired(ms_carSelectUI, "MenuHandler.ms_carSelectUI")) return;
    ms_carSelectUI->MoveOutGUI();
}

void MenuHandler::CarSelection() {
    if (!wired(mg_kmText, "MenuHandler.mg_kmText")) return;
    mg_kmText->transform().setPosition(mv_kmtext);
    if (!wired(mg_lockText, "MenuHandler.mg_lockText")) return;
    mg_lockText->transform().setPosition(mv_lockText);
    if (!wired(ms_gameModeUI, "MenuHandler.ms_gameModeUI")) return;
    ms_gameModeUI->MoveOutGUI();
    if (!wired(ms_carSelectUI, "MenuHandler.ms_carSelectUI")) return;
    ms_carSelectUI->MoveInGUI();
    if (!wired(mgui_finger, "MenuHandler.mgui_finger")) return;
    engine().tweens().start(platform::fadeTo(mgui_finger->object(), 0.0f).time(0.5f).after(2.0f));
    // Name and index describe the same car and must change together: index 0 is car number 1, the
    // number TextChange gets below. Each visit that gets this far therefore starts on the car
    // without an unlock key.
    StaticVariables::sv_carSelected = "Car01";
    StaticVariables::sv_carSelectedNumber = 0;
    // The caption follows the choice, so it never speaks of a car chosen on an earlier visit.
    if (UnlockText::mscript_lockText) UnlockText::mscript_lockText->TextChange(1);
    // The slider comes on one second later, and the captions then fade in over another half
    // second.
    startRoutine(VehicleVisible(1.0f));
}

platform::Routine MenuHandler::VehicleVisible(float delay) {
    co_await platform::WaitForSeconds{delay};
    if (!wired(mg_vehicleSlider, "MenuHandler.mg_vehicleSlider")) co_return;
    mg_vehicleSlider->setActive(true);
    CarSelecttionTextShow();
}

void MenuHandler::CarSelecttionTextShow() {
    fadeTexts(1.0f, 0.5f);
}

void MenuHandler::CarSelectionTextNo() {
    fadeTexts(0.0f, 0.0f);
}

void MenuHandler::fadeTexts(float alpha, float duration) {
    platform::Tweens& tweens = engine().tweens();
    if (!wired(mg_kmText, "MenuHandler.mg_kmText")) return;
    tweens.start(platform::fadeTo(*mg_kmText, alpha).time(duration));
    if (!wired(mg_lockText, "MenuHandler.mg_lockText")) return;
    tweens.start(platform::fadeTo(*mg_lockText, alpha).time(duration));
}

void MenuHandler::VehicleInVisible() {
    if (!wired(mg_vehicleSlider, "MenuHandler.mg_vehicleSlider")) return;
    mg_vehicleSlider->setActive(false);
}

void MenuHandler::RemoveUI(int page) {
    switch (page) {
    case 0:
        // Only the intro page leaves after a delay. The break still leads to the code below, so
        // the option buttons come on at once, 0.18 s before the page starts out.
        invoke("RemoveSlider", 0.18f, [this] { RemoveSlider(); });
        break;
    case 1:
        if (!wired(ms_settingsUI, "MenuHandler.ms_settingsUI")) return;
        ms_settingsUI->MoveOutGUI();
        if (!wired(Credits::mscript_abt, "Credits::mscript_abt")) return;
        Credits::mscript_abt->RemoveCredits();
        break;
    case 2:
        if (!wired(ms_gameModeUI, "MenuHandler.ms_gameModeUI")) return;
        ms_gameModeUI->MoveOutGUI();
        break;
    case 3:
        if (!wired(ms_carSelectUI, "MenuHandler.ms_carSelectUI")) return;
        ms_carSelectUI->MoveOutGUI();
        break;
    default:
        // An unknown page number touches nothing, not even the option buttons.
        return;
    }
    if (!wired(btn_MoreGame, "MenuHandler.btn_MoreGame")) return;
    btn_MoreGame->setEnabled(true);
    if (!wired(btn_Setting, "MenuHandler.btn_Setting")) return;
    btn_Setting->setEnabled(true);
}

void MenuHandler::StartGame() {
    // This is a reference to the shared selection, so the default filled in below is seen by later
    // readers too.
    std::optional<std::string>& car = StaticVariables::sv_carSelected;
    if (!car) {
        car = "Car01";
    } else if (*car != "Car01") {
        const RosterCar* chosen = FindRosterCar(*car);
        // An unknown name ends here without a blink. The null test on the key must come before the
        // line that dereferences it.
        if (!chosen || !chosen->unlockKey) return;
        // For FastCar this reads the integer stored under prefs_v4: 1 lets the drive go on, any
        // other value blinks the caption and ends the call. Car01 skips the whole check.
        if (engine().prefs().getInt(*chosen->unlockKey) != 1) {
            // Say why nothing happens: the caption of what unlocks the car blinks.
            engine().log().info("Car locked: " + *car);
            // Stopping the earlier run first means a second press restarts the blinking, and two
            // runs never write the caption's colour in turn.
            stopRoutine("FlashLockText");
            startRoutine(FlashLockText(), "FlashLockText");
            return;
        }
    }
    // Without a chosen mode there is no scene to drive in; the menu stays.
    if (!StaticVariables::sv_gameModeSelected) return;
    // The mode's string is itself what gets loaded; the test above guarantees that the optional
    // holds one.
    LoadThroughLoadingScreen(*StaticVariables::sv_gameModeSelected);
}

platform::Routine MenuHandler::FlashLockText() {
    auto* caption = mg_lockText ? mg_lockText->getComponent<platform::ScreenText>() : nullptr;
    if (!wired(caption, "a ScreenText on MenuHandler.mg_lockText")) co_return;
    const platform::Color ink = caption->color;
    // The warning takes the caption's own alpha, so a blink changes colour but not transparency.
    const platform::Color warning(1.0f, 0.3f, 0.25f, ink.a);
    // Three rounds of 0.15 s red and 0.15 s normal last 0.9 s, ending on the colour read at the
    // start.
    for (int blink = 0; blink < 3; ++blink) {
        caption->color = warning;
        co_await platform::WaitForSeconds{0.15f};
        caption->color = ink;
        co_await platform::WaitForSeconds{0.15f};
    }
}
