/*
 * Turns one course's layout, which is plain numbers, into a playable scene. BuildStuntScene gets
 * the layout and a palette, sizes the surroundings from the layout's bounds, then passes both
 * through helpers that add the solid road, the fail triggers, the save points and the finish. The
 * car, the camera and the level controller with its screen follow, in that order. The helpers
 * share no state beyond the scene and the read-only layout, so drawn pieces, colliders and
 * triggers line up because they all use the same centres and headings.
 */
#include "scenes/StuntScenes.h"

#include "controls/ChaseCamera.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "scenes/GameArt.h"
#include "scenes/GhostContent.h"
#include "scenes/PlayerCars.h"
#include "scenes/Scenes.h"
#include "scenes/StuntCourse.h"
#include "scenes/WorldScene.h"
#include "state/StaticVariables.h"
#include "world/LevelManager.h"
#include "world/SavePoint.h"
#include "world/StuntComplete.h"
#include "world/StuntLevelFail.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

// The six stunt courses, "StuntScene01" to "StuntScene06" (levels 1, 2, 4, 6, 8 and 10): raised decks over
// the grass with kickers, gaps, planks and bends, laid out in StuntCourse.cpp. Falling off anywhere lands
// in a fail volume; save points sit after each hard part; the finish arch stands near the end.
namespace {

namespace mb = platform::MeshBuilder;
using platform::Color;
using platform::Mat4;
using platform::Object;
using platform::Scene;
using platform::Vec3;
using StuntCourse::Layout;

// Moves the mesh into shared, read-only storage, the form a Renderer's mesh is given in, so its
// vertex data need not be copied again.
platform::MeshRef shared(platform::Mesh mesh) {
    return std::make_shared<const platform::Mesh>(std::move(mesh));
}

// Headings follow the layout's convention: degrees about the y axis, 0 along +z and 90 along +x.
// Colliders, triggers and the car all take their rotation from here, so they agree with the
// directions the course was laid in.
platform::Quat facing(float headingDegrees) {
    return platform::angleAxis(headingDegrees, Vec3(0, 1, 0));
}

// Each course has its own light and colours, so the six do not look alike.
struct Palette {
    // The table below fills these by position. The eight colours share one type, so changing their
    // order here would swap colours without any compile error.
    Color sky, grass, deck, edge, plank, ramp, sun, ambient;
    Vec3 sunAngles;
};

// Clamps the number to a row, so 0 gives the first palette and 9 the last. LayOut instead falls
// back to course 1 for both, which is why the caller passes the course the layout settled on and
// not the one it was asked for.
Palette paletteFor(int course) {
    const Palette palettes[6] = {
        {Color(0.52f, 0.72f, 0.93f, 1), Color(0.46f, 0.66f, 0.32f, 1), Color(0.36f, 0.38f, 0.42f, 1),
         Color(0.95f, 0.95f, 0.95f, 1), Color(0.62f, 0.45f, 0.28f, 1), Color(1.0f, 0.55f, 0.1f, 1),
         Color(1.0f, 0.97f, 0.9f, 1), Color(0.42f, 0.45f, 0.5f, 1), Vec3(50, -30, 0)},
        {Color(0.5f, 0.7f, 0.9f, 1), Color(0.5f, 0.64f, 0.3f, 1), Color(0.34f, 0.36f, 0.42f, 1),
         Color(0.95f, 0.8f, 0.15f, 1), Color(0.6f, 0.44f, 0.27f, 1), Color(0.9f, 0.2f, 0.15f, 1),
         Color(1.0f, 0.96f, 0.88f, 1), Color(0.42f, 0.44f, 0.5f, 1), Vec3(45, 40, 0)},
        {Color(0.6f, 0.74f, 0.88f, 1), Color(0.62f, 0.6f, 0.34f, 1), Color(0.4f, 0.36f, 0.34f, 1),
         Color(0.95f, 0.95f, 0.95f, 1), Color(0.58f, 0.42f, 0.25f, 1), Color(0.15f, 0.5f, 0.9f, 1),
         Color(1.0f, 0.93f, 0.8f, 1), Color(0.45f, 0.43f, 0.44f, 1), Vec3(40, 120, 0)},
        {Color(0.45f, 0.62f, 0.85f, 1), Color(0.38f, 0.58f, 0.35f, 1), Color(0.3f, 0.33f, 0.4f, 1),
         Color(0.9f, 0.25f, 0.2f, 1), Color(0.56f, 0.4f, 0.24f, 1), Color(1.0f, 0.75f, 0.1f, 1),
         Color(1.0f, 0.95f, 0.86f, 1), Color(0.4f, 0.42f, 0.5f, 1), Vec3(55, -120, 0)},
        {Color(0.86f, 0.66f, 0.5f, 1), Color(0.55f, 0.55f, 0.32f, 1), Color(0.33f, 0.32f, 0.36f, 1),
         Color(0.95f, 0.95f, 0.95f, 1), Color(0.55f, 0.38f, 0.22f, 1), Color(0.95f, 0.35f, 0.1f, 1),
         Color(1.0f, 0.8f, 0.6f, 1), Color(0.48f, 0.4f, 0.4f, 1), Vec3(20, 200, 0)},
        {Color(0.4f, 0.46f, 0.7f, 1), Color(0.33f, 0.48f, 0.36f, 1), Color(0.26f, 0.27f, 0.33f, 1),
         Color(0.95f, 0.8f, 0.15f, 1), Color(0.5f, 0.36f, 0.22f, 1), Color(0.85f, 0.15f, 0.5f, 1),
         Color(0.95f, 0.85f, 0.8f, 1), Color(0.38f, 0.38f, 0.5f, 1), Vec3(25, 60, 0)},
    };
    return palettes[std::clamp(course, 1, 6) - 1];
}

// The decks, planks and their pillars, drawn as a few joined meshes; each piece its own static box.
void addRoad(Scene& scene, const Layout& layout, const Palette& colours) {
    // Pieces are only gathered while the loop runs; the build calls after it put the joined meshes
    // into the scene, so anything added later would be left out.
    OpenWorld::MeshChunks road("CourseDeck", 120.0f);
    OpenWorld::MeshChunks pillars("CoursePillars", 120.0f);
    Object& solid = scene.createObject("Course");
    const Color pillar(0.62f, 0.62f, 0.6f, 1);
    for (const StuntCourse::Slab& s : layout.slabs) {
        const Mat4 where = OpenWorld::placed(s.centre, s.heading);
        road.add(mb::box(s.size, s.plank ? colours.plank : colours.deck), where);
        // Kerbs along both edges so the road's width reads from the driver's seat.
        for (float side : {-1.0f, 1.0f})
            road.add(
                mb::box(Vec3(0.35f, 0.08f, s.size.z), s.plank ? Color(0.85f, 0.85f, 0.8f, 1) : colours.edge),
                where * glm::translate(Mat4(1.0f),
                                       Vec3(side * (s.size.x * 0.5f - 0.3f), s.size.y * 0.5f + 0.03f, 0)));
        // The top is the road's height and what is left after the thickness is the height of the
        // underside above the grass at y 0. A normal deck has its centre at 3.7 and is 0.6 thick,
        // so its top is at 4 and its pillars are 3.4 tall.
        const float top = s.centre.y + s.size.y * 0.5f;
        const float height = top - s.size.y;
        // One pillar for each full 14 m, and at least one for short pieces such as the steps of a
        // bend. A 40 m deck is 40.1 m long with its overlap, so it gets two.
        const int legs = std::max(1, static_cast<int>(s.size.z / 14.0f));
        for (int i = 0; i < legs; ++i) {
            // Runs from -0.5 to 0.5 along the slab, each pillar in the middle of its equal share:
            // two pillars stand at -0.25 and 0.25, about 10 m either side of the centre.
            const float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(legs) - 0.5f;
            // Measured down from the slab's centre: half the slab and then half the pillar. For a
            // normal deck that is 0.3 + 1.7 = 2 below 3.7, so the pillar spans y 0 to 3.4 and
            // meets the underside.
            const Mat4 leg = where * glm::translate(Mat4(1.0f), Vec3(0, -s.size.y * 0.5f - height * 0.5f,
                                                                     along * s.size.z));
            pillars.add(mb::box(Vec3(std::min(1.2f, s.size.x * 0.3f), height, 1.2f), pillar), leg);
        }

        // The collider repeats the centre, heading and size of the box drawn above; change one and
        // the other must follow, or the car will ride on something other than what is seen. Kerbs
        // and pillars are drawn only and get no collider here.
        Object& piece = scene.createObject(s.plank ? "Plank" : "Deck", &solid);
        piece.transform().setPosition(s.centre);
        piece.transform().setRotation(facing(s.heading));
        piece.addComponent<platform::BoxCollider>().setSize(s.size);
    }
    road.build(scene, nullptr);
    pillars.build(scene, nullptr);

    OpenWorld::MeshChunks chevrons("RampMarks", 120.0f);
    // A wedge that leads down from a raised section is turned by 180 degrees in the layout, so it
    // still rises along its own heading and needs no special case. All wedges add to one set of
    // marks, built after the last.
    for (const StuntCourse::Wedge& w : layout.wedges)
        OpenWorld::AddRamp(scene, chevrons, w.at, w.heading, w.size, colours.ramp);
    chevrons.build(scene, nullptr);
}

// The layout puts the grass first, so FailVolume1 is the wide slab from y 0 to 1.5 under the whole
// course. The rest lie under gaps and planks and start 1.3 below the road, so a car on the deck
// does not touch them.
void addFailVolumes(Scene& scene, const Layout& layout) {
    int n = 0;
    for (const StuntCourse::Volume& v : layout.failVolumes) {
        Object& o = scene.createObject("FailVolume" + std::to_string(++n));
        o.transform().setPosition(v.centre);
        o.transform().setRotation(facing(v.heading));
        auto& box = o.addComponent<platform::BoxCollider>();
        box.setSize(v.size);
        // As a trigger the box reports the car without holding it up.
        box.setTrigger(true);
        o.addComponent<StuntLevelFail>();
    }
}

// Names count from 1 in course order, the order in which the layout stores the save points.
void addSavePoints(Scene& scene, const Layout& layout) {
    int n = 0;
    for (const StuntCourse::Spot& spot : layout.savePoints) {
        Object& o = scene.createObject("SavePoint" + std::to_string(++n));
        o.transform().setPosition(spot.at);
        o.transform().setRotation(facing(spot.heading));
        auto& box = o.addComponent<platform::BoxCollider>();
        box.setSize(Vec3(spot.width, 3.0f, 1.5f));
        // The spot lies on the road surface, so the box is raised by half its height to stand on
        // the road instead of reaching down through the deck.
        box.setCenter(Vec3(0, 1.5f, 0));
        box.setTrigger(true);
        o.addComponent<SavePoint>();
        // A glowing line across the road and two flags that go when the save point is used.
        const platform::MeshRef mark =
            shared(mb::merge({{mb::box(Vec3(spot.width - 0.8f, 0.04f, 0.6f), Color(0.2f, 0.85f, 1.0f, 1)),
                               glm::translate(Mat4(1.0f), Vec3(0, 0.03f, 0))},
                              {mb::cylinder(0.06f, 2.2f, Color(0.9f, 0.9f, 0.9f, 1), 8),
                               glm::translate(Mat4(1.0f), Vec3(-spot.width * 0.5f + 0.2f, 1.1f, 0))},
                              {mb::cylinder(0.06f, 2.2f, Color(0.9f, 0.9f, 0.9f, 1), 8),
                               glm::translate(Mat4(1.0f), Vec3(spot.width * 0.5f - 0.2f, 1.1f, 0))},
                              {mb::box(Vec3(0.05f, 0.5f, 0.8f), Color(0.2f, 0.85f, 1.0f, 1)),
                               glm::translate(Mat4(1.0f), Vec3(-spot.width * 0.5f + 0.2f, 1.95f, 0.4f))},
                              {mb::box(Vec3(0.05f, 0.5f, 0.8f), Color(0.2f, 0.85f, 1.0f, 1)),
                               glm::translate(Mat4(1.0f), Vec3(spot.width * 0.5f - 0.2f, 1.95f, 0.4f))}},
                             "savePoint"));
        // The mark is a child with its own renderer, so it takes the save point's place and
        // heading, and can be hidden without touching the trigger on the parent.
        Object& flagObject = scene.createObject("SavePointMark", &o);
        flagObject.addComponent<platform::Renderer>().mesh = mark;
    }
}

// The finish: a chequered arch over the road, its trigger the road's width across.
void addFinish(Scene& scene, const Layout& layout) {
    const StuntCourse::Spot& spot = layout.finish;
    Object& o = scene.createObject("FinishLine");
    o.transform().setPosition(spot.at);
    o.transform().setRotation(facing(spot.heading));
    auto& box = o.addComponent<platform::BoxCollider>();
    // As wide as the road at the finish, 4 m high and 2 m deep, and raised by half its height to
    // stand on the road.
    box.setSize(Vec3(spot.width, 4.0f, 2.0f));
    box.setCenter(Vec3(0, 2.0f, 0));
    box.setTrigger(true);

    std::vector<mb::MeshPart> parts;
    // The posts' centres stand 0.3 beyond each road edge. They are 0.4 thick, so their inner faces
    // clear the road by 0.1.
    const float half = spot.width * 0.5f + 0.3f;
    const Color red(0.85f, 0.12f, 0.1f, 1), white(0.95f, 0.95f, 0.95f, 1), black(0.08f, 0.08f, 0.08f, 1);
    for (float side : {-1.0f, 1.0f})
        parts.push_back(
            {mb::box(Vec3(0.4f, 5.2f, 0.4f), red), glm::translate(Mat4(1.0f), Vec3(side * half, 2.6f, 0))});
    // The banner: two rows of chequers across the top.
    const int squares = std::max(4, static_cast<int>(spot.width / 0.6f));
    // The squares are stretched to fill the span between the post centres exactly. On a 14 m road
    // the span is 14.6 and 23 squares fit, so each is about 0.63 wide rather than 0.6.
    const float cell = (half * 2.0f) / static_cast<float>(squares);
    // Adding the row to the column shifts the second row by one square, which makes the chequer.
    // The rows are centred at 4.7 and 4.2, so the banner hangs from 4.95 down to 3.95, just below
    // the tops of the 5.2 m posts.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < squares; ++i)
            parts.push_back({mb::box(Vec3(cell, 0.5f, 0.12f), (i + row) % 2 == 0 ? white : black),
                             glm::translate(Mat4(1.0f), Vec3(-half + cell * (static_cast<float>(i) + 0.5f),
                                                             4.7f - 0.5f * static_cast<float>(row), 0))});
    // And on the road, a chequered stripe.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < squares; ++i)
            parts.push_back(
                {mb::box(Vec3(cell, 0.04f, 0.5f), (i + row) % 2 == 0 ? white : black),
                 glm::translate(Mat4(1.0f), Vec3(-half + cell * (static_cast<float>(i) + 0.5f), 0.03f,
                                                 -0.25f + 0.5f * static_cast<float>(row)))});
    o.addComponent<platform::Renderer>().mesh = shared(mb::merge(parts, "finishArch"));
    o.addComponent<StuntComplete>();
}

} // namespace

// Lays the course out afresh and hands over its centre line, so the caller owns the points and no
// scene is needed. The first point is the car's start, 8 m along the first deck, and an unknown
// course gives the line of course 1.
std::vector<platform::Vec3> StuntCourseLine(int course) {
    return StuntCourse::LayOut(course).line;
}

void BuildStuntScene(Scene& scene, int course) {
    const Layout layout = StuntCourse::LayOut(course);
    const Palette colours = paletteFor(layout.course);

    // The course begins at the origin and runs off mostly one way, so the farthest coordinate on
    // either axis sets the surroundings, not the course's length. Course 1 ends near z 260, so the
    // ground is given about 380, the clouds 460 and the hills 560.
    const float reach = std::max(
        {std::abs(layout.min.x), std::abs(layout.max.x), std::abs(layout.min.z), std::abs(layout.max.z)});
    OpenWorld::AddGround(scene, reach + 120.0f, colours.grass);
    OpenWorld::AddSun(scene, colours.sunAngles, colours.sun, colours.ambient);
    OpenWorld::AddHills(scene, reach + 300.0f,
                        Color(colours.grass.r * 0.8f, colours.grass.g * 0.85f, colours.grass.b * 0.8f, 1), 22,
                        40u + static_cast<unsigned>(layout.course));
    OpenWorld::AddClouds(scene, reach + 200.0f, 18, 7u + static_cast<unsigned>(layout.course));

    addRoad(scene, layout, colours);
    addFailVolumes(scene, layout);
    addSavePoints(scene, layout);
    addFinish(scene, layout);
    for (const StuntCourse::Obstacle& o : layout.obstacles)
        OpenWorld::AddObstacle(scene,
                               o.kind == StuntCourse::ObstacleKind::Cone ? OpenWorld::ObstacleKind::Cone
                                                                         : OpenWorld::ObstacleKind::Barrel,
                               o.at);
    OpenWorld::AddObstacleManager(scene);

    // The chosen car stands at the start before the controller looks for it.
    const std::vector<platform::Template> cars = PlayerCarTemplates();
    // Keeps a selected number outside the list from reading past it. The list must hold at least
    // one car, since the upper bound is its size less one.
    const int index = std::clamp(StaticVariables::sv_carSelectedNumber, 0, static_cast<int>(cars.size()) - 1);
    scene.instantiate(cars[static_cast<std::size_t>(index)], layout.start.at, facing(layout.start.heading));

    Object& camera = AddMainCamera(scene, false);
    auto& view = *camera.getComponent<platform::Camera>();
    view.backgroundColor = colours.sky;
    // Course 6 ends near z 737, so its hills are asked for at about 1037; a much shorter view
    // could cut them off from the far end of the course.
    view.farClip = 2000.0f;
    view.nearClip = 0.5f;
    view.fieldOfView = 58.0f;
    camera.addComponent<ChaseCamera>();
    // Sets the camera 2 m above and 6.2 m behind the car, at (0, 6, 1.8) for a start at (0, 4, 8).
    // The offset is not turned by the start's heading, so it is behind the car only because every
    // layout starts facing +z.
    camera.transform().setPosition(layout.start.at + Vec3(0, 2.0f, -6.2f));

    AddStuntController(scene);
    AddGhostRuns(scene);
}

// Makes the screen first, because the level manager is then given its pages, controls and texts.
// The returned reference is to a component the scene owns, so a caller may set it up further but
// must not keep it beyond the scene.
LevelManager& AddStuntController(Scene& scene) {
    const OpenWorld::StuntScreen screen = OpenWorld::AddStuntScreen(scene);
    Object& controller = scene.createObject("LevelManager");
    auto& level = controller.addComponent<LevelManager>();
    level.mscript_levelWinUI = screen.winPage;
    level.mscript_levelFailUI = screen.failPage;
    level.Newcontrols = screen.controls;
    level.mtext_time = screen.runTime;
    level.mtext_result = screen.result;
    OpenWorld::WireSteering(level, screen);
    OpenWorld::AddDriveHelpers(scene);
    return level;
}
