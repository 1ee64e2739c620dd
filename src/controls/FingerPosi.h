#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "state/ObjectNames.h"

// The tutorial's pointing hand: puts the picture tagged "Tuts" at the spot of the current tutorial step.
class FingerPosi : public platform::Component {
public:
    platform::Vec3 mv_posiFinger = TutorialHand::Start; // the last spot given to the hand (screen position)

    void onStart() override;

    void FingerPlacement();
    platform::Routine ChangeToLeft(float delay);

private:
    void placeHand(platform::Vec3 spot);
};
