#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Object.h"

// The sound switch's pictures and the object that shows them; the switch itself does the work.
class SoundTextureChanger : public platform::Component {
public:
    platform::ImageRef _soundOFF;
    platform::ImageRef _soundON;
    platform::Object* _target = nullptr;
};
