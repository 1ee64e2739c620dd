/*
 * Builds ten low-detail car models from boxes, cylinders and wheels, and hands them out as shared
 * meshes. A car number selects a table of proportions, colours and extras; body, cabin, extras and
 * wheels are then appended to one parts list and merged into a single mesh. The results are kept
 * in function-local static maps, so a model is built on first request and reused afterwards. All
 * parts share one frame: y = 0 is the ground, the headlights face +z and the car's centre is at x
 * = z = 0. Callers can take a whole car, or a body and a wheel separately and place the wheels
 * with the measurements reported beside them.
 */
#include "scenes/MenuCars.h"

#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "scenes/GameArt.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <vector>

namespace {

namespace mb = platform::MeshBuilder;
using platform::Color;
using platform::Mat4;
using platform::Vec3;

// Only Sports, Suv and Jeep are tested when building: Sports narrows the cabin, while Suv and Jeep
// get tighter body corners. The other kinds differ through their numbers alone.
enum class Shape { Sedan, Hatchback, Coupe, Sports, Suv, Jeep };
// Open replaces the cabin with a windscreen and roll bar. Canvas keeps the closed cabin's geometry
// and changes just the roof colour.
enum class Top { Closed, Open, Canvas };

// What tells one car from another: its proportions, its paint and its extras.
struct CarLook {
    // The braced lists in lookOf fill these fields in declaration order. Most are plain floats, so
    // a field inserted or moved here would shift the values after it without a compile error.
    Shape shape;
    Color paint;
    // Used for the bumpers, the roll bar and the bull bar.
    Color trim;
    float length, width;
    float bodyHeight; // the lower body, from its bottom to the waist
    float clearance;  // ground to the bottom of the body
    // Also the height of the wheel centres, which puts the bottom of the tyres at y = 0.
    float wheelRadius;
    float cabinLength, cabinHeight, cabinShift; // the cabin on top, and how far back of centre it sits
    Top top = Top::Closed;
    bool spoiler = false;
    bool roofRails = false;
    bool spareWheel = false;
    bool lightBar = false;
    bool bullBar = false;
    bool coarse = false; // fewer facets, for the many cars seen from afar
};

// Passes the caller's step count through for a detailed car and drops it to 1 for a coarse one.
int roundSteps(const CarLook& c, int fine) {
    return c.coarse ? 1 : fine;
}

// The coarse value reaches just the spare wheel, because wheelOf builds coarse road wheels from
// plain cylinders.
int wheelSteps(const CarLook& c) {
    return c.coarse ? 10 : 18;
}

const Color kGlass(0.16f, 0.22f, 0.3f, 1.0f);
const Color kChrome(0.8f, 0.82f, 0.85f, 1.0f);
const Color kBlack(0.08f, 0.08f, 0.09f, 1.0f);
const Color kHeadlight(1.0f, 0.97f, 0.82f, 1.0f);
const Color kTaillight(0.85f, 0.08f, 0.06f, 1.0f);

// Returns a fresh copy, so a caller may change it, as cachedMesh does with coarse.
CarLook lookOf(int carNumber) {
    switch (carNumber) {
    case 2: // a short blue hatchback
        return {Shape::Hatchback,
                Color(0.12f, 0.38f, 0.86f, 1),
                kChrome,
                3.7f,
                1.75f,
                0.62f,
                0.26f,
                0.33f,
                2.1f,
                0.62f,
                0.35f};
    case 3: // a white coupe, long bonnet, short cabin
        return {Shape::Coupe, Color(0.93f, 0.93f, 0.95f, 1),
                kBlack,       4.4f,
                1.85f,        0.56f,
                0.22f,        0.35f,
                1.7f,         0.52f,
                0.4f};
    case 4: { // the fast car: low, wide, yellow, with a wing
        CarLook look{
            Shape::Sports, Color(1.0f, 0.82f, 0.05f, 1), kBlack, 4.5f, 2.0f, 0.46f, 0.16f, 0.36f, 1.6f, 0.42f,
            0.25f};
        look.spoiler = true;
        return look;
    }
    case 5: { // the black SUV: tall and boxy
        CarLook look{
            Shape::Suv, Color(0.07f, 0.07f, 0.08f, 1), kChrome, 4.8f, 2.0f, 0.85f, 0.4f, 0.45f, 3.3f, 0.78f,
            0.3f};
        look.bullBar = true;
        return look;
    }
    case 6: { // the red SUV with roof rails
        CarLook look{
            Shape::Suv, Color(0.78f, 0.08f, 0.08f, 1), kBlack, 4.6f, 1.95f, 0.8f, 0.36f, 0.43f, 3.0f, 0.72f,
            0.35f};
        look.roofRails = true;
        return look;
    }
    case 7: { // the green jeep: open top and roll bar
        CarLook look{
            Shape::Jeep, Color(0.16f, 0.52f, 0.2f, 1), kBlack, 3.9f, 1.85f, 0.8f, 0.5f, 0.5f, 1.9f, 0.7f,
            0.45f};
        look.top = Top::Open;
        look.spareWheel = true;
        return look;
    }
    case 8: { // the red jeep: hard top and a bar of lamps
        CarLook look{
            Shape::Jeep, Color(0.86f, 0.16f, 0.12f, 1), kBlack, 4.0f, 1.85f, 0.8f, 0.5f, 0.5f, 2.2f, 0.75f,
            0.35f};
        look.lightBar = true;
        return look;
    }
    case 9: { // the blue jeep: hard top, bull bar and spare wheel
        CarLook look{
            Shape::Jeep, Color(0.1f, 0.55f, 0.85f, 1), kChrome, 4.1f, 1.9f, 0.82f, 0.5f, 0.52f, 2.3f, 0.76f,
            0.35f};
        look.bullBar = true;
        look.spareWheel = true;
        return look;
    }
    case 10: { // the army jeep: olive, canvas top, spare wheel
        CarLook look{
            Shape::Jeep, Color(0.33f, 0.38f, 0.2f, 1), kBlack, 4.2f, 1.95f, 0.82f, 0.52f, 0.54f, 2.4f, 0.8f,
            0.45f};
        look.top = Top::Canvas;
        look.spareWheel = true;
        return look;
    }
    // Any number outside 2 to 10, including zero and negatives, lands here, so an unknown car is
    // drawn as car 1 and not treated as an error.
    default: // car 1: an orange family saloon
        return {
            Shape::Sedan, Color(0.98f, 0.5f, 0.1f, 1), kChrome, 4.3f, 1.8f, 0.6f, 0.26f, 0.34f, 2.2f, 0.6f,
            0.3f};
    }
}

Mat4 at(Vec3 position) {
    return glm::translate(Mat4(1.0f), position);
}

// The rotation is applied first and the translation second, so a part turns about its own centre
// and then moves into place.
Mat4 atTurned(Vec3 position, float degrees, Vec3 axis) {
    return glm::rotate(at(position), glm::radians(degrees), axis);
}

void addPart(std::vector<mb::MeshPart>& parts, platform::Mesh mesh, Mat4 where) {
    parts.push_back(mb::MeshPart{std::move(mesh), where});
}

// The lower body with its bumpers and lamps.
void addBody(std::vector<mb::MeshPart>& parts, const CarLook& c) {
    // Parts are placed by their centres, hence the half height. Car 1: 0.26 + 0.6 * 0.5 = 0.56, so
    // the body spans 0.26 to 0.86.
    const float midY = c.clearance + c.bodyHeight * 0.5f;
    const float rounding = c.shape == Shape::Jeep || c.shape == Shape::Suv ? 0.08f : 0.16f;
    addPart(parts, mb::roundedBox(Vec3(c.width, c.bodyHeight, c.length), rounding, c.paint, roundSteps(c, 3)),
            at(Vec3(0, midY, 0)));
    // The bumpers are 0.14 deep and centred 0.02 beyond the body's end, so they stick out 0.09 and
    // the rest is sunk into the body, leaving no gap.
    const float bumperY = c.clearance + 0.12f;
    for (float end : {1.0f, -1.0f})
        addPart(parts, mb::box(Vec3(c.width * 0.96f, 0.16f, 0.14f), c.trim),
                at(Vec3(0, bumperY, end * (c.length * 0.5f + 0.02f))));
    // MenuCarShape repeats this 0.68, and the 0.36 of the tail lamps below, to report where they
    // are; change them together.
    const float lampY = c.clearance + c.bodyHeight * 0.68f;
    for (float side : {1.0f, -1.0f}) {
        addPart(parts, mb::box(Vec3(0.34f, 0.13f, 0.06f), kHeadlight),
                at(Vec3(side * c.width * 0.33f, lampY, c.length * 0.5f + 0.01f)));
        addPart(parts, mb::box(Vec3(0.3f, 0.12f, 0.06f), kTaillight),
                at(Vec3(side * c.width * 0.36f, lampY, -c.length * 0.5f - 0.01f)));
    }
}

// The cabin: glass all round under a roof in the body's paint (none on an open jeep).
void addCabin(std::vector<mb::MeshPart>& parts, const CarLook& c) {
    const float waist = c.clearance + c.bodyHeight;
    const float cabinWidth = c.width * (c.shape == Shape::Sports ? 0.78f : 0.88f);
    // Front is +z, so a positive shift moves the cabin backwards.
    const float z = -c.cabinShift;
    if (c.top == Top::Open) {
        // A windscreen frame and a roll bar over the seats.
        addPart(parts, mb::box(Vec3(cabinWidth, c.cabinHeight * 0.7f, 0.08f), kGlass),
                at(Vec3(0, waist + c.cabinHeight * 0.35f, z + c.cabinLength * 0.5f)));
        for (float side : {1.0f, -1.0f})
            addPart(
                parts, mb::box(Vec3(0.08f, c.cabinHeight, 0.08f), c.trim),
                at(Vec3(side * cabinWidth * 0.46f, waist + c.cabinHeight * 0.5f, z - c.cabinLength * 0.2f)));
        addPart(parts, mb::box(Vec3(cabinWidth, 0.08f, 0.08f), c.trim),
                at(Vec3(0, waist + c.cabinHeight, z - c.cabinLength * 0.2f)));
        return;
    }
    // cabinHeight covers glass and roof together, split 80 to 20. Car 1: 0.6 gives 0.48 of glass
    // and 0.12 of roof, ending at 0.86 + 0.6 = 1.46. The roof is 2% wider and longer, so it
    // overhangs the glass slightly.
    const float glassHeight = c.cabinHeight * 0.8f;
    addPart(parts,
            mb::roundedBox(Vec3(cabinWidth, glassHeight, c.cabinLength), 0.1f, kGlass, roundSteps(c, 2)),
            at(Vec3(0, waist + glassHeight * 0.5f, z)));
    const Color roof = c.top == Top::Canvas ? Color(0.4f, 0.36f, 0.24f, 1.0f) : c.paint;
    const float roofHeight = c.cabinHeight - glassHeight;
    addPart(parts,
            mb::roundedBox(Vec3(cabinWidth * 1.02f, roofHeight, c.cabinLength * 1.02f), 0.05f, roof,
                           roundSteps(c, 2)),
            at(Vec3(0, waist + glassHeight + roofHeight * 0.5f, z)));
}

constexpr float kWheelWidth = 0.26f;

// Front left, front right, back left, back right; +x is the car's right.
std::array<Vec3, 4> wheelCentres(const CarLook& c) {
    // Distance from the car's centre to each axle, so the axles are twice this apart. Car 1: 4.3 *
    // 0.31 = 1.33, giving 2.67 between them.
    const float wheelbase = c.length * 0.31f;
    // The tyres stand a little proud of the body, so they show from behind.
    const float track = c.width * 0.5f - 0.02f;
    return {Vec3(-track, c.wheelRadius, wheelbase), Vec3(track, c.wheelRadius, wheelbase),
            Vec3(-track, c.wheelRadius, -wheelbase), Vec3(track, c.wheelRadius, -wheelbase)};
}

// The wheel is built around the origin with its axle along x, so it needs only a translation to a
// wheel centre.
platform::Mesh wheelOf(const CarLook& c) {
    if (!c.coarse) return mb::wheel(c.wheelRadius, kWheelWidth, kBlack, kChrome, wheelSteps(c));
    // From afar a wheel is a dark drum with a bright hub.
    const Mat4 onX = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1));
    // The hub is 0.02 wider than the drum, so it shows by 0.01 on each side; at equal width the
    // two end faces would coincide and flicker.
    return mb::merge({{mb::cylinder(c.wheelRadius, kWheelWidth, kBlack, 10), onX},
                      {mb::cylinder(c.wheelRadius * 0.55f, kWheelWidth + 0.02f, kChrome, 8), onX}},
                     "coarse_wheel");
}

void addWheels(std::vector<mb::MeshPart>& parts, const CarLook& c) {
    // Built once, then copied into the list for each of the wheels.
    const platform::Mesh wheel = wheelOf(c);
    for (const Vec3& centre : wheelCentres(c))
        addPart(parts, wheel, at(centre));
}

void addExtras(std::vector<mb::MeshPart>& parts, const CarLook& c) {
    const float waist = c.clearance + c.bodyHeight;
    // Top of the closed cabin, on which the rails and the light bar sit.
    const float roofTop = waist + c.cabinHeight;
    if (c.spoiler) {
        const float z = -c.length * 0.5f + 0.2f;
        // The wing's centre is 0.28 above the waist and the struts are 0.28 tall, so they reach
        // from the body to the wing. Car 4: waist 0.62, wing at 0.90.
        addPart(parts, mb::box(Vec3(c.width * 0.9f, 0.05f, 0.3f), kBlack), at(Vec3(0, waist + 0.28f, z)));
        for (float side : {1.0f, -1.0f})
            addPart(parts, mb::box(Vec3(0.05f, 0.28f, 0.1f), kBlack),
                    at(Vec3(side * c.width * 0.3f, waist + 0.14f, z)));
    }
    if (c.roofRails)
        for (float side : {1.0f, -1.0f})
            addPart(parts, mb::box(Vec3(0.05f, 0.06f, c.cabinLength * 0.9f), kChrome),
                    at(Vec3(side * c.width * 0.38f, roofTop + 0.04f, -c.cabinShift)));
    if (c.lightBar) {
        addPart(parts, mb::box(Vec3(c.width * 0.7f, 0.1f, 0.12f), kBlack),
                at(Vec3(0, roofTop + 0.06f, -c.cabinShift + c.cabinLength * 0.4f)));
        // Five lamps spread evenly about the middle. On car 8 they are 1.85 * 0.13 = 0.24 apart,
        // so the outer ones sit at 0.48, inside the bar's half width of 0.65. The quarter turn
        // about x points their flat faces forward.
        for (int lamp = -2; lamp <= 2; ++lamp)
            addPart(parts, mb::cylinder(0.05f, 0.03f, kHeadlight, 10),
                    atTurned(Vec3(lamp * c.width * 0.13f, roofTop + 0.06f,
                                  -c.cabinShift + c.cabinLength * 0.4f + 0.07f),
                             90.0f, Vec3(1, 0, 0)));
    }
    // Set 0.14 ahead of the body, so its back face clears the bumper's front by 0.02.
    if (c.bullBar)
        addPart(parts, mb::box(Vec3(c.width * 0.7f, 0.36f, 0.06f), c.trim),
                at(Vec3(0, c.clearance + 0.3f, c.length * 0.5f + 0.14f)));
    // The quarter turn about y swings the axle from x to z, so the wheel hangs flat against the
    // tail.
    if (c.spareWheel)
        addPart(parts, mb::wheel(c.wheelRadius * 0.9f, 0.22f, kBlack, kChrome, wheelSteps(c)),
                atTurned(Vec3(0, c.clearance + c.bodyHeight * 0.6f, -c.length * 0.5f - 0.13f), 90.0f,
                         Vec3(0, 1, 0)));
}

// Everything except the road wheels; a spare wheel counts as body.
std::vector<mb::MeshPart> bodyParts(const CarLook& look) {
    std::vector<mb::MeshPart> parts;
    addBody(parts, look);
    addCabin(parts, look);
    addExtras(parts, look);
    return parts;
}

// Each model is built once and shared: the showroom, the drive and the traffic draw the same meshes.
platform::MeshRef cachedMesh(std::map<int, platform::MeshRef>& cache, int carNumber,
                             platform::Mesh (*make)(const CarLook&), bool coarse = false) {
    // The key is the car number alone, neither coarse nor make, so each kind of mesh needs its own
    // map. Sharing one would return whichever kind was built first.
    platform::MeshRef& slot = cache[carNumber];
    // Indexing the map inserts a null reference for a new number, and that null marks the model as
    // not yet built.
    if (!slot) {
        CarLook look = lookOf(carNumber);
        look.coarse = coarse;
        slot = std::make_shared<const platform::Mesh>(make(look));
    }
    return slot;
}

platform::Mesh wholeCar(const CarLook& look) {
    std::vector<mb::MeshPart> parts = bodyParts(look);
    addWheels(parts, look);
    return mb::merge(parts, "menu_car");
}

} // namespace

platform::MeshRef MenuCarMesh(int carNumber) {
    static std::map<int, platform::MeshRef> cache;
    return cachedMesh(cache, carNumber, wholeCar);
}

// Same parts and measurements as the detailed car, with fewer facets.
platform::MeshRef CoarseCarMesh(int carNumber) {
    static std::map<int, platform::MeshRef> cache;
    return cachedMesh(cache, carNumber, wholeCar, true);
}

// For cars whose wheels are separate objects: pair it with MenuCarWheelMesh, placed at the
// wheelCentres from MenuCarShape.
platform::MeshRef MenuCarBodyMesh(int carNumber) {
    static std::map<int, platform::MeshRef> cache;
    return cachedMesh(cache, carNumber,
                      [](const CarLook& look) { return mb::merge(bodyParts(look), "car_body"); });
}

platform::MeshRef MenuCarWheelMesh(int carNumber) {
    static std::map<int, platform::MeshRef> cache;
    return cachedMesh(cache, carNumber, wheelOf);
}

// Measurements are in the mesh's own frame, from the same table and wheelCentres that the builders
// use, so they match the drawn car.
CarShape MenuCarShape(int carNumber) {
    const CarLook c = lookOf(carNumber);
    CarShape shape;
    shape.length = c.length;
    shape.width = c.width;
    shape.clearance = c.clearance;
    shape.waist = c.clearance + c.bodyHeight;
    // An open car's roof is the top of its windscreen, and the roll bar rises above it. Car 7: 1.3
    // + 0.7 * 0.7 = 1.79, with the bar at 2.0.
    shape.roof = shape.waist + (c.top == Top::Open ? c.cabinHeight * 0.7f : c.cabinHeight);
    shape.wheelRadius = c.wheelRadius;
    shape.wheelWidth = kWheelWidth;
    shape.wheelCentres = wheelCentres(c);
    shape.tailLampY = c.clearance + c.bodyHeight * 0.68f;
    shape.tailLampX = c.width * 0.36f;
    return shape;
}

// The shadow is a child of the car, so it follows the car's moves and turns. A new plane is made
// on each call, sized from shape.
platform::Object& AddCarShadow(platform::Scene& scene, platform::Object& car, const CarShape& shape) {
    platform::Object& shadow = scene.createObject("Shadow", &car);
    // Raised slightly so it doesn't flicker against a ground at the car's own height.
    shadow.transform().setLocalPosition(Vec3(0, 0.05f, 0));
    auto& r = shadow.addComponent<platform::Renderer>();
    r.mesh = std::make_shared<const platform::Mesh>(
        mb::plane(platform::Vec2(shape.width + 0.7f, shape.length + 0.8f), platform::Vec2(1.0f), kBlack));
    r.texture = GameArt::ShadowTexture();
    r.color = Color(0, 0, 0, 0.55f);
    // Lighting must not alter the flat, part-transparent black.
    r.unlit = true;
    return shadow;
}

// position is the ground point under the car's centre, and a heading of 0 leaves the headlights
// facing +z. No shadow is added; callers use AddCarShadow for that.
platform::Object& AddMenuCar(platform::Scene& scene, const std::string& name, int carNumber,
                             platform::Vec3 position, float headingDegrees) {
    platform::Object& car = scene.createObject(name);
    car.transform().setPosition(position);
    car.transform().setEulerAngles(Vec3(0, headingDegrees, 0));
    car.addComponent<platform::Renderer>().mesh = MenuCarMesh(carNumber);
    return car;
}
