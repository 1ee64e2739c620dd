#pragma once

#include "platform/Component.h"

// Marks an object as a level's own; it has no behaviour.
class LevelIdentifier : public platform::Component {};
