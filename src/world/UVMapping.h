#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Renderer.h"

// Scrolls a material's texture at a steady speed; the offset grows without wrapping.
class UVMapping : public platform::Component {
public:
    platform::Ref<platform::Renderer> _Material; // the material to scroll; the own renderer's when not set
    float mf_XSpeed = 0.0f;                      // texture units per second
    float mf_YSpeed = 0.0f;
    bool mb_IsXMovement = false;
    bool mb_IsYMovement = false;
    platform::Vec2 Val{0.0f, 0.0f}; // the current offset

    void onStart() override;
    void update() override;
};
