#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Object.h"
#include "platform/ScreenTexture.h"

#include <functional>
#include <vector>

// Plays a list of pictures on a screen texture, or hands them to a sprite receiver.
class UIAnimation : public platform::Component {
public:
    platform::Object* _target = nullptr; // own object when not set
    std::vector<platform::ImageRef> _loading;
    float delay = 0.1f;
    bool sprites = false;
    bool loop = false;
    bool fromStart = false;
    // Where frames go in sprite mode; unset shows nothing.
    std::function<void(const platform::ImageRef&)> _spriteTarget;

    void onStart() override;

    // Plays the frames from the first.
    void AnimateTexture();
    // Shows frame `number` on the target's screen texture (a number out of range shows nothing).
    void ChangeTexture(int number);
    // Shows each frame for `delay` seconds; with `loop` it then starts again.
    platform::Routine ChangeTexture();

private:
    void show(const platform::ImageRef& frame);
    platform::ScreenTexture* targetTexture() const;
};
