#pragma once

#include "platform/Component.h"

// Marks a car's reverse camera; it has no behaviour of its own.
class CarReverseCamera : public platform::Component {};
