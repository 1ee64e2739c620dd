#pragma once

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Object.h"
#include "platform/Scene.h"

#include <array>

// The menu's car models, built from meshes: one look per car of the roster, each its own shape and paint.
// A model stands on the ground at its origin and faces +z; +x is its right.
platform::MeshRef MenuCarMesh(int carNumber);
// The same model without its wheels, and one of its wheels (on the x axis, centred), for cars that drive.
platform::MeshRef MenuCarBodyMesh(int carNumber);
platform::MeshRef MenuCarWheelMesh(int carNumber);
// The whole model with fewer facets, for traffic and parked cars.
platform::MeshRef CoarseCarMesh(int carNumber);

// The measures of a model, in its own space (metres).
struct CarShape {
    float length = 0, width = 0;
    float clearance = 0; // ground to the bottom of the body
    float waist = 0;     // ground to the top of the lower body
    float roof = 0;      // ground to the top of the cabin
    float wheelRadius = 0, wheelWidth = 0;
    // Wheel centres standing on the ground: front left, front right, back left, back right.
    std::array<platform::Vec3, 4> wheelCentres{};
    float tailLampY = 0; // height of the tail lamps
    float tailLampX = 0; // their distance from the middle, either side
};
CarShape MenuCarShape(int carNumber);
// A soft dark patch on the ground under a car of that shape, as a child of `car`.
platform::Object& AddCarShadow(platform::Scene& scene, platform::Object& car, const CarShape& shape);

// An object named `name` drawing car `carNumber`'s model at a world position.
platform::Object& AddMenuCar(platform::Scene& scene, const std::string& name, int carNumber,
                             platform::Vec3 position, float headingDegrees);
