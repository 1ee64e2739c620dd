#pragma once

#include "gui/MoveUIBase.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

// A panel group: its direct children enter and leave together.
class UIparent : public platform::Component {
public:
    std::vector<platform::Ref<MoveUIBase>> _moveGUI;

    void onEnable() override;

    // Entry of every child.
    void MoveInGUI();
    // Exit of every child.
    void MoveOutGUI();
};
