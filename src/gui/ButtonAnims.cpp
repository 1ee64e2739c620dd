/*
 * Runs when its page is shown or hidden: onEnable switches the backdrop on and calls CallStart on
 * the buttons from the second showing onwards, and onDisable switches the backdrop off.
 */
#include "gui/ButtonAnims.h"

#include "platform/Renderer.h"
#include "platform/ScreenTexture.h"

void ButtonAnims::onStart() {
    if (blackScreen) setBackdrop(true);
}

void ButtonAnims::onEnable() {
    if (blackScreen) setBackdrop(true);
    // The first showing enters by the elements' own means; every later one replays the entries.
    if (firstTime) {
        for (const auto& button : _buttons)
            if (MoveUIBase* m = button.get()) m->CallStart();
    } else {
        // Despite its name, firstTime is true once the first showing is over.
        firstTime = true;
    }
}

void ButtonAnims::onDisable() {
    // backdropDrawing uses _blackTexture without a check, so the null test must come before it.
    if (blackScreen && _blackTexture && backdropDrawing()) setBackdrop(false);
}

void ButtonAnims::setBackdrop(bool drawing) {
    if (!wired(_blackTexture, "ButtonAnims._blackTexture")) return;
    if (auto* texture = _blackTexture->getComponent<platform::ScreenTexture>()) texture->setEnabled(drawing);
    if (auto* renderer = _blackTexture->getComponent<platform::Renderer>()) renderer->visible = drawing;
}

bool ButtonAnims::backdropDrawing() const {
    if (auto* texture = _blackTexture->getComponent<platform::ScreenTexture>()) return texture->enabled();
    if (auto* renderer = _blackTexture->getComponent<platform::Renderer>()) return renderer->visible;
    return false;
}
