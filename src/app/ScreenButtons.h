#pragma once

#include <string>

namespace platform {
class Engine;
class ScreenTexture;
} // namespace platform

// The frontmost enabled, visible screen texture on screen whose object has that name, or null.
platform::ScreenTexture* findScreenButton(platform::Engine& engine, const std::string& name);
// When Escape went down this frame, hands the on-screen pause button's name to the button dispatcher (not
// before the button's scene has started).
void pauseOnEscape(platform::Engine& engine);
