/*
 * Runs a gate of a looping course: it reads its number once at the start, and each pass by the
 * player hides it and requests the gate of the advanced number.
 */
#include "world/CheckpointTrig.h"

#include "menu/SoundsManager.h"
#include "state/ObjectNames.h"
#include "world/CheckPointManager.h"
#include "world/GateNumber.h"
#include "world/RunRecorder.h"

#include <limits>

void CheckpointTrig::onStart() {
    chckpntName = GateNumberText(object().name());
    chckpntNumber = ParseGateNumber(chckpntName);
}

void CheckpointTrig::onTriggerEnter(platform::Object& other) {
    if (other.tag() != Tags::Player) return;
    if (SoundsManager* sounds = SoundsManager::_instance) SoundsManager::PlayOneShot(sounds->_checkPoint);
    // Hidden before the request below, since after enough laps the advanced number can be this
    // gate's own.
    object().setActive(false);
    // The gate keeps its advanced number, so each lap it hands out a later gate than the last.
    if (chckpntNumber == 18) {
        // A gate that starts as 17 hands out 18 on its first pass and 1 on its second.
        chckpntNumber = 1;
    } else if (chckpntNumber < std::numeric_limits<std::int32_t>::max()) {
        ++chckpntNumber;
    }
    if (CheckPointManager* gates = CheckPointManager::mscript_chckpnt)
        gates->CheckPointControl(chckpntNumber);
    if (RunRecorder* runs = RunRecorder::mstatic_recorder) runs->LoopGate(object().name());
}
