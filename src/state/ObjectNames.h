#pragma once

#include "platform/Math.h"

#include <string>

// The tags and object names that the scene builders give and the components, the front-ends and the tests
// look for, written once. The texts are the game's own: a script's `press Btn_Pause` and a tag typed in a
// test read the same.

// Tags (`Object::setTag`, `Scene::findWithTag`).
namespace Tags {
inline const std::string Player = "Player";         // the root of the car the player drives
inline const std::string PlayerBody = "PlayerBody"; // that car's body, the part gates and barriers feel
inline const std::string LBrakeLight = "LBrakeLight";
inline const std::string RBrakeLight = "RBrakeLight";
inline const std::string MainCamera = "MainCamera";
inline const std::string Light = "Light";         // the sun, dimmed by rain
inline const std::string RainSound = "RainSound"; // the rain's loop
inline const std::string Obstacle = "Obstacle";   // cones and barrels a car knocks over
inline const std::string PausePage = "PausePage";
inline const std::string PlayAreaUI = "PlayAreaUI";         // the driving screen's root, shown while driving
inline const std::string Timer = "Timer";                   // the checkpoint run's countdown text
inline const std::string Tuts = "Tuts";                     // the tutorial's pointing hand
inline const std::string ArrowDirection = "ArrowDirection"; // the arrow over the car that points to the goal
inline const std::string Untagged = "Untagged";             // an object's tag until it is given one
} // namespace Tags

// Object and resource names.
namespace ObjectNames {
inline const std::string PausePage = "PausePage";
inline const std::string DaimondEffect = "DaimondEffect";   // the diamond pick-up's sparkle (a template)
inline const std::string IntroCarCentre = "IntroCarCentre"; // the menu car's centre, circled by the camera
inline const std::string FollowPoint = "FollowPoint";       // above the menu car, where the camera looks
inline const std::string KmText = "KmText";     // the menu's distance driven, top right of the car page
inline const std::string LockText = "LockText"; // the chosen car's lock caption, above the car strip

// The driving screen's pedals, hand brake and steer buttons.
inline const std::string CarAccelerator = "CarAccelerator";
inline const std::string CarBrakePedal = "CarBrakePedal";
inline const std::string Btn_Break = "Btn_Break";
inline const std::string SteerLeft = "SteerLeft";
inline const std::string SteerRight = "SteerRight";

// Buttons of the main menu.
inline const std::string Btn_Start = "Btn_Start";
inline const std::string Btn_Settings = "Btn_Settings";
inline const std::string Btn_MoreGames = "Btn_MoreGames";
inline const std::string Btn_slideUp = "Btn_slideUp";
inline const std::string Btn_slideDown = "Btn_slideDown";
inline const std::string Btn_About = "Btn_About";
inline const std::string Btn_HomeMenu = "Btn_HomeMenu";
inline const std::string Btn_CheckPoint = "Btn_CheckPoint";
inline const std::string Btn_FreeMode = "Btn_FreeMode";
inline const std::string Btn_Traffic = "Btn_Traffic";
inline const std::string Btn_BackGM = "Btn_BackGM";
inline const std::string Btn_Drive = "Btn_Drive";
inline const std::string Btn_BackCS = "Btn_BackCS";
inline const std::string Btn_Sound = "Btn_Sound";

// Buttons of the settings page's second panel.
inline const std::string Btn_MoreSettings = "Btn_MoreSettings";
inline const std::string Btn_SchemeButtons = "Btn_SchemeButtons";
inline const std::string Btn_SchemeWheel = "Btn_SchemeWheel";
inline const std::string Btn_SchemeTilt = "Btn_SchemeTilt";
inline const std::string Btn_Calibrate = "Btn_Calibrate";
inline const std::string Btn_TiltInvert = "Btn_TiltInvert";
inline const std::string Btn_GraphicsLow = "Btn_GraphicsLow";
inline const std::string Btn_GraphicsMedium = "Btn_GraphicsMedium";
inline const std::string Btn_GraphicsHigh = "Btn_GraphicsHigh";
inline const std::string Btn_FpsSwitch = "Btn_FpsSwitch";
inline const std::string Btn_GhostSwitch = "Btn_GhostSwitch";
inline const std::string Btn_RestoreDefaults = "Btn_RestoreDefaults";
inline const std::string Btn_SettingsDone = "Btn_SettingsDone";

// Buttons of a drive in an open world.
inline const std::string Btn_Pause = "Btn_Pause";
inline const std::string Btn_Resume = "Btn_Resume";
inline const std::string Btn_Retry = "Btn_Retry";
inline const std::string Btn_RetryTimer = "Btn_RetryTimer";
inline const std::string Btn_BackToGame = "Btn_BackToGame";
inline const std::string Btn_HomeLevel = "Btn_HomeLevel";
inline const std::string Btn_Resetter = "Btn_Resetter";

// Buttons of a stunt course.
inline const std::string Btn_PauseStunt = "Btn_PauseStunt";
inline const std::string Btn_ResumeStunt = "Btn_ResumeStunt";
inline const std::string Btn_RetryStunt = "Btn_RetryStunt";
inline const std::string Btn_RetryStuntStart = "Btn_RetryStuntStart";
inline const std::string Btn_BackToGameStunt = "Btn_BackToGameStunt";
} // namespace ObjectNames

// Where the car page's two captions stand (screen position: viewport x and y, depth).
namespace MenuCaptions {
inline constexpr platform::Vec3 KmText{0.9f, 0.92f, 5.0f};
inline constexpr platform::Vec3 LockText{0.19f, 0.27f, 5.0f};
} // namespace MenuCaptions

// Where the tutorial's pointing hand stands, as a screen position (viewport x and y, depth), step by step.
namespace TutorialHand {
inline constexpr platform::Vec3 Start{0.86f, 0.0f, 20.0f}; // where a drive puts it, before the first step
inline constexpr platform::Vec3 StepTwo{0.23f, -0.13f, 20.0f};
inline constexpr platform::Vec3 StepTwoLeft{0.06f, -0.13f, 20.0f}; // where step two moves it after a while
inline constexpr float StepTwoLeftDelay = 1.5f;                    // seconds
inline constexpr platform::Vec3 StepThree{0.905f, 0.345f, 20.0f};
inline constexpr platform::Vec3 StepFour{0.71f, -0.15f, 20.0f};
inline constexpr platform::Vec3 LastStep{0.015f, 0.635f, 20.0f}; // any other step
} // namespace TutorialHand
