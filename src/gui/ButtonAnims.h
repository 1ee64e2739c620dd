#pragma once

#include "gui/MoveUIBase.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <vector>

// Replays the entries of a page's buttons every time the page is shown again, with an optional dark
// backdrop behind it.
class ButtonAnims : public platform::Component {
public:
    std::vector<platform::Ref<MoveUIBase>> _buttons;
    bool firstTime = false;
    bool blackScreen = false;
    platform::Object* _blackTexture = nullptr;

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    void setBackdrop(bool drawing);
    bool backdropDrawing() const;
};
