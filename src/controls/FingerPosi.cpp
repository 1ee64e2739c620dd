/*
 * Places the tutorial hand by the GameManager's mi_tutsteps each time FingerPlacement is called;
 * step two also starts a routine that moves it again after a delay.
 */
#include "controls/FingerPosi.h"

#include "platform/Transform.h"
#include "state/ObjectNames.h"
#include "world/GameManager.h"

void FingerPosi::onStart() {
    mv_posiFinger = TutorialHand::Start;
}

void FingerPosi::FingerPlacement() {
    GameManager* gm = GameManager::mstatic_gameManager;
    if (!gm) return;
    switch (gm->mi_tutsteps) {
    case 1:
        // Step one leaves the hand where it already is.
        break;
    case 2:
        placeHand(TutorialHand::StepTwo);
        startRoutine(ChangeToLeft(TutorialHand::StepTwoLeftDelay));
        break;
    case 3:
        placeHand(TutorialHand::StepThree);
        break;
    case 4:
        placeHand(TutorialHand::StepFour);
        break;
    // Takes 0 as well as 5 and up.
    default:
        placeHand(TutorialHand::LastStep);
        break;
    }
}

platform::Routine FingerPosi::ChangeToLeft(float delay) {
    co_await platform::WaitForSeconds{delay};
    placeHand(TutorialHand::StepTwoLeft);
}

void FingerPosi::placeHand(platform::Vec3 spot) {
    mv_posiFinger = spot;
    transform().setPosition(spot);
}
