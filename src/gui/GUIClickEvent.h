#pragma once

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"

#include <optional>
#include <string>
#include <vector>

// The screen-button set: every screen texture of the scene can act as a button. Presses highlight the
// frontmost texture under the finger and play the click; releases hand the frontmost texture's object name
// to the dispatcher.
class GUIClickEvent : public platform::Component {
public:
    using TextureList = std::vector<platform::Ref<platform::ScreenTexture>>;

    std::optional<TextureList> _textures;
    std::optional<TextureList> _tempTexture;
    std::vector<platform::Ref<platform::ScreenText>> _textGui;
    // The font size each text of _textGui was made with, for the 1280-wide page, so a resize starts over.
    std::vector<int> _designFontSize;
    platform::Ref<platform::ScreenTexture> _selectedTexture;
    platform::Ref<platform::AudioSource> _audioSource;
    float GUIPageWidth = 1280.0f;
    float GUIPageHeight = 800.0f;
    platform::Object* _selected = nullptr;
    bool manualButtonAdd = false;
    bool popupEffect = false;
    std::optional<std::string> _newFont;
    platform::Object* _ref = nullptr;
    bool _webBuild = false;

    void onEnable() override;
    void onStart() override;
    void update() override;
    void onDisable() override;
    void onScreenResize() override;

    // Sizes every gathered texture to the screen.
    void SetGUITextures();
    // Scales every gathered text's font size to the screen width, then applies _newFont.
    void SetGuiTextSize();
    // Sizes one texture: the web-build background size, or the reference rule.
    void GuiTextureSizer(platform::ScreenTexture* texture);
    // Press handling at a point in screen pixels.
    void SetSelectedTexture(platform::Vec2 inputPos);
    // Release hit test: the object name of the frontmost candidate, or none.
    std::optional<std::string> CheckClick(platform::Vec2 inputPos);
    // Adds a candidate unless its colour is fully transparent.
    void AddGuiButtonsToList(platform::ScreenTexture* _tex);
    // The frontmost candidate of a release.
    std::optional<std::string> selectedButton();
    // The frontmost candidate of a press, and its highlight.
    void selectedButtonForTexture();

private:
    bool isPressCandidate(platform::ScreenTexture& texture, platform::Vec2 p) const;
    bool isReleaseCandidate(platform::ScreenTexture& texture, platform::Vec2 p) const;
    bool sharedConditions(platform::ScreenTexture& texture, platform::Vec2 p) const;
    // The frontmost of the candidates (greatest z, ties to the earlier); drops the list.
    platform::ScreenTexture* frontmost();
    void releaseAt(platform::Vec2 inputPos);
};
