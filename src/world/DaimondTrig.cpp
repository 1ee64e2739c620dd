#include "world/DaimondTrig.h"

#include "menu/SoundsManager.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "state/ObjectNames.h"
#include "world/GameManager.h"
#include "world/SelfSpin.h"

namespace {

// Every one of them turns alike in a frame.
SelfSpin g_spin(platform::Vec3(0.0f, 1.0f, 0.0f));

} // namespace

void DaimondTrig::onStart() {
    const platform::Template* effect = platform::Resources::shared().findTemplate(ObjectNames::DaimondEffect);
    mg_effectPrefab = effect ? *effect : platform::Template();
}

void DaimondTrig::update() {
    g_spin.turn(transform(), 80.0f * engine().time().deltaTime);
}

void DaimondTrig::onTriggerEnter(platform::Object& other) {
    // Destroyed already: a second body arriving in the same step must not count the diamond again.
    if (other.tag() != Tags::Player || object().destroyed()) return;
    if (SoundsManager* sounds = SoundsManager::_instance) SoundsManager::PlayOneShot(sounds->_diamond);
    if (GameManager* game = GameManager::mstatic_gameManager) game->DaimondScore();
    if (mg_effectPrefab)
        scene().instantiate(mg_effectPrefab, transform().position(), platform::identityRotation());
    object().destroy();
}
