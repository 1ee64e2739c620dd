#pragma once

#include "platform/Image.h"
#include "platform/Rect.h"

#include <optional>
#include <string>

// The game's generated pictures, made once and shared: button faces, the press highlight, the sound
// switch icons and the splash and loading pictures. Every face is drawn for the 1280 × 800 page.
namespace GameArt {
// A button face with its label in the game's font.
platform::ImageRef ButtonFace(const std::string& label, int width, int height);
// Where the label of a button face or board lies on it, in pixels from its top-left; none for other pictures.
std::optional<platform::Rect> LabelBox(const platform::Image& picture);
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
// An opaque board without words, for a panel that lies over another page.
platform::ImageRef SolidBoard(int width, int height);
// The credits, shown over the settings page.
platform::ImageRef CreditsCard();
// The option slider's handle: a bar with its grip, drawn open while the options are out.
platform::ImageRef SliderHandle(bool optionsOut);
// A hand pointing down at the car buttons.
platform::ImageRef PointingHand();

// The driving controls: the steering wheel, the two pedals (up or pressed), the steer buttons, the hand
// brake and the icons of the three control schemes (0 wheel, 1 buttons, 2 tilt).
platform::ImageRef SteeringWheel();
platform::ImageRef Pedal(bool accelerator, bool pressed);
platform::ImageRef SteerButton(bool right);
platform::ImageRef HandBrakeButton();
platform::ImageRef SchemeIcon(int scheme);
// The diamond beside the drive's diamond count.
platform::ImageRef GemIcon();
// A see-through dark sheet over the whole page, behind the pause page.
platform::ImageRef ScreenDim();

// Surface textures for the world's meshes, by the resource name a renderer takes: a two-lane road (one
// dash along, the lanes across), plain asphalt, grass, one storey and bay of a building's front, rain
// streaks, a scrolling billboard, water, a kerb's red and white, a runway, and a soft shadow to lay
// under a car.
std::string RoadTexture();
std::string AsphaltTexture();
std::string GrassTexture();
std::string FacadeTexture();
std::string RainTexture();
std::string BillboardTexture();
std::string WaterTexture();
std::string KerbTexture();
std::string RunwayTexture();
std::string ShadowTexture();
} // namespace GameArt
