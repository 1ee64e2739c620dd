#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Renderer.h"

// A stunt course's finish line: driving through it wins the level.
class StuntComplete : public platform::Component {
public:
    platform::Renderer* mrend_finish = nullptr; // the visible finish marker, this object's own

    void onStart() override;
    void onTriggerEnter(platform::Object& other) override;
};
