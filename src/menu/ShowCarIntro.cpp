/*
 * Moves the menu camera by flags that the frame step reads: one group decides how it moves, with
 * circling winning over gliding, the other which point it turns towards. Timed routines run the
 * opening, from the follow camera to the glide and then the circling. A flight to a page sets its
 * flags, starts a path tween and lets the landing open the page. The way back uses a tween as a
 * timer only, then enters the same glide and circling as the opening.
 */
#include "menu/ShowCarIntro.h"

#include "menu/MenuHandler.h"
#include "platform/Engine.h"
#include "platform/Ref.h"
#include "state/StaticVariables.h"

namespace {

const platform::Vec3 kWorldUp(0, 1, 0);
// A full circle takes 360 / 15 = 24 seconds.
constexpr float kCircleDegreesPerSecond = 15.0f;
constexpr float kGlideRate = 1.25f;
constexpr float kCarLookRate = 5.0f;
constexpr float kViewLookRate = 2.0f;
constexpr float kFlightSeconds = 2.0f;
const char* const kRotateDelay = "RotateDelay";

} // namespace

void ShowCarIntro::onEnable() {
    if (!mscript_camControl) mscript_camControl = this;
}

void ShowCarIntro::onDisable() {
    if (mscript_camControl == this) mscript_camControl = nullptr;
}

void ShowCarIntro::onStart() {
    StaticVariables::sv_cameraInPosi = true;
    if (!wired(MenuHandler::mscript_menu, "MenuHandler::mscript_menu")) return;
    MenuHandler::mscript_menu->CarSelectionTextNo();
    // The opening runs on delays: the follow camera comes on after 2 s, the menu appears and the
    // glide starts 2 s later, and circling begins 1.5 s after that, at about 5.5 s.
    startRoutine(CameraIn(2.0f));
}

platform::Routine ShowCarIntro::CameraIn(float delay) {
    co_await platform::WaitForSeconds{delay};
    if (!wired(mscript_cam, "ShowCarIntro.mscript_cam")) co_return;
    mscript_cam->setEnabled(true);
    mb_introDisplay = true;
    startRoutine(CallMenu(2.0f));
}

platform::Routine ShowCarIntro::CallMenu(float delay) {
    co_await platform::WaitForSeconds{delay};
    RevolveIntro();
}

void ShowCarIntro::RevolveIntro() {
    MenuUI();
    startRoutine(RotateDelay(1.5f), kRotateDelay);
}

void ShowCarIntro::MenuUI() {
    if (!wired(MenuHandler::mscript_menu, "MenuHandler::mscript_menu")) return;
    MenuHandler::mscript_menu->IntroUI();
}

platform::Routine ShowCarIntro::RotateDelay(float delay) {
    if (!wired(mscript_cam, "ShowCarIntro.mscript_cam")) co_return;
    // The follow camera hands over to the glide in update. The glide gets the length of the delay,
    // then circling takes its place from wherever the camera has got to.
    mscript_cam->setEnabled(false);
    mb_iniCamPosi = true;
    co_await platform::WaitForSeconds{delay};
    mb_iniCamPosi = false;
    mb_rotateArnd = true;
}

void ShowCarIntro::update() {
    const float dt = engine().time().deltaTime;
    platform::Transform& camera = transform();
    if (mb_rotateArnd) {
        if (!wired(mt_car, "ShowCarIntro.mt_car")) return;
        camera.rotateAround(mt_car->position(), -kWorldUp, kCircleDegreesPerSecond * dt);
    } else if (mb_iniCamPosi) {
        if (!wired(mt_iniCam, "ShowCarIntro.mt_iniCam")) return;
        // Each frame covers a fraction of what is left from the current position, so the glide
        // slows down as it nears the point.
        camera.setPosition(platform::lerp(camera.position(), mt_iniCam->position(),
                                          platform::followFraction(kGlideRate, dt)));
    }
    // The order decides when several flags are true: the car view hides the page views, and the
    // settings view hides the game mode and car selection views.
    if (mb_introDisplay) {
        turnTowards(mt_car, kCarLookRate);
    } else if (mb_lookSettings) {
        turnTowards(mt_settingsLook, kViewLookRate);
    } else if (mb_lookGM) {
        turnTowards(mt_GameModeLook, kViewLookRate);
    } else if (mb_lookCS) {
        turnTowards(mt_CarSelectionLook, kViewLookRate);
    }
}

void ShowCarIntro::turnTowards(const platform::Transform* look, float rate) {
    if (!wired(look, "the point ShowCarIntro turns towards")) return;
    platform::Transform& camera = transform();
    // Worked out anew from the camera's present position, because the direction to the point
    // changes while the camera glides, circles or flies.
    const platform::Quat goal = platform::lookRotation(look->position() - camera.position(), kWorldUp);
    camera.setRotation(
        platform::slerp(camera.rotation(), goal, platform::followFraction(rate, engine().time().deltaTime)));
}

void ShowCarIntro::SettingsCam() {
    leaveIntroView();
    // The car view comes first in update, so its flag must go or the camera would keep facing the
    // car during the flight. The two movement flags must go because update would pull against the
    // path tween.
    mb_introDisplay = false;
    mb_rotateArnd = false;
    mb_iniCamPosi = false;
    mb_lookSettings = true;
    if (!wired(MenuHandler::mscript_menu, "MenuHandler::mscript_menu")) return;
    MenuHandler::mscript_menu->RemoveOptionBtn();
    fly("CamSettings", "CameraSettings", &ShowCarIntro::SettingsUI);
}

void ShowCarIntro::GameModeCam() {
    if (!wired(mscript_cam, "ShowCarIntro.mscript_cam")) return;
    mscript_cam->setEnabled(false);
    leaveIntroView();
    mb_introDisplay = false;
    mb_rotateArnd = false;
    mb_iniCamPosi = false;
    mb_lookGM = true;
    mb_lookCS = false;
    MenuHandler* menu = MenuHandler::mscript_menu;
    if (!wired(menu, "MenuHandler::mscript_menu")) return;
    menu->RemoveOptionBtn();
    menu->VehicleInVisible();
    menu->CarSelectionTextNo();
    fly("CamGameMode", "CameraGameMode", &ShowCarIntro::GameModeUI);
}

void ShowCarIntro::CarSelection() {
    // The game mode view is tested before this one in update, so its flag has to be cleared for
    // the turn to begin.
    mb_lookGM = false;
    mb_lookCS = true;
    mb_iniCamPosi = false;
    fly("CamCarSelection", "CameraCarSelection", &ShowCarIntro::CarSelectionUI);
}

void ShowCarIntro::leaveIntroView() {
    // A flight that leaves before the circling has begun would otherwise start it out there, round a car the
    // page's view does not even show.
    stopRoutine(kRotateDelay);
}

void ShowCarIntro::fly(const char* path, const char* tweenName, void (ShowCarIntro::*landing)()) {
    // The tween moves the position only; the frame step keeps turning the camera towards the view.
    engine().tweens().start(platform::pathTo(object(), path)
                                .time(kFlightSeconds)
                                .easing(platform::Ease::EaseOutSine)
                                .named(tweenName)
                                .then([this, landing] { (this->*landing)(); }));
}

void ShowCarIntro::SettingsUI() {
    if (!wired(MenuHandler::mscript_menu, "MenuHandler::mscript_menu")) return;
    MenuHandler::mscript_menu->SettingsPage();
}

void ShowCarIntro::GameModeUI() {
    if (!wired(MenuHandler::mscript_menu, "MenuHandler::mscript_menu")) return;
    MenuHandler::mscript_menu->GameMode();
}

void ShowCarIntro::CarSelectionUI() {
    if (!wired(MenuHandler::mscript_menu, "MenuHandler::mscript_menu")) return;
    MenuHandler::mscript_menu->CarSelection();
}

void ShowCarIntro::IntroCam() {
    mb_lookSettings = false;
    mb_lookGM = false;
    mb_lookCS = false;
    mb_introDisplay = true;
    // After the 2 s timer RevolveIntro allows another 1.5 s, so the glide has about 3.5 s before
    // circling starts.
    mb_iniCamPosi = true;
    // The camera glides home in the frame step; this tween only times the return.
    startReturnTimer(kFlightSeconds, platform::Ease::EaseOutCirc);
}

void ShowCarIntro::MoveCameraFront() {
    // With no duration the wait drops out, and RevolveIntro follows as soon as the tween
    // completes.
    startReturnTimer(0.0f, platform::Ease::EaseOutSine);
}

void ShowCarIntro::startReturnTimer(float duration, platform::Ease ease) {
    if (!mt_dummy || !mt_iniCam) return;
    // The timer runs on another object, which might outlive the tour.
    platform::Ref<ShowCarIntro> self(this);
    engine().tweens().start(
        platform::moveTo(mt_dummy->object(), mt_iniCam->position()).time(duration).easing(ease).then([self] {
            if (self) self->RevolveIntro();
        }));
}

void ShowCarIntro::LookAtCar() {
    // The same flags as in IntroCam but without the return timer, so neither the menu nor the
    // circling follows from here.
    mb_lookSettings = false;
    mb_lookGM = false;
    mb_lookCS = false;
    mb_introDisplay = true;
    mb_iniCamPosi = true;
}

void ShowCarIntro::RevolveNow() {
    mb_iniCamPosi = false;
    mb_rotateArnd = true;
}
