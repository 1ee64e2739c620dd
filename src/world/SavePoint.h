#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

// A one-use save point of a stunt course: records where a retry restarts, then goes away.
class SavePoint : public platform::Component {
public:
    void onTriggerEnter(platform::Object& other) override;
};
