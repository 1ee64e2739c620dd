#include "scenes/StuntCourse.h"

#include <algorithm>
#include <cmath>

namespace StuntCourse {

namespace {

constexpr float kPi = 3.14159265f;
// How far below the road a fail volume under a gap or plank begins: clear of a car on the deck.
constexpr float kFailTopBelowRoad = 1.3f;
constexpr float kFailThickness = 2.0f;

float radians(float degrees) {
    return degrees * kPi / 180.0f;
}

// Lays a course piece by piece from the start, like a pen: where it is, which way it faces and how high
// the road is there.
class Pen {
public:
    Pen(Layout& layout, float width) : out_(layout), width_(width) {
        out_.line.push_back(at_);
        grow(at_);
    }

    Vec3 direction() const { return Vec3(std::sin(radians(heading_)), 0.0f, std::cos(radians(heading_))); }
    Vec3 right() const { return Vec3(std::cos(radians(heading_)), 0.0f, -std::sin(radians(heading_))); }
    Vec3 at() const { return at_; }

    // The road narrows or widens from here on.
    void width(float w) { width_ = w; }

    // Straight road; a plank is a narrow one with a fail volume under its whole length.
    void deck(float length) { straight(length, width_, false, 0.05f); }
    void plank(float length, float width) {
        straight(length, width, true, 0.05f);
        const Vec3 back = at_ - direction() * length;
        failUnder(back, at_, width + 10.0f);
    }

    // A bend of `degrees` (positive to the right) on a circle of `radius`, in steps of ten degrees or less,
    // each piece long enough to close the gap on the outside of the joint.
    void turn(float degrees, float radius) {
        const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(degrees) / 10.0f)));
        const float step = degrees / static_cast<float>(steps);
        const float chord = 2.0f * radius * std::sin(radians(std::abs(step)) * 0.5f);
        const float overlap = width_ * 0.5f * std::tan(radians(std::abs(step)) * 0.5f) + 0.1f;
        for (int i = 0; i < steps; ++i) {
            heading_ += step * 0.5f; // to the right is toward the car's +x, a larger heading
            straight(chord, width_, false, overlap);
            heading_ += step * 0.5f;
        }
    }

    // A kicker on the deck, then a gap to a long landing deck at the same height as the take-off deck.
    void jump(float rise, float rampLength, float gap, float landing) {
        const Vec3 foot = at_;
        out_.wedges.push_back(
            {foot + direction() * (rampLength * 0.5f), heading_, Vec3(width_, rise, rampLength)});
        deck(rampLength);
        const Vec3 lip = at_;
        at_ = lip + direction() * gap;
        out_.line.push_back(at_);
        grow(at_);
        failUnder(lip, at_, width_ + 12.0f);
        deck(landing);
    }

    // Up onto a higher deck by a wedge, along it (a plank when `narrow` is above 0), and back down.
    void raised(float rise, float rampLength, float length, float narrow) {
        out_.wedges.push_back(
            {at_ + direction() * (rampLength * 0.5f), heading_, Vec3(width_, rise, rampLength)});
        deck(rampLength);
        at_.y += rise;
        out_.line.back().y = at_.y;
        if (narrow > 0.0f)
            plank(length, narrow);
        else
            deck(length);
        at_.y -= rise;
        out_.wedges.push_back(
            {at_ + direction() * (rampLength * 0.5f), heading_ + 180.0f, Vec3(width_, rise, rampLength)});
        deck(rampLength);
    }

    void savePoint() { out_.savePoints.push_back({at_, heading_, width_}); }
    void finish() { out_.finish = {at_, heading_, width_}; }

    // Cones along both edges of the next `length` metres, every `spacing`; barrels `offset` from the middle.
    void cones(float length, float spacing) {
        for (float s = spacing * 0.5f; s < length; s += spacing)
            for (float side : {-1.0f, 1.0f})
                out_.obstacles.push_back(
                    {ObstacleKind::Cone, at_ + direction() * s + right() * (side * (width_ * 0.5f - 0.6f))});
    }
    void barrel(float ahead, float offset) {
        out_.obstacles.push_back({ObstacleKind::Barrel, at_ + direction() * ahead + right() * offset});
    }

private:
    void straight(float length, float width, bool plank, float overlap) {
        const Vec3 dir = direction();
        const Vec3 centre = at_ + dir * (length * 0.5f) - Vec3(0, kDeckThickness * 0.5f, 0);
        out_.slabs.push_back({centre, Vec3(width, kDeckThickness, length + overlap * 2.0f), heading_, plank});
        at_ += dir * length;
        out_.line.push_back(at_);
        grow(at_);
    }

    void failUnder(Vec3 from, Vec3 to, float width) {
        const Vec3 middle = (from + to) * 0.5f;
        const float length = glm::length(to - from);
        out_.failVolumes.push_back(
            {Vec3(middle.x, middle.y - kFailTopBelowRoad - kFailThickness * 0.5f, middle.z),
             Vec3(width, kFailThickness, length), heading_});
    }

    void grow(Vec3 p) {
        out_.min = glm::min(out_.min, p);
        out_.max = glm::max(out_.max, p);
    }

    Layout& out_;
    float width_;
    Vec3 at_{0.0f, kDeckHeight, 0.0f};
    float heading_ = 0.0f;
};

// The start: the car stands this far along the first deck.
constexpr float kStartDeck = 20.0f;
constexpr float kStartAt = 8.0f;

void course1(Pen& p) {
    // Wide and gentle: one small jump and a soft bend.
    // Waypoints (x, z; road at y 4, 5.2 on raised parts):
    // (0, 8) (0, 20) (0, 60) (0, 90) (0, 98) (0, 101) (0, 161) (1, 173) (4, 185) (18, 223) (32, 260)
    p.width(14);
    p.deck(kStartDeck);
    p.deck(40);
    p.savePoint();
    p.deck(30);
    p.jump(0.6f, 8, 3, 60);
    p.savePoint();
    p.turn(20, 70);
    p.deck(40);
    p.finish();
    p.deck(40);
}

void course2(Pen& p) {
    // Two jumps with a bend between them.
    // Waypoints (x, z; road at y 4, 5.2 on raised parts):
    // (0, 8) (0, 20) (0, 60) (0, 68) (0, 72) (0, 127) (-1, 137) (-3, 146) (-7, 154) (-22, 180) (-26, 187)
    // (-28, 191) (-56, 239) (-60, 247) (-62, 256) (-63, 266) (-63, 296) (-63, 336)
    p.deck(kStartDeck);
    p.deck(40);
    p.jump(0.7f, 8, 4, 55);
    p.savePoint();
    p.turn(-30, 55);
    p.deck(30);
    p.jump(0.7f, 8, 4, 55);
    p.savePoint();
    p.turn(30, 55);
    p.deck(30);
    p.finish();
    p.deck(40);
}

void course3(Pen& p) {
    // Narrower, the first plank, two jumps.
    // Waypoints (x, z; road at y 4, 5.2 on raised parts):
    // (0, 8) (0, 20) (0, 55) (0, 63) (0, 67) (0, 122) (1, 130) (3, 138) (6, 146) (11, 153) (24, 168)
    // (50, 199) (63, 214) (67, 221) (71, 229) (73, 237) (74, 245) (74, 270) (74, 278) (74, 282) (74, 337)
    // (74, 377)
    p.width(10);
    p.deck(kStartDeck);
    p.deck(35);
    p.jump(0.7f, 8, 4, 55);
    p.savePoint();
    p.turn(40, 48);
    p.deck(20);
    p.plank(40, 6);
    p.deck(20);
    p.savePoint();
    p.turn(-40, 48);
    p.deck(25);
    p.jump(0.8f, 8, 4.5f, 55);
    p.finish();
    p.deck(40);
}

void course4(Pen& p) {
    // A raised section, a long plank, three jumps, cones at the edges.
    // Waypoints (x, z; road at y 4, 5.2 on raised parts):
    // (0, 8) (0, 20) (0, 50) (0, 65) (0, 105) (0, 120) (0, 140) (0, 148) (0, 152) (0, 208) (1, 214) (2, 220)
    // (5, 227) (8, 232) (12, 237) (19, 244) (55, 280) (65, 290) (70, 295) (73, 301) (76, 307) (77, 313)
    // (78, 320) (78, 340) (78, 349) (78, 354) (78, 409) (78, 417) (80, 424) (84, 431) (94, 449) (98, 456)
    // (100, 459) (127, 507) (147, 541)
    p.width(9);
    p.deck(kStartDeck);
    p.cones(30, 6);
    p.deck(30);
    p.raised(1.2f, 15, 40, 0);
    // A run-up of 20 m before the kicker: a standing start from here clears the gap.
    p.savePoint();
    p.deck(20);
    p.jump(0.8f, 8, 4.5f, 55);
    p.turn(45, 42);
    p.deck(10);
    p.plank(50, 5.5f);
    p.deck(15);
    p.savePoint();
    p.turn(-45, 42);
    p.deck(20);
    p.jump(0.9f, 9, 5, 55);
    p.savePoint();
    p.turn(30, 45);
    p.deck(20);
    p.barrel(10, -3.0f);
    p.jump(0.8f, 8, 4, 55);
    p.finish();
    p.deck(40);
}

void course5(Pen& p) {
    // S-bends into and out of a plank, a raised plank, three jumps.
    // Waypoints (x, z; road at y 4, 5.2 on raised parts):
    // (0, 8) (0, 20) (0, 50) (0, 59) (0, 64) (0, 119) (-1, 126) (-2, 133) (-5, 139) (-9, 145) (-14, 150)
    // (-22, 156) (-56, 185) (-64, 191) (-69, 196) (-73, 202) (-76, 208) (-78, 215) (-78, 222) (-78, 237)
    // (-78, 257) (-78, 272) (-78, 312) (-78, 327) (-78, 367) (-78, 376) (-78, 381) (-78, 436) (-79, 443)
    // (-81, 450) (-84, 457) (-88, 463) (-104, 482) (-110, 489) (-114, 493) (-151, 538) (-177, 568)
    p.width(8);
    p.deck(kStartDeck);
    p.deck(30);
    p.jump(0.9f, 9, 5, 55);
    p.savePoint();
    p.turn(-50, 40);
    p.deck(10);
    p.plank(45, 5);
    p.deck(10);
    p.turn(50, 40);
    p.deck(15);
    p.savePoint();
    p.cones(20, 5);
    p.deck(20);
    p.raised(1.2f, 15, 40, 5);
    p.deck(40);
    p.jump(0.9f, 9, 5, 55);
    p.savePoint();
    p.turn(-40, 42);
    p.deck(25);
    p.barrel(12, 2.5f);
    p.jump(1.0f, 9, 5.5f, 58);
    p.finish();
    p.deck(40);
}

void course6(Pen& p) {
    // The long one: four jumps, three planks (one raised), turns both ways.
    // Waypoints (x, z; road at y 4, 5.2 on raised parts):
    // (0, 8) (0, 20) (0, 50) (0, 59) (0, 64) (0, 119) (1, 126) (2, 133) (5, 139) (9, 145) (14, 150) (20, 154)
    // (29, 159) (72, 184) (81, 189) (86, 193) (91, 198) (95, 203) (98, 210) (100, 216) (101, 223) (100, 230)
    // (98, 237) (95, 243) (85, 261) (81, 268) (78, 273) (51, 321) (43, 334) (21, 373) (13, 386) (3, 403)
    // (0, 409) (-2, 416) (-2, 423) (-2, 430) (0, 437) (3, 443) (16, 465) (20, 473) (23, 477) (50, 525)
    // (54, 532) (56, 540) (56, 547) (56, 557) (56, 597) (56, 622) (56, 631) (56, 637) (56, 697) (56, 737)
    p.width(7.5f);
    p.deck(kStartDeck);
    p.deck(30);
    p.jump(0.9f, 9, 5, 55);
    p.savePoint();
    p.turn(60, 40);
    p.deck(10);
    p.plank(50, 4.5f);
    p.deck(10);
    p.turn(-90, 40);
    // A run-up of 20 m before the kicker: a standing start from here clears the gap.
    p.savePoint();
    p.deck(20);
    p.jump(1.0f, 9, 5.5f, 55);
    p.cones(15, 5);
    p.raised(1.2f, 15, 45, 4.5f);
    p.deck(20);
    p.savePoint();
    p.turn(60, 40);
    p.deck(25);
    p.jump(1.0f, 9, 5.5f, 55);
    p.savePoint();
    p.turn(-30, 45);
    p.deck(10);
    p.plank(40, 4.5f);
    p.deck(25);
    p.barrel(10, 2.2f);
    p.jump(1.0f, 9, 6, 60);
    p.finish();
    p.deck(40);
}

} // namespace

Layout LayOut(int course) {
    if (course < 1 || course > 6) course = 1;
    Layout layout;
    layout.course = course;
    layout.min = Vec3(0.0f);
    layout.max = Vec3(0.0f);
    // Falling anywhere off the course lands on the grass, and the grass fails the level: its volume goes
    // first, sized once the course is laid.
    layout.failVolumes.push_back({});
    Pen pen(layout, 12.0f);
    const Vec3 startDirection(0, 0, 1);
    layout.start = {pen.at() + startDirection * kStartAt, 0.0f, 12.0f};
    using Course = void (*)(Pen&);
    const Course courses[6] = {course1, course2, course3, course4, course5, course6};
    courses[course - 1](pen);
    // The line starts where the car does.
    layout.line.front() = layout.start.at;

    const Vec3 middle = (layout.min + layout.max) * 0.5f;
    const Vec3 extent = layout.max - layout.min + Vec3(160.0f);
    layout.failVolumes.front() = {Vec3(middle.x, 0.75f, middle.z), Vec3(extent.x, 1.5f, extent.z), 0.0f};
    return layout;
}

} // namespace StuntCourse
