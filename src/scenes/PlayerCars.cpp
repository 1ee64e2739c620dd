#include "scenes/PlayerCars.h"

#include "controls/BrakeLights.h"
#include "controls/CarSound.h"
#include "controls/CarUserControl.h"
#include "menu/CarRoster.h"
#include "platform/Collider.h"
#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "platform/RigidBody.h"
#include "platform/Vehicle.h"
#include "scenes/CarTunings.h"
#include "scenes/MenuCars.h"
#include "scenes/SoundClips.h"
#include "state/ObjectNames.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

namespace mb = platform::MeshBuilder;
using platform::Object;
using platform::Scene;
using platform::Vec3;

const char* const kWheelNames[4] = {"FrontLeft", "FrontRight", "BackLeft", "BackRight"};

// A child named and tagged alike, as the game's components look parts up by tag.
Object& addPart(Scene& scene, Object& car, const std::string& nameAndTag, Vec3 localPosition) {
    Object& part = scene.createObject(nameAndTag, &car);
    part.setTag(nameAndTag);
    part.transform().setLocalPosition(localPosition);
    return part;
}

// A brake lamp: a small glowing box over the tail lamp, grown and shrunk by the brake lights.
void addBrakeLight(Scene& scene, Object& car, const std::string& name, Vec3 at) {
    static const platform::MeshRef lamp = std::make_shared<const platform::Mesh>(
        mb::box(Vec3(0.36f, 0.15f, 0.05f), platform::Color(1.0f, 0.12f, 0.08f, 1.0f)));
    Object& light = addPart(scene, car, name, at);
    auto& r = light.addComponent<platform::Renderer>();
    r.mesh = lamp;
    r.unlit = true;
}

Object& buildCar(Scene& scene, int carNumber) {
    const RosterCar& roster = CarRoster()[static_cast<std::size_t>(std::clamp(carNumber, 1, 10) - 1)];
    const CarShape shape = MenuCarShape(carNumber);
    const platform::VehicleTuning tuning = CarTuning(carNumber);

    Object& car = scene.createObject(roster.name);
    car.setTag(Tags::Player);
    // The chassis: the lower body from the sill to the waist, nose to tail.
    auto& chassis = car.addComponent<platform::BoxCollider>();
    chassis.setSize(Vec3(shape.width, shape.waist - shape.clearance, shape.length));
    chassis.setCenter(Vec3(0, (shape.waist + shape.clearance) * 0.5f, 0));
    auto& body = car.addComponent<platform::RigidBody>();
    body.mass = tuning.mass;
    auto& vehicle = car.addComponent<platform::VehicleController>();
    vehicle.tuning = tuning;
    car.addComponent<CarUserControl>();
    car.addComponent<BrakeLights>();
    const SoundClips& clips = GameSoundClips();
    auto& sound = car.addComponent<CarSound>();
    sound.engineClip = clips.engine;
    sound.loadClip = clips.engineLoad;
    sound.reverseClip = clips.reverse;
    sound.screechClip = clips.screech;
    sound.scrapeClip = clips.scrape;
    sound.crashClip = clips.hit;
    sound.thumpClip = clips.thump;
    // Glancing hits slide off walls rather than sticking to them.
    chassis.setFriction(kCarBodyFriction);
    chassis.setRestitution(kCarBodyBounce);

    // The body, up to the roof, with its own box so gates and barriers that ask for "PlayerBody" see it.
    Object& shell = addPart(scene, car, Tags::PlayerBody, Vec3(0, 0, 0));
    shell.setName("Body");
    auto& shellBox = shell.addComponent<platform::BoxCollider>();
    shellBox.setFriction(kCarBodyFriction);
    shellBox.setRestitution(kCarBodyBounce);
    shellBox.setSize(Vec3(shape.width * 0.9f, shape.roof - shape.clearance, shape.length * 0.94f));
    shellBox.setCenter(Vec3(0, (shape.roof + shape.clearance) * 0.5f, 0));
    shell.addComponent<platform::Renderer>().mesh = MenuCarBodyMesh(carNumber);

    AddCarShadow(scene, car, shape);
    const float tail = -shape.length * 0.5f - 0.03f;
    addBrakeLight(scene, car, Tags::LBrakeLight, Vec3(-shape.tailLampX, shape.tailLampY, tail));
    addBrakeLight(scene, car, Tags::RBrakeLight, Vec3(shape.tailLampX, shape.tailLampY, tail));

    const platform::MeshRef wheelMesh = MenuCarWheelMesh(carNumber);
    for (std::size_t i = 0; i < 4; ++i) {
        Object& wheel = addPart(scene, car, kWheelNames[i], shape.wheelCentres[i]);
        auto& w = wheel.addComponent<platform::VehicleWheel>();
        w.radius = shape.wheelRadius;
        w.front = i < 2;
        // The visual the vehicle spins and steers.
        scene.createObject("Tyre", &wheel).addComponent<platform::Renderer>().mesh = wheelMesh;
    }
    return car;
}

} // namespace

platform::Template PlayerCarTemplate(int carNumber) {
    return [carNumber](Scene& scene) -> Object& { return buildCar(scene, carNumber); };
}

std::vector<platform::Template> PlayerCarTemplates() {
    std::vector<platform::Template> cars;
    for (const RosterCar& car : CarRoster())
        cars.push_back(PlayerCarTemplate(car.number));
    return cars;
}
