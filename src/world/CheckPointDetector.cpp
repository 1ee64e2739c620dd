/*
 * Handles a gate of a checkpoint level from its showing to the player's pass. Once enabled, it
 * makes itself the target of the direction arrow and reads its number from its name. A pass is
 * reported to the recorder and the game manager before the next gate is requested and this one
 * hidden.
 */
#include "world/CheckPointDetector.h"

#include "menu/SoundsManager.h"
#include "platform/Engine.h"
#include "state/ObjectNames.h"
#include "world/CheckPointManager.h"
#include "world/GameManager.h"
#include "world/GateNumber.h"
#include "world/RunRecorder.h"

#include <limits>

void CheckPointDetector::onEnable() {
    if (GameManager* controller = GameManager::mstatic_gameManager) {
        controller->mt_driveDirection = &transform();
        controller->mb_showDirection = true;
    }
    // Reading the number again undoes the increment of an earlier pass, so a gate shown again asks
    // for the same successor.
    CheckPointCount();
}

void CheckPointDetector::CheckPointCount() {
    chckpntName = GateNumberText(object().name());
    chckpntNumber = ParseGateNumber(chckpntName);
}

void CheckPointDetector::onTriggerEnter(platform::Object& other) {
    if (other.tag() != Tags::PlayerBody) return;
    engine().log().info("Car Passed");
    if (RunRecorder* runs = RunRecorder::mstatic_recorder) runs->Mark(object().name());
    // Counted first, so the winning pass leaves no further gate shown.
    if (GameManager* controller = GameManager::mstatic_gameManager) controller->CheckPointsCount();
    if (SoundsManager* sounds = SoundsManager::_instance) SoundsManager::PlayOneShot(sounds->_checkPoint);
    // Stops at the largest value, because signed overflow is undefined.
    if (chckpntNumber < std::numeric_limits<std::int32_t>::max()) ++chckpntNumber;
    if (CheckPointManager* gates = CheckPointManager::mscript_chckpnt)
        gates->CheckPointControl(chckpntNumber);
    object().setActive(false);
}
