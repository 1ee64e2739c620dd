#include "scenes/CarTunings.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::Vec3;
using platform::VehicleTuning;

// One row of the table: the figures a player feels, the rest follows from them.
struct Row {
    float mass;        // kg
    float engineForce; // N
    float topSpeed;    // m/s
    float grip;        // tyre friction
    float steer;       // degrees at a standstill
    float fastSteer;   // degrees at top speed
    float stiffness;   // spring, per unit of mass
    float rest;        // suspension travel, m
    float roll;        // roll influence
    float downforce;   // N per (m/s)²
    float comHeight;   // m above the ground
    enum Drive { Front, Rear, All } drive;
};

VehicleTuning fromRow(const Row& r) {
    VehicleTuning t;
    t.mass = r.mass;
    t.engineForce = r.engineForce;
    t.reverseForce = r.engineForce * 0.5f;
    t.topSpeed = r.topSpeed;
    t.topReverseSpeed = 9.0f;
    // About 1 g of braking whatever the weight: the brake is an impulse per wheel per 0.02 s step.
    t.brakeForce = r.mass * 9.5f * 0.02f / 4.0f;
    t.maxSteerAngle = r.steer;
    t.highSpeedSteerAngle = r.fastSteer;
    t.steerSpeed = 5.0f;
    t.tyreGrip = r.grip;
    t.suspensionRest = r.rest;
    t.suspensionStiffness = r.stiffness;
    // Near-critical damping for the spring (four wheels share the car).
    t.suspensionDamping = 0.22f * std::sqrt(4.0f * r.stiffness);
    t.suspensionCompression = 0.3f * std::sqrt(4.0f * r.stiffness);
    t.rollInfluence = r.roll;
    t.downforce = r.downforce;
    t.rollingResistance = 0.5f;
    // Engine braking: light cars slow quicker off the throttle than heavy ones (about 170 to 200 m to
    // roll to a stop from 26 m/s).
    t.engineBraking = 1.5f - 0.3f * std::clamp((r.mass - 1050.0f) / 1450.0f, 0.0f, 1.0f);
    t.centerOfMass = Vec3(0, r.comHeight, 0.05f);
    t.frontWheelDrive = r.drive == Row::Front;
    t.allWheelDrive = r.drive == Row::All;
    return t;
}

// Light cars are quick and grippy, sports cars fast, SUVs heavy and slow to pick up, jeeps sure-footed,
// the army jeep heaviest and slowest but with the most grip.
const Row kRows[10] = {
    // mass  engine  top grip   steer fast stiff rest   roll   down  com
    {1050, 5600, 40, 2.0f, 34, 8, 34, 0.28f, 0.12f, 1.5f, 0.50f, Row::Front}, // 1 Car01: light and nimble
    {1100, 5500, 41, 1.9f, 34, 8, 32, 0.28f, 0.12f, 1.5f, 0.50f, Row::Front}, // 2 Car02: the hatchback
    {1300, 8200, 47, 1.9f, 32, 6, 38, 0.25f, 0.10f, 2.0f, 0.45f, Row::Rear},  // 3 Car03: the coupe
    {1350, 11500, 55, 2.2f, 30, 5, 45, 0.22f, 0.06f, 3.0f, 0.40f, Row::Rear}, // 4 FastCar: the sports car
    {2100, 9200, 42, 1.6f, 33, 7, 28, 0.32f, 0.25f, 1.5f, 0.75f, Row::All},   // 5 BlackSUV: big and heavy
    {1950, 8800, 43, 1.6f, 33, 7, 28, 0.32f, 0.25f, 1.5f, 0.72f, Row::All},   // 6 RedSUV
    {1600, 7000, 38, 1.8f, 36, 9, 30, 0.35f, 0.20f, 1.0f, 0.75f, Row::All},   // 7 GreenJeep: light jeep
    {1700, 7700, 40, 1.8f, 36, 9, 30, 0.35f, 0.20f, 1.0f, 0.75f, Row::All},   // 8 RedJeep
    {1800, 8400, 41, 1.9f, 35, 9, 30, 0.35f, 0.20f, 1.2f, 0.76f, Row::All},   // 9 BlueJeep
    {2500, 9200, 35, 2.3f, 36, 10, 32, 0.36f, 0.18f, 1.2f, 0.78f, Row::All},  // 10 ArmyJeep: heavy, grippy
};

} // namespace

VehicleTuning CarTuning(int carNumber) {
    if (carNumber < 1 || carNumber > 10) carNumber = 1;
    return fromRow(kRows[carNumber - 1]);
}
