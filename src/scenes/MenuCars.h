#pragma once

#include "platform/Mesh.h"
#include "platform/Object.h"
#include "platform/Scene.h"

// The menu's car models, built from meshes: one look per car of the roster, each its own shape and paint.
// A model stands on the ground at its origin and faces +z.
platform::MeshRef MenuCarMesh(int carNumber);
// An object named `name` drawing car `carNumber`'s model at a world position.
platform::Object& AddMenuCar(platform::Scene& scene, const std::string& name, int carNumber,
                             platform::Vec3 position, float headingDegrees);
