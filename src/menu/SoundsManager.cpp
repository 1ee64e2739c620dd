/*
 * An enabled component takes the shared pointer when it is free, while playing a clip goes
 * straight to the current engine and needs no instance.
 */
#include "menu/SoundsManager.h"

#include "platform/Engine.h"

void SoundsManager::onEnable() {
    if (!_instance) _instance = this;
}

void SoundsManager::onDisable() {
    if (_instance) _instance = nullptr;
}

void SoundsManager::PlayOneShot(const platform::ClipRef& clip) {
    platform::Engine* engine = platform::Engine::current();
    if (!clip || !engine) return;
    engine->audio().playClipAtPoint(clip, platform::Vec3(0, 0, 0));
}
