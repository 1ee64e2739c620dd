#pragma once

#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ScreenTexture.h"

// Registers every scene of the game under its name.
void RegisterScenes(platform::SceneManager& scenes);

// The builders, one per scene.
void BuildStartupScene(platform::Scene& scene);
void BuildLoadingScene(platform::Scene& scene);
void BuildMainMenuScene(platform::Scene& scene);
void BuildModeScene(platform::Scene& scene);
void BuildStuntScene(platform::Scene& scene, int course);

// Scene pieces that many scenes share.
platform::Object& AddMainCamera(platform::Scene& scene, bool orthographic);
// A screen texture sized by its pixel inset alone (scale 0, 0, 1) at a screen position.
platform::ScreenTexture& AddScreenTexture(platform::Scene& scene, const std::string& name,
                                          platform::ImageRef image, platform::Rect inset,
                                          platform::Vec3 screenPosition, platform::Object* parent = nullptr);
