/*
 * Scales this object to cover the main camera's view, once at start and again whenever the screen
 * changes size. The size is derived from the camera and the screen, kept in height and width, then
 * applied by Resize().
 */
#include "boot/BackGroundLoad.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "state/ObjectNames.h"

void BackGroundLoad::onStart() {
    onScreenResize();
}

void BackGroundLoad::onScreenResize() {
    platform::Object* cameraObject = scene().findWithTag(Tags::MainCamera);
    platform::Camera* camera = cameraObject ? cameraObject->getComponent<platform::Camera>() : nullptr;
    if (!camera) return;
    const platform::Input& input = engine().input();
    // A zero-sized screen has no aspect ratio: keep the size the scene gave.
    if (input.screenWidth <= 0 || input.screenHeight <= 0) return;
    // orthographicSize is half the view's height: 5 on a 1920x1080 screen gives a height of 10 and
    // a width of about 17.78.
    height = 2.0f * camera->orthographicSize;
    width = height * static_cast<float>(input.screenWidth) / static_cast<float>(input.screenHeight);
    Resize();
}

void BackGroundLoad::Resize() {
    transform().setLocalScale(platform::Vec3(width, height, 1.0f));
}
