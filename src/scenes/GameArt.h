#pragma once

#include "platform/Image.h"

#include <string>

// The game's generated pictures, made once and shared: button faces, the press highlight, the sound
// switch icons and the splash and loading pictures. Every face is drawn for the 1280 × 800 page.
namespace GameArt {
// A button face with its label in the game's font.
platform::ImageRef ButtonFace(const std::string& label, int width, int height);
// The glow drawn over a pressed button.
platform::ImageRef Selection();
// The full-screen loading picture: a road running to the horizon under the game's name.
platform::ImageRef LoadingPicture();
// The splash's app-store badge and the maker's logo.
platform::ImageRef StoreBadge();
platform::ImageRef MakerLogo();
// The sound switch, on and off.
platform::ImageRef SoundOn();
platform::ImageRef SoundOff();
// A dark see-through board with its lines of text centred on it, for page headings and page content.
platform::ImageRef Board(const std::string& lines, int width, int height, float fontSize);
// The credits, shown over the settings page.
platform::ImageRef CreditsCard();
// The option slider's handle: a bar with its grip, drawn open while the options are out.
platform::ImageRef SliderHandle(bool optionsOut);
// A hand pointing down at the car buttons.
platform::ImageRef PointingHand();
} // namespace GameArt
