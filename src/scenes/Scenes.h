#pragma once

#include "gui/GUIClickEvent.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"

// Registers every scene of the game under its name.
void RegisterScenes(platform::SceneManager& scenes);

// The builders, one per scene.
void BuildStartupScene(platform::Scene& scene);
void BuildLoadingScene(platform::Scene& scene);
void BuildMainMenuScene(platform::Scene& scene);
// The three open worlds, one per game mode.
void BuildTrafficScene(platform::Scene& scene);
void BuildFreeRoamScene(platform::Scene& scene);
void BuildCheckPointScene(platform::Scene& scene);
void BuildStuntScene(platform::Scene& scene, int course);

// Scene pieces that many scenes share.
// Screen elements are laid out on a reference page of this size: positions are the pixels of their
// bottom-left corners there, as fractions of the screen.
inline constexpr float kPageWidth = 1280.0f;
inline constexpr float kPageHeight = 800.0f;
// The screen position of the page's pixel (x, y) on layer `layer`.
platform::Vec3 OnPage(float x, float y, float layer);
// The boot object, which lives for the whole run; `loadMenu` off keeps it from loading the menu.
platform::Object& AddBootObject(platform::Scene& scene, bool loadMenu = true);
platform::Object& AddMainCamera(platform::Scene& scene, bool orthographic);
// The screen-button set of a scene: "GUI" holding "ButtonSet", "SelectionEffect" and "AudioEffect".
GUIClickEvent& AddScreenButtonSet(platform::Scene& scene);
// A button: a face with a label at a screen position (bottom-left corner), drawn for the 1280 × 800 page.
platform::ScreenTexture& AddButton(platform::Scene& scene, const std::string& name, const std::string& label,
                                   platform::Vec3 screenPosition, int width, int height,
                                   platform::Object* parent = nullptr);
// The sound switch "Btn_Sound" at a screen position.
platform::Object& AddSoundSwitch(platform::Scene& scene, platform::Vec3 screenPosition,
                                 platform::Object* parent = nullptr);
// A picture that only shows, at its own size: touches pass through it to whatever lies behind.
platform::ScreenTexture& AddPicture(platform::Scene& scene, const std::string& name, platform::ImageRef image,
                                    platform::Vec3 screenPosition, platform::Object* parent = nullptr);
// A centred line of bold text, sized by its text alone (scale 0, 0, 1), at a screen position.
platform::ScreenText& AddText(platform::Scene& scene, const std::string& name, platform::Vec3 screenPosition,
                              int fontSize, platform::Color color, platform::Object* parent = nullptr);
// A screen texture sized by its pixel inset alone (scale 0, 0, 1) at a screen position.
platform::ScreenTexture& AddScreenTexture(platform::Scene& scene, const std::string& name,
                                          platform::ImageRef image, platform::Rect inset,
                                          platform::Vec3 screenPosition, platform::Object* parent = nullptr);
