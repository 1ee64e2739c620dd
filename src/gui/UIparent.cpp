/*
 * Gathers the MoveUIBase of each direct child on enabling, then forwards one call, CallStart or
 * Reverse, to the whole group.
 */
#include "gui/UIparent.h"

#include "platform/Object.h"

void UIparent::onEnable() {
    _moveGUI.clear();
    for (platform::Object* child : object().children())
        _moveGUI.push_back(child->getComponent<MoveUIBase>());
    // The group's elements head off screen as soon as the group is enabled.
    for (const auto& element : _moveGUI)
        if (MoveUIBase* m = element.get()) m->Reverse();
}

void UIparent::MoveInGUI() {
    // The list dates from onEnable but the children are counted now, so the smaller count ends the
    // loop.
    const std::size_t count = object().children().size();
    for (std::size_t i = 0; i < count && i < _moveGUI.size(); ++i)
        if (MoveUIBase* m = _moveGUI[i].get()) m->CallStart();
}

void UIparent::MoveOutGUI() {
    const std::size_t count = object().children().size();
    for (std::size_t i = 0; i < count && i < _moveGUI.size(); ++i)
        if (MoveUIBase* m = _moveGUI[i].get()) m->Reverse();
}
