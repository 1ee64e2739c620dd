/*
 * Pauses and resumes a traffic car's path by its distance from the player, measured in each
 * update. _isAnimating and _isPause remember the current state, so the path is told only of
 * changes. After OnCarhit the distance no longer matters, as no method here clears _isCollision.
 */
#include "world/CarAIMovementController.h"

#include "platform/Engine.h"
#include "platform/PathFollower.h"
#include "state/ObjectNames.h"

void CarAIMovementController::onStart() {
    platform::Object* player = scene().findWithTag(Tags::Player);
    // Looked up once; without a player in the scene, update does nothing.
    _lookAtTransform = player ? &player->transform() : nullptr;
}

void CarAIMovementController::update() {
    if (_isCollision || !_lookAtTransform) return;
    dis = glm::distance(transform().position(), _lookAtTransform->position());
    if (_isAnimating) {
        if (dis < 10.0f && !_isPause) {
            _isPause = true;
            PauseMovement();
        }
        // A moving car is held once at 8 units and released once at 12; at exactly 10 it keeps its
        // state.
        if (dis > 10.0f && _isPause) {
            _isPause = false;
            resumeMovement();
        }
        if (dis > 50.0f) {
            PauseMovement();
            _isAnimating = false;
        }
    } else if (dis < 100.0f) {
        _isPause = false;
        resumeMovement();
        _isAnimating = true;
    }
}

void CarAIMovementController::PauseMovement() {
    if (auto* path = object().getComponent<platform::PathFollower>()) path->pause();
    engine().tweens().setPaused(object(), true);
}

void CarAIMovementController::resumeMovement() {
    if (auto* path = object().getComponent<platform::PathFollower>()) path->resume();
}

void CarAIMovementController::EnableMovement() {
    if (auto* path = object().getComponent<platform::PathFollower>()) path->startFromBeginning();
    engine().tweens().setPaused(object(), false);
}

void CarAIMovementController::DisableMovement() {
    if (auto* path = object().getComponent<platform::PathFollower>()) path->stop();
    engine().tweens().stopAll(object());
}

void CarAIMovementController::OnCarhit() {
    // Keeps update from resuming the path that is stopped next.
    _isCollision = true;
    DisableMovement();
}

void CarAIMovementController::deleteHumoid() {
    object().destroy();
}
