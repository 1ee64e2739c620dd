/*
 * Plays the hit sound and sets up a rigid body on the barrier when the player's car touches it.
 */
#include "world/AirportGate.h"

#include "menu/SoundsManager.h"
#include "platform/Object.h"
#include "platform/RigidBody.h"
#include "state/ObjectNames.h"

void AirportGate::onCollision(platform::Object& other) {
    if (other.tag() != Tags::PlayerBody && other.tag() != Tags::Player) return;
    if (SoundsManager* sounds = SoundsManager::_instance) SoundsManager::PlayOneShot(sounds->_hitSound);
    // A later hit reuses the body added by the first one.
    platform::RigidBody* body = object().getComponent<platform::RigidBody>();
    if (!body) body = &object().addComponent<platform::RigidBody>();
    body->mass = 0.0f;
}
