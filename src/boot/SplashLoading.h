#pragma once

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Text3D.h"

// The splash: fades the store badge out and the maker's logo in, turns a spinner and runs dots after
// "Loading." for as long as its scene is shown.
class SplashLoading : public platform::Component {
public:
    platform::Object* makerlogo = nullptr;
    platform::Object* storebadge = nullptr;
    platform::Text3D* loadingTxt = nullptr;
    platform::Camera* thisCam = nullptr;

    void onCreate() override;
    void update() override;

    // White camera background, black caption: the end of the badge fade.
    void changeCamColor();
    // One more dot; past ten characters the caption starts again at "Loading.".
    void loadingprogress();
};
