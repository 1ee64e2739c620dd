/*
 * Turns touches into button presses and releases on the scene's screen textures. onEnable()
 * gathers the textures, the texts, the highlight and the click sound; onStart() and
 * onScreenResize() size them. update() sends touches that began down the press path and touches
 * that ended down the release path. Both collect candidates in _tempTexture and let frontmost()
 * pick one and drop the list. A press then places the highlight, while a release hands the chosen
 * name, or none, to ClickEventManager.
 */
#include "gui/GUIClickEvent.h"

#include "gui/ClickEventManager.h"
#include "gui/GuiTextureResolution.h"
#include "platform/Engine.h"
#include "state/StaticVariables.h"

namespace {

bool ignoredTag(const std::string& tag) {
    return tag == "BG" || tag == "stuntBoard" || tag == "levelBoard" || tag == "Blood";
}

// Looks at the parent, not the object itself; an object without a parent passes.
bool parentActive(const platform::Object& o) {
    return !o.parent() || o.parent()->activeInHierarchy();
}

} // namespace

void GUIClickEvent::onEnable() {
    StaticVariables::forMobile = true;
    // With manualButtonAdd the list has to be filled from elsewhere. onDisable() drops it in
    // either case, so a list filled by hand must be filled again after each disable.
    if (!manualButtonAdd) {
        _textures = TextureList{};
        for (platform::ScreenTexture* t : scene().componentsOfType<platform::ScreenTexture>())
            _textures->push_back(t);
    }
    platform::Object* parent = object().parent();
    // The highlight and the click sound are looked up as siblings of this object; without a parent
    // or those children they stay null, and a press makes no sound.
    platform::Object* selection = parent ? parent->child("SelectionEffect") : nullptr;
    _selectedTexture = selection ? selection->getComponent<platform::ScreenTexture>() : nullptr;
    platform::Object* audio = parent ? parent->child("AudioEffect") : nullptr;
    _audioSource = audio ? audio->getComponent<platform::AudioSource>() : nullptr;
    _textGui.clear();
    _designFontSize.clear();
    for (platform::ScreenText* t : scene().componentsOfType<platform::ScreenText>()) {
        // Both lists grow together, so one index finds a text and its design size.
        _textGui.push_back(t);
        _designFontSize.push_back(t->fontSize);
    }
}

void GUIClickEvent::onScreenResize() {
    SetGUITextures();
    // SetGuiTextSize() scales fontSize in place, so the design sizes go back first; otherwise each
    // resize would scale an already scaled size.
    for (std::size_t i = 0; i < _textGui.size() && i < _designFontSize.size(); ++i)
        if (platform::ScreenText* text = _textGui[i].get()) text->fontSize = _designFontSize[i];
    SetGuiTextSize();
}

void GUIClickEvent::onStart() {
    SetGUITextures();
    if (platform::ScreenTexture* overlay = _selectedTexture.get()) overlay->setEnabled(false);
    SetGuiTextSize();
}

void GUIClickEvent::onDisable() {
    _textures.reset();
}

void GUIClickEvent::update() {
    // Read once: the dispatcher may change what the frame holds while we walk it.
    const std::vector<platform::Touch> touches = engine().input().touches;
    // All presses go before any release, so a touch that ends in this frame hides a highlight that
    // a press has just shown.
    for (const platform::Touch& t : touches)
        if (t.phase == platform::TouchPhase::Began) SetSelectedTexture(t.position);
    for (const platform::Touch& t : touches)
        if (t.phase == platform::TouchPhase::Ended) releaseAt(t.position);
}

void GUIClickEvent::SetGUITextures() {
    if (!wired(_textures, "GUIClickEvent._textures")) return;
    for (const auto& ref : *_textures)
        if (platform::ScreenTexture* t = ref.get()) GuiTextureSizer(t);
}

void GUIClickEvent::SetGuiTextSize() {
    const int screenWidth = engine().input().screenWidth;
    for (const auto& ref : _textGui) {
        platform::ScreenText* text = ref.get();
        if (!text) continue;
        // A font size of 0 or above 1280 has no divisor, and a screen of no width has no size: leave it.
        if (text->fontSize <= 0 || screenWidth <= 0) continue;
        // Both divisions drop the remainder: size 30 gives d = 1280 / 30 = 42, and a screen 1920
        // wide then gives 1920 / 42 = 45.
        int d = 1280 / text->fontSize;
        if (d == 0) continue;
        text->fontSize = screenWidth / d;
    }
    if (_newFont)
        for (const auto& ref : _textGui)
            if (platform::ScreenText* text = ref.get()) text->font = *_newFont;
}

void GUIClickEvent::GuiTextureSizer(platform::ScreenTexture* texture) {
    if (!texture || !texture->texture || texture->object().tag() == "NotUi") return;
    int width = texture->texture->width;
    // In a web build, pictures of these widths get a fixed size and skip both the reference rule
    // and the safe area.
    if (_webBuild && (width == 1280 || width == 1024)) {
        texture->pixelInset = platform::Rect{0, 0, 960, 600};
        return;
    }
    GuiTextureResolution::ApplyReferenceRule(*texture, engine().input());
    GuiTextureResolution::KeepInSafeArea(*texture, engine().input());
}

bool GUIClickEvent::sharedConditions(platform::ScreenTexture& t, platform::Vec2 p) const {
    const platform::Input& in = engine().input();
    return in.touchTarget(t.screenRect(in.screenWidth, in.screenHeight)).contains(p.x, p.y) &&
           !ignoredTag(t.object().tag()) && t.enabled() && t.color.a != 0.0f && parentActive(t.object());
}

bool GUIClickEvent::isPressCandidate(platform::ScreenTexture& t, platform::Vec2 p) const {
    // A release has no such exclusion, so a "BOARD" in front of a button wins the release and its
    // name is the one reported.
    return sharedConditions(t, p) && t.object().name() != "BOARD";
}

bool GUIClickEvent::isReleaseCandidate(platform::ScreenTexture& t, platform::Vec2 p) const {
    return sharedConditions(t, p) && t.object().activeInHierarchy();
}

void GUIClickEvent::AddGuiButtonsToList(platform::ScreenTexture* _tex) {
    // The list is created even when the texture is then turned down, which is why
    // SetSelectedTexture() also tests for an empty one.
    if (!_tempTexture) _tempTexture = TextureList{};
    if (_tex && _tex->color.a != 0.0f) _tempTexture->push_back(_tex);
}

platform::ScreenTexture* GUIClickEvent::frontmost() {
    platform::ScreenTexture* chosen = nullptr;
    if (_tempTexture)
        for (const auto& ref : *_tempTexture) {
            platform::ScreenTexture* t = ref.get();
            // The strict comparison keeps the earlier of equals: layer orders 2, 5, 5 choose the
            // first 5.
            if (t && (!chosen || t->layerOrder() > chosen->layerOrder())) chosen = t;
        }
    // Dropped on each pick, so candidates of one touch can't leak into the next hit test.
    _tempTexture.reset();
    if (chosen) _selected = &chosen->object();
    return chosen;
}

void GUIClickEvent::SetSelectedTexture(platform::Vec2 inputPos) {
    if (!wired(_textures, "GUIClickEvent._textures")) return;
    platform::AudioSource* click = _audioSource.get();
    // Copy the list: starting the click sound must not disturb the walk.
    const TextureList textures = *_textures;
    for (const auto& ref : textures) {
        platform::ScreenTexture* t = ref.get();
        if (!t || !isPressCandidate(*t, inputPos)) continue;
        AddGuiButtonsToList(t);
        // A child has already passed the active-parent test; an object without a parent skipped
        // it, so its own state is checked here. The isPlaying() test keeps several textures under
        // one finger from restarting the sound.
        bool mayPlay = t->object().parent() || t->object().activeInHierarchy();
        if (click && mayPlay && !click->isPlaying()) click->play();
    }
    if (!_tempTexture || _tempTexture->empty()) {
        _tempTexture.reset();
        return;
    }
    selectedButtonForTexture();
}

void GUIClickEvent::selectedButtonForTexture() {
    platform::ScreenTexture* chosen = frontmost();
    if (!chosen) return;
    const std::string& name = chosen->object().name();
    // A "LOCK" has already made its click by now, but gets no highlight.
    if (name == "BOARD" || name == "LOCK") return;
    // In popup mode the object is only remembered here, with no highlight; releaseAt() later
    // shrinks it to nothing in x and y.
    if (popupEffect) {
        _ref = &chosen->object();
        return;
    }
    platform::ScreenTexture* overlay = _selectedTexture.get();
    if (!wired(overlay, "GUIClickEvent.overlay")) return;
    overlay->setEnabled(true);
    overlay->pixelInset = chosen->pixelInset;
    // Parent first, then position: the local position is measured from the new parent, which puts
    // the highlight 10 along z from the button.
    overlay->object().setParent(&chosen->object());
    overlay->transform().setLocalPosition(platform::Vec3(0, 0, 10));
}

void GUIClickEvent::releaseAt(platform::Vec2 inputPos) {
    if (platform::ScreenTexture* overlay = _selectedTexture.get(); overlay && overlay->enabled())
        overlay->setEnabled(false);
    if (_ref && !_ref->destroyed()) _ref->transform().setLocalScale(platform::Vec3(0, 0, 1));
    // A release over no button is passed on too, as an empty optional.
    ClickEventManager::CheckGUIClick(CheckClick(inputPos));
}

std::optional<std::string> GUIClickEvent::CheckClick(platform::Vec2 inputPos) {
    _tempTexture.reset();
    if (_textures) {
        const TextureList textures = *_textures;
        for (const auto& ref : textures) {
            platform::ScreenTexture* t = ref.get();
            if (t && isReleaseCandidate(*t, inputPos)) AddGuiButtonsToList(t);
        }
    }
    return selectedButton();
}

std::optional<std::string> GUIClickEvent::selectedButton() {
    platform::ScreenTexture* chosen = frontmost();
    if (!chosen) return std::nullopt;
    return chosen->object().name();
}
