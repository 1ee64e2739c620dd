#pragma once

#include "platform/Vehicle.h"

// How each of the ten cars of the roster drives, by car number (1 to 10; any other number gives car 1).
// The centres of mass are for a car object whose origin lies on the ground under the middle of the car,
// as the car models are drawn.
platform::VehicleTuning CarTuning(int carNumber);
