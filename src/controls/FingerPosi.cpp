#include "controls/FingerPosi.h"

#include "platform/Transform.h"
#include "world/GameManager.h"

void FingerPosi::onStart() {
    mv_posiFinger = platform::Vec3(0.86f, 0.0f, 20.0f);
}

void FingerPosi::FingerPlacement() {
    GameManager* gm = GameManager::mstatic_gameManager;
    if (!gm) return;
    switch (gm->mi_tutsteps) {
    case 1:
        break;
    case 2:
        placeHand(platform::Vec3(0.23f, -0.13f, 20.0f));
        startRoutine(ChangeToLeft(1.5f));
        break;
    case 3:
        placeHand(platform::Vec3(0.905f, 0.345f, 20.0f));
        break;
    case 4:
        placeHand(platform::Vec3(0.71f, -0.15f, 20.0f));
        break;
    default:
        placeHand(platform::Vec3(0.015f, 0.635f, 20.0f));
        break;
    }
}

platform::Routine FingerPosi::ChangeToLeft(float delay) {
    co_await platform::WaitForSeconds{delay};
    placeHand(platform::Vec3(0.06f, -0.13f, 20.0f));
}

void FingerPosi::placeHand(platform::Vec3 spot) {
    mv_posiFinger = spot;
    transform().setPosition(spot);
}
