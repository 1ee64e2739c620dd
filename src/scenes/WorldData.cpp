// Contents:
//   Reading fields   - numbers, points, colours and names, each checked against its range
//   Sections         - the light, ground, lines, roads, traffic, diamonds, obstacles, levels
//   Scenery          - the entries by kind, and the fields each kind takes
//   Files            - reading a text or a file, and the shipped worlds
#include "scenes/WorldData.h"

#include "platform/Resources.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace WorldData {

namespace {

using Json = nlohmann::json;

// Every place lies within this many metres of the middle, every size below it.
constexpr float kFar = 2000.0f;

// Dumps the value as compact JSON for use in a message. Text longer than 40 characters is cut to
// its first 37 plus "...", so a large list given by mistake does not fill the report.
std::string shown(const Json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Goes through a stream because that drops trailing zeros: 0 and 1 give "0 to 1", where
// std::to_string would give "0.000000 to 1.000000".
std::string range(float lo, float hi) {
    std::ostringstream s;
    s << lo << " to " << hi;
    return s.str();
}

// ---- Reading fields.

// Reads the fields of one entry. A field that is missing keeps its default unless it is required; one that
// is there but wrong is reported and spoils the entry, which the caller then leaves out.
class Entry {
public:
    // Keeps references to the object, the file name and the problem list, so those must outlive
    // the entry; the place text is its own copy. Something other than an object fails here at
    // once, and the field readers then find nothing and leave their outputs alone.
    Entry(const Json& object, std::string where, const std::string& file, std::vector<Problem>& problems)
        : object_(object), where_(std::move(where)), file_(file), problems_(problems) {
        if (!object_.is_object()) fail("not an object: " + shown(object_));
    }
    bool ok() const { return ok_; }
    const std::string& where() const { return where_; }
    // Records the first reason and drops later ones, so an entry adds at most one problem however
    // many fields are wrong. Nothing sets ok_ back to true, which lets a reader run through its
    // fields and leave the caller to test ok() once at the end.
    void fail(const std::string& reason) {
        if (ok_) problems_.push_back(Problem{file_, where_, reason});
        ok_ = false;
    }
    // Returns a pointer into the parsed document, or null when there is nothing to read. A missing
    // required field is reported here, so callers just return on null. A field written as JSON
    // null does count as present and is then refused by the type checks.
    const Json* find(const char* key, bool required) {
        if (!object_.is_object()) return nullptr;
        const auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) fail(std::string("\"") + key + "\" is missing");
            return nullptr;
        }
        return &*it;
    }
    // Makes an entry for a nested object, joining the names: "roads" and ".grid" give
    // "roads.grid". The new entry has its own ok state, so a failure inside it is reported but
    // does not spoil the outer one.
    Entry sub(const Json& value, const std::string& name) {
        return Entry(value, where_ + name, file_, problems_);
    }

    // Writes to `out` after both checks have passed, so the caller's default survives a missing or
    // wrong value. The same holds for the other readers of single values below.
    void number(const char* key, float& out, float lo, float hi, bool required = false) {
        const Json* v = find(key, required);
        if (!v) return;
        if (!v->is_number()) return fail(std::string("\"") + key + "\" is not a number: " + shown(*v));
        const double d = v->get<double>();
        // Phrased as "not inside" rather than "below or above" so that a NaN, for which every
        // comparison is false, would be refused too.
        if (!(d >= lo && d <= hi))
            return fail(std::string("\"") + key + "\" is out of range (" + range(lo, hi) + "): " + shown(*v));
        out = static_cast<float>(d);
    }
    void integer(const char* key, int& out, int lo, int hi, bool required = false) {
        const Json* v = find(key, required);
        if (!v) return;
        // The parser keeps 3 and 3.0 as different types, so 3.0 is refused here even though its
        // value is whole.
        if (!v->is_number_integer())
            return fail(std::string("\"") + key + "\" is not a whole number: " + shown(*v));
        // Compared as a long long before narrowing: 5000000000 is seen as too large here, whereas
        // an int could not hold it.
        const long long n = v->get<long long>();
        if (n < lo || n > hi)
            return fail(std::string("\"") + key + "\" is out of range (" +
                        range(static_cast<float>(lo), static_cast<float>(hi)) + "): " + shown(*v));
        out = static_cast<int>(n);
    }
    // Takes JSON true and false alone; 0, 1 and "true" are reported. There is no required form, so
    // a missing flag keeps its default.
    void flag(const char* key, bool& out) {
        const Json* v = find(key, false);
        if (!v) return;
        if (!v->is_boolean()) return fail(std::string("\"") + key + "\" is not true or false: " + shown(*v));
        out = v->get<bool>();
    }
    // An empty string counts as wrong. A name that started empty and is still empty afterwards was
    // therefore absent or reported, which knownLine and the either-or check in readTraffic build
    // on.
    void text(const char* key, std::string& out, bool required = false) {
        const Json* v = find(key, required);
        if (!v) return;
        if (!v->is_string() || v->get<std::string>().empty())
            return fail(std::string("\"") + key + "\" is not a name: " + shown(*v));
        out = v->get<std::string>();
    }
    // Numbers in a list, each from lo to hi; `counts` says how many may be given.
    bool numbers(const Json& v, const std::string& name, std::vector<float>& out, std::size_t least,
                 std::size_t most, float lo, float hi) {
        // The length is checked before any number is read, so callers may index up to `least`
        // entries once this returns true. Equal limits shorten the message: 3 and 3 say "3
        // numbers", 3 and 4 say "3 to 4 numbers".
        if (!v.is_array() || v.size() < least || v.size() > most) {
            const std::string many =
                least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
            fail("\"" + name + "\" is not a list of " + many + " numbers: " + shown(v));
            return false;
        }
        // Replaces what the list held. After a failure further on it may hold just the numbers
        // before the bad one, so callers use it only when the result is true.
        out.clear();
        for (const Json& n : v) {
            if (!n.is_number()) {
                fail("\"" + name + "\" holds something not a number: " + shown(n));
                return false;
            }
            const double d = n.get<double>();
            if (!(d >= lo && d <= hi)) {
                fail("\"" + name + "\" is out of range (" + range(lo, hi) + "): " + shown(v));
                return false;
            }
            out.push_back(static_cast<float>(d));
        }
        return true;
    }
    // A place: [x, z] on the ground or [x, y, z].
    bool place(const Json& v, const std::string& name, Vec3& out) {
        std::vector<float> n;
        if (!numbers(v, name, n, 2, 3, -kFar, kFar)) return false;
        // Two numbers are x and z with the height set to zero: [10, -20] becomes (10, 0, -20),
        // while [10, 5, -20] keeps its 5 as the height.
        out = n.size() == 2 ? Vec3(n[0], 0.0f, n[1]) : Vec3(n[0], n[1], n[2]);
        return true;
    }
    void place(const char* key, Vec3& out, bool required = false) {
        if (const Json* v = find(key, required)) place(*v, key, out);
    }
    // With `least` at 0 an empty list is accepted. A bad place stops the reading with the earlier
    // places already stored; that does no harm where the caller drops an entry that is no longer
    // ok.
    void places(const char* key, std::vector<Vec3>& out, std::size_t least, bool required = false) {
        const Json* v = find(key, required);
        if (!v) return;
        if (!v->is_array() || v->size() < least)
            return fail(std::string("\"") + key + "\" is not a list of at least " + std::to_string(least) +
                        " places: " + shown(*v));
        out.clear();
        for (const Json& p : *v) {
            Vec3 at(0);
            if (!place(p, key, at)) return;
            out.push_back(at);
        }
    }
    // Both numbers share one range, and the pair is stored whole or not at all.
    void vec2(const char* key, Vec2& out, float lo, float hi, bool required = false) {
        const Json* v = find(key, required);
        std::vector<float> n;
        if (v && numbers(*v, key, n, 2, 2, lo, hi)) out = Vec2(n[0], n[1]);
    }
    void vec3(const char* key, Vec3& out, float lo, float hi, bool required = false) {
        const Json* v = find(key, required);
        std::vector<float> n;
        if (v && numbers(*v, key, n, 3, 3, lo, hi)) out = Vec3(n[0], n[1], n[2]);
    }
    // Components run from 0 to 1, not 0 to 255. With three of them the alpha becomes 1; a fourth
    // is taken as the alpha.
    bool colour(const Json& v, const std::string& name, Color& out) {
        std::vector<float> n;
        if (!numbers(v, name, n, 3, 4, 0.0f, 1.0f)) return false;
        out = Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f);
        return true;
    }
    void colour(const char* key, Color& out, bool required = false) {
        if (const Json* v = find(key, required)) colour(*v, key, out);
    }

private:
    // A reference into the parsed document, not a copy, so entries are for use while that document
    // is alive, as during Parse.
    const Json& object_;
    std::string where_;
    const std::string& file_;
    std::vector<Problem>& problems_;
    bool ok_ = true;
};

// The entries of a list under `key`, each read by `read` and kept when it is whole.
template <class T, class Read>
void list(const Json& root, const char* key, const std::string& file, std::vector<Problem>& problems,
          std::vector<T>& out, Read read, const std::string& section = {}) {
    // A missing list is fine and leaves `out` as it was; a value of another type is reported under
    // its full name, such as "roads.loops".
    const auto it = root.find(key);
    if (it == root.end()) return;
    if (!it->is_array()) {
        problems.push_back(Problem{file, section + key, "not a list: " + shown(*it)});
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        // The place text uses the position in the file, as in "roads.loops[2]". Since spoiled
        // entries are skipped, the same entry can sit at a lower index in `out`.
        Entry entry((*it)[i], section + key + "[" + std::to_string(i) + "]", file, problems);
        T value{};
        // The first test keeps `read` away from something that is not an object. The second keeps
        // out a value that `read` filled in part before a field failed.
        if (entry.ok()) read(entry, value);
        if (entry.ok()) out.push_back(std::move(value));
    }
}

// ---- Sections.

const std::pair<const char*, BlockKind> kBlockKinds[] = {
    {"Downtown", BlockKind::Downtown}, {"Offices", BlockKind::Offices}, {"Houses", BlockKind::Houses},
    {"Park", BlockKind::Park},         {"Plaza", BlockKind::Plaza},     {"Parking", BlockKind::Parking},
    {"Station", BlockKind::Station},   {"Works", BlockKind::Works}};

// Shared by the "obstacles" section and the scenery kind "obstacles". The key for the type differs
// because a scenery entry already uses "kind" for the piece itself, so there the cone or barrel is
// named under "obstacle".
void readObstacle(Entry& e, Obstacle& o, const char* kindKey) {
    std::string kind;
    e.text(kindKey, kind, true);
    if (kind == "Cone")
        o.kind = ObstacleKind::Cone;
    else if (kind == "Barrel")
        o.kind = ObstacleKind::Barrel;
    else if (e.ok())
        e.fail("unknown obstacle \"" + kind + "\" (Cone, Barrel)");
    e.place("from", o.from, true);
    e.place("step", o.step);
    e.place("alternate", o.alternate);
    // Zero is allowed. The step, the alternate and the count are optional and keep the defaults of
    // the Obstacle.
    e.integer("count", o.count, 0, 500);
}

// Fills w.lines, which knownLine searches by name, so this must run before the roads, scenery,
// gates, traffic and diamonds are read. A line that fails is not stored, and entries that use it
// then report an unknown line as well.
void readLines(const Json& root, World& w) {
    const auto it = root.find("lines");
    if (it == root.end()) return;
    if (!it->is_object()) {
        w.problems.push_back(Problem{w.file, "lines", "not an object: " + shown(*it)});
        return;
    }
    for (const auto& [name, value] : it->items()) {
        Entry e(value, "lines." + name, w.file, w.problems);
        std::vector<Vec3> corners, points;
        float radius = 0.0f;
        // How finely a line is divided: perCorner goes to the rounded form and perSpan to the
        // smooth one. Giving the one that does not apply is accepted and has no effect.
        int perCorner = 6, perSpan = 8;
        e.places("corners", corners, 3);
        e.places("points", points, 3);
        e.number("radius", radius, 0.0f, kFar);
        e.integer("perCorner", perCorner, 1, 64);
        e.integer("perSpan", perSpan, 1, 64);
        // The two emptiness tests are equal when both lists are given or when neither is, so this
        // one comparison refuses both cases and leaves exactly one list filled for the choice
        // below.
        if (e.ok() && corners.empty() == points.empty())
            e.fail("needs either \"corners\" (rounded off by \"radius\") or \"points\" (a smooth curve)");
        if (!e.ok()) continue;
        w.lines[name] = corners.empty() ? OpenWorld::smoothLoop(points, perSpan)
                                        : OpenWorld::roundedLoop(corners, radius, perCorner);
    }
}

// Says nothing for an empty name: either the field was optional, or its absence has been reported
// already.
void knownLine(Entry& e, const World& w, const std::string& line) {
    if (e.ok() && !line.empty() && !w.lines.count(line)) e.fail("no line named \"" + line + "\"");
}

void readRoads(const Json& root, World& w) {
    const auto it = root.find("roads");
    if (it == root.end()) return;
    Entry roads(*it, "roads", w.file, w.problems);
    if (!roads.ok()) return;
    // The grid is read through its own entry, so a faulty grid is reported while the loops,
    // straights, junctions and crossings are still read.
    if (const Json* grid = roads.find("grid", false)) {
        Entry g = roads.sub(*grid, ".grid");
        std::vector<float> xs, zs;
        if (const Json* x = g.find("x", true)) g.numbers(*x, "x", xs, 2, 64, -kFar, kFar);
        if (const Json* z = g.find("z", true)) g.numbers(*z, "z", zs, 2, 64, -kFar, kFar);
        // Both axes are stored together or neither is. A good "x" beside a bad "z" leaves the
        // whole grid at its defaults, so the two lists always belong to one description.
        if (g.ok()) {
            w.roads.gridX = xs;
            w.roads.gridZ = zs;
        }
    }
    list(
        *it, "loops", w.file, w.problems, w.roads.loops,
        [&](Entry& e, RoadLoop& l) {
            e.text("line", l.line, true);
            e.number("width", l.width, 1.0f, 100.0f);
            knownLine(e, w, l.line);
        },
        "roads.");
    list(
        *it, "straights", w.file, w.problems, w.roads.straights,
        [](Entry& e, Straight& s) {
            e.place("from", s.from, true);
            e.place("to", s.to, true);
            // The pair in the file is split into two fields: [3, 5] gives trimStart 3 and trimEnd
            // 5. Without "trim" both are set to 0.
            Vec2 trim(0);
            e.vec2("trim", trim, 0.0f, 100.0f);
            s.trimStart = trim.x;
            s.trimEnd = trim.y;
        },
        "roads.");
    list(
        *it, "junctions", w.file, w.problems, w.roads.junctions,
        [](Entry& e, JunctionSpot& j) {
            e.place("at", j.at, true);
            e.number("size", j.size, 1.0f, 100.0f);
        },
        "roads.");
    list(
        *it, "crossings", w.file, w.problems, w.roads.crossings,
        [](Entry& e, Crossing& c) {
            e.place("at", c.at, true);
            std::string side;
            e.text("side", side, true);
            const char* sides[] = {"+x", "-x", "+z", "-z"};
            // The side is stored as its index in the list above, so "+z" becomes 2. The -1 marks
            // "not found" and stays inside entries that are then left out; changing the order of
            // the names would change what the stored numbers mean.
            c.side = -1;
            for (int s = 0; s < 4; ++s)
                if (side == sides[s]) c.side = s;
            if (e.ok() && c.side < 0) e.fail("\"side\" is not one of +x, -x, +z, -z: \"" + side + "\"");
        },
        "roads.");
}

void readTraffic(const Json& root, World& w) {
    list(root, "traffic", w.file, w.problems, w.traffic, [&](Entry& e, TrafficLoop& t) {
        e.integer("car", t.car, 1, 10, true);
        std::vector<float> r;
        // The four numbers are two opposite corners as x, z, x, z, turned into a loop of four
        // ground points. [0, 10, 40, 30] gives (0, 10), (40, 10), (40, 30) and (0, 30) in x and z,
        // so neighbours in the list share a side.
        if (const Json* v = e.find("rectangle", false); v && e.numbers(*v, "rectangle", r, 4, 4, -kFar, kFar))
            t.rectangle = {Vec3(r[0], 0, r[1]), Vec3(r[2], 0, r[1]), Vec3(r[2], 0, r[3]),
                           Vec3(r[0], 0, r[3])};
        e.text("line", t.line);
        knownLine(e, w, t.line);
        // Exactly one source for the path is allowed: this catches both given and neither given.
        if (e.ok() && t.rectangle.empty() == t.line.empty()) e.fail("needs either \"rectangle\" or \"line\"");
        // The default depends on the path, so it can be set only after "line" has been read: a
        // rectangle gets "rounded" and a named line gets "offset". The file may still choose the
        // other one.
        std::string lane = t.line.empty() ? "rounded" : "offset";
        e.text("lane", lane);
        if (e.ok() && lane != "rounded" && lane != "offset")
            e.fail("\"lane\" is not \"rounded\" or \"offset\": \"" + lane + "\"");
        t.rounded = lane == "rounded";
        e.flag("reversed", t.reversed);
        e.number("speed", t.speed, 0.5f, 60.0f, true);
        e.number("start", t.start, 0.0f, 1.0f);
    });
}

void readDiamonds(const Json& root, World& w) {
    const auto it = root.find("diamonds");
    if (it == root.end()) return;
    Entry d(*it, "diamonds", w.file, w.problems);
    if (!d.ok()) return;
    // The section's own clearance becomes the default for its runs, so it has to be read before
    // them. With 20 here, a run without "clear" gets 20 and a run with "clear": 5 gets 5. If the
    // section's value is wrong, it is reported and 14 is used.
    float clear = 14.0f;
    d.number("clear", clear, 0.0f, 500.0f);
    if (const Json* avoid = d.find("avoid", false)) {
        // These flags go straight into the world, so a wrong one is reported and keeps its default
        // while the other two still take effect.
        Entry a = d.sub(*avoid, ".avoid");
        a.flag("gridCrossings", w.diamonds.avoidGrid);
        a.flag("levelZones", w.diamonds.avoidZones);
        a.flag("start", w.diamonds.avoidStart);
    }
    list(
        *it, "runs", w.file, w.problems, w.diamonds.runs,
        [&](Entry& e, DiamondRun& r) {
            e.place("from", r.from, true);
            e.place("to", r.to, true);
            e.integer("count", r.count, 1, 500, true);
            r.clear = clear;
            e.number("clear", r.clear, 0.0f, 500.0f);
        },
        "diamonds.");
    list(
        *it, "along", w.file, w.problems, w.diamonds.along,
        [&](Entry& e, DiamondsAlong& a) {
            e.text("line", a.line, true);
            knownLine(e, w, a.line);
            // Required and at least 5, so the spacing along a line can be neither zero nor
            // negative.
            e.number("spacing", a.spacing, 5.0f, kFar, true);
            e.number("startAt", a.startAt, 0.0f, kFar);
        },
        "diamonds.");
    list(
        *it, "points", w.file, w.problems, w.diamonds.points,
        [](Entry& e, Vec3& p) { e.place("at", p, true); }, "diamonds.");
}

// Reads the zones and the courses as two separate lists. The zones must form an unbroken run of
// levels from 1; the courses carry their level number and are not held to any order.
void readLevels(const Json& root, World& w) {
    const auto it = root.find("levels");
    if (it == root.end()) return;
    Entry l(*it, "levels", w.file, w.problems);
    if (!l.ok()) return;
    l.place("routesFrom", w.levels.routesFrom);
    list(
        *it, "zones", w.file, w.problems, w.levels.zones,
        [](Entry& e, Zone& z) {
            e.integer("level", z.level, 1, 10, true);
            e.text("name", z.name, true);
            e.text("tag", z.tag, true);
            e.place("at", z.at, true);
            e.places("via", z.via, 0);
        },
        "levels.");
    // Makes sure zone i is level i + 1 by cutting the list at the first mismatch: levels 1, 2, 4
    // keep the first two. A zone dropped for a bad field has the same effect, since 1, 3, 4 is
    // left when zone 2 fails and only level 1 stays.
    for (std::size_t i = 0; i < w.levels.zones.size(); ++i)
        if (w.levels.zones[i].level != static_cast<int>(i) + 1) {
            w.problems.push_back(Problem{w.file, "levels.zones",
                                         "the zones are not levels 1, 2, 3... in order; from level " +
                                             std::to_string(i + 1) + " on they are left out"});
            w.levels.zones.resize(i);
            break;
        }
    list(
        *it, "courses", w.file, w.problems, w.levels.courses,
        [](Entry& e, Course& c) {
            e.integer("level", c.level, 1, 10, true);
            e.number("time", c.time, 1.0f, 3600.0f, true);
            const Json* points = e.find("points", true);
            if (!points) return;
            if (!points->is_array() || points->size() < 2)
                return e.fail("\"points\" is not a list of at least two");
            // A point looks like ["gate", 12, -30]. The size is tested before the elements are
            // touched, and the first must be a string before it is read as one, so the order of
            // these conditions matters.
            for (const Json& p : *points) {
                if (!p.is_array() || p.size() != 3 || !p[0].is_string() ||
                    (p[0].get<std::string>() != "gate" && p[0].get<std::string>() != "corner"))
                    return e.fail("a point is not [\"gate\" or \"corner\", x, z]: " + shown(p));
                Vec3 at(0);
                // Packs the last two elements into a list of their own so that place() checks
                // their type and range and puts the point on the ground at height 0.
                if (!e.place(Json::array({p[1], p[2]}), "points", at)) return;
                c.points.push_back(CoursePoint{at, p[0].get<std::string>() == "gate"});
            }
        },
        "levels.");
}

// ---- Scenery.

struct KindName {
    const char* name;
    PieceKind kind;
};
// Maps the names used in the file to piece kinds. A new kind needs a row here to be recognised and
// a case in readPiece to have its fields read.
const KindName kKinds[] = {{"blocks", PieceKind::Blocks},
                           {"streetLamps", PieceKind::StreetLamps},
                           {"lamps", PieceKind::Lamps},
                           {"trees", PieceKind::Trees},
                           {"windmill", PieceKind::Windmill},
                           {"airport", PieceKind::Airport},
                           {"water", PieceKind::Water},
                           {"billboard", PieceKind::Billboard},
                           {"ramp", PieceKind::Ramp},
                           {"crops", PieceKind::Crops},
                           {"building", PieceKind::Building},
                           {"box", PieceKind::Box},
                           {"cylinder", PieceKind::Cylinder},
                           {"sphere", PieceKind::Sphere},
                           {"blocker", PieceKind::Blocker},
                           {"pavedSquare", PieceKind::PavedSquare},
                           {"grandstand", PieceKind::Grandstand},
                           {"strip", PieceKind::Strip},
                           {"chequer", PieceKind::Chequer},
                           {"kerbs", PieceKind::Kerbs},
                           {"obstacles", PieceKind::Obstacles}};

// Finds the kind first, then reads the fields that kind takes. The Piece is one struct shared by
// the kinds, so fields are reused: `size` is a three-part size, `size2` a flat one, and `colour`
// holds a building's wall. Returning early with a part-filled piece is fine, because list() drops
// it once the entry has failed.
void readPiece(Entry& e, Piece& p, const World& w) {
    p.entry = e.where();
    std::string kind;
    e.text("kind", kind, true);
    if (!e.ok()) return;
    bool known = false;
    for (const KindName& k : kKinds)
        if (kind == k.name) {
            p.kind = k.kind;
            known = true;
        }
    if (!known) return e.fail("unknown kind \"" + kind + "\"");
    // The upper limit for most scenery sizes and spacings, half of kFar, which bounds positions.
    constexpr float kBig = 1000.0f;
    switch (p.kind) {
    case PieceKind::Blocks: {
        e.integer("firstSeed", p.seed, 0, 1000000, true);
        const Json* rows = e.find("rows", true);
        if (!rows) return;
        if (!rows->is_array()) return e.fail("\"rows\" is not a list of rows");
        for (const Json& row : *rows) {
            if (!row.is_array()) return e.fail("a row is not a list of block kinds: " + shown(row));
            std::vector<BlockKind> kinds;
            for (const Json& k : row) {
                bool found = false;
                for (const auto& [name, block] : kBlockKinds)
                    if (k.is_string() && k.get<std::string>() == name) {
                        kinds.push_back(block);
                        found = true;
                    }
                if (!found) return e.fail("unknown block kind " + shown(k));
            }
            p.rows.push_back(kinds);
        }
        // Streets enclose one square fewer than their number: 5 x positions and 4 z positions
        // allow up to 3 rows of 4 blocks. Fewer are accepted. The check needs the grid in the
        // world already, so the roads must be read before the scenery.
        const std::size_t across = w.roads.gridX.size(), down = w.roads.gridZ.size();
        if (across < 2 || down < 2) return e.fail("there is no grid of streets to fill");
        if (p.rows.size() > down - 1) return e.fail("more rows than the grid has squares");
        for (const auto& row : p.rows)
            if (row.size() > across - 1) return e.fail("a row longer than the grid has squares");
        break;
    }
    case PieceKind::StreetLamps:
        e.number("spacing", p.spacing, 2.0f, kBig, true);
        e.number("side", p.side, -50.0f, 50.0f, true);
        e.vec2("within", p.within, 0.0f, kFar, true);
        break;
    case PieceKind::Lamps:
        e.places("line", p.points, 2, true);
        e.number("spacing", p.spacing, 2.0f, kBig, true);
        e.number("side", p.side, -50.0f, 50.0f, true);
        break;
    case PieceKind::Trees:
        e.place("centre", p.at, true);
        e.vec2("half", p.half, 0.0f, kBig, true);
        e.integer("count", p.count, 0, 1000, true);
        e.integer("seed", p.seed, 0, 1000000, true);
        break;
    case PieceKind::Windmill:
    case PieceKind::Billboard:
        e.place("at", p.at, true);
        e.number("heading", p.heading, -360.0f, 360.0f);
        break;
    case PieceKind::Airport:
        e.place("centre", p.at, true);
        e.vec2("half", p.half, 20.0f, kBig, true);
        e.number("heading", p.heading, -360.0f, 360.0f);
        break;
    case PieceKind::Water:
        e.place("centre", p.at, true);
        e.vec2("half", p.half, 1.0f, kBig, true);
        break;
    case PieceKind::Ramp:
        e.place("at", p.at, true);
        e.number("heading", p.heading, -360.0f, 360.0f);
        e.vec3("size", p.size, 0.1f, 100.0f, true);
        e.colour("colour", p.colour, true);
        break;
    case PieceKind::Crops: {
        e.place("from", p.at, true);
        e.place("step", p.step);
        e.integer("count", p.count, 0, 200, true);
        e.vec2("size", p.size2, 0.1f, kBig, true);
        e.number("height", p.height, 0.0f, 1.0f);
        const Json* colours = e.find("colours", true);
        if (!colours) return;
        if (!colours->is_array() || colours->empty()) return e.fail("\"colours\" is not a list of colours");
        for (const Json& c : *colours) {
            Color colour;
            // No message is needed here, as the colour reader has already failed the entry.
            if (!e.colour(c, "colours", colour)) return;
            p.colours.push_back(colour);
        }
        break;
    }
    case PieceKind::Building:
        e.place("at", p.at, true);
        e.vec3("size", p.size, 0.1f, kBig, true);
        e.colour("wall", p.colour, true);
        e.colour("roof", p.roof, true);
        e.text("holder", p.holder, true);
        break;
    case PieceKind::Box:
        e.place("at", p.at, true);
        e.vec3("size", p.size, 0.001f, kBig, true);
        e.colour("colour", p.colour, true);
        // Optional for a box, while a building, a blocker and a grandstand must name their holder.
        e.text("holder", p.holder);
        break;
    case PieceKind::Cylinder:
        e.place("at", p.at, true);
        e.number("radius", p.radius, 0.01f, 100.0f, true);
        e.number("height", p.height, 0.01f, 500.0f, true);
        e.colour("colour", p.colour, true);
        // Set just before the optional read because `sides` also serves the sphere, so each kind
        // puts its own default in place.
        p.sides = 16;
        e.integer("sides", p.sides, 3, 128);
        break;
    case PieceKind::Sphere: {
        e.place("at", p.at, true);
        e.number("radius", p.radius, 0.01f, 100.0f, true);
        e.colour("colour", p.colour, true);
        // Read as a pair of floats and then cut to whole numbers, so [20.5, 10] gives 20 sides and
        // 10 rings. Without the field it is 16 and 8, and the lower limit of 3 applies to both.
        Vec2 segments(16, 8);
        e.vec2("segments", segments, 3.0f, 128.0f);
        p.sides = static_cast<int>(segments.x);
        p.rings = static_cast<int>(segments.y);
        break;
    }
    case PieceKind::Blocker:
        e.place("at", p.at, true);
        e.vec3("size", p.size, 0.01f, kBig, true);
        e.text("holder", p.holder, true);
        break;
    case PieceKind::PavedSquare:
        e.text("name", p.name, true);
        e.place("centre", p.at, true);
        e.vec2("size", p.size2, 1.0f, kBig, true);
        break;
    case PieceKind::Grandstand:
        e.place("at", p.at, true);
        e.text("holder", p.holder, true);
        break;
    case PieceKind::Strip: {
        e.text("name", p.name, true);
        e.places("line", p.points, 2, true);
        e.number("width", p.width, 0.1f, 100.0f, true);
        e.number("height", p.height, 0.0f, 1.0f);
        // The default for a strip, in place before the optional "tile" is read over it.
        p.tile = 12.0f;
        e.number("tile", p.tile, 0.1f, 100.0f);
        e.text("texture", p.texture);
        // A strip may go without a texture; a name that is given must be one of these two.
        if (e.ok() && !p.texture.empty() && p.texture != "Asphalt" && p.texture != "Road")
            e.fail("unknown texture \"" + p.texture + "\" (Asphalt, Road)");
        break;
    }
    case PieceKind::Chequer:
        e.place("at", p.at, true);
        e.integer("columns", p.columns, 1, 200, true);
        // The "rows" of a chequer are a count and go to rowCount; p.rows holds the lists of block
        // kinds read for "blocks".
        e.integer("rows", p.rowCount, 1, 200, true);
        break;
    case PieceKind::Kerbs:
        e.text("line", p.line, true);
        knownLine(e, w, p.line);
        e.number("width", p.width, 1.0f, 100.0f, true);
        break;
    case PieceKind::Obstacles:
        readObstacle(e, p.obstacle, "obstacle");
        break;
    }
}

} // namespace

// ---- Files.

World Parse(const std::string& text, const std::string& file) {
    World w;
    w.file = file;
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, so it
    // can be reported as a problem like any other.
    const Json root = Json::parse(text, nullptr, false);
    // A document that cannot be used still yields a World, with its defaults and one problem, so
    // callers look at `problems` rather than catch an error.
    if (root.is_discarded() || !root.is_object()) {
        w.problems.push_back(
            Problem{file, "the file", root.is_discarded() ? "not JSON" : "not a JSON object"});
        return w;
    }
    // The section names that are accepted. "about" is listed so that it is not reported, but
    // nothing below reads it. A section added below must be added here too, or it is read and also
    // reported as unknown.
    const char* sections[] = {"about", "light",   "ground", "hills",   "clouds",   "lines",
                              "roads", "scenery", "gates",  "traffic", "diamonds", "obstacles",
                              "sky",   "rain",    "start",  "levels"};
    for (const auto& [key, value] : root.items()) {
        bool known = false;
        for (const char* name : sections)
            known = known || key == name;
        if (!known) w.problems.push_back(Problem{file, key, "unknown section, not read"});
    }
    // Gives nothing for an absent section, so its defaults stay. A section that is not an object
    // is reported by the Entry constructor, and its field reads then change nothing.
    auto section = [&](const char* key) -> std::optional<Entry> {
        const auto it = root.find(key);
        if (it == root.end()) return std::nullopt;
        return Entry(*it, key, file, w.problems);
    };
    // From here to the clouds, fields are written straight into the world: one wrong field is
    // reported and keeps its default, while the good ones beside it still count.
    if (auto e = section("light")) {
        e->vec3("sun", w.sunEuler, -360.0f, 360.0f);
        e->colour("colour", w.sunColour);
        e->colour("ambient", w.ambient);
    }
    if (auto e = section("ground")) {
        e->number("boundary", w.boundary, 20.0f, kFar);
        e->colour("grass", w.grass);
    }
    if (auto e = section("hills")) {
        e->number("radius", w.hillRadius, 0.0f, 5000.0f);
        e->colour("colour", w.hillColour);
        e->integer("count", w.hillCount, 0, 200);
        e->integer("seed", w.hillSeed, 0, 1000000);
    }
    if (auto e = section("clouds")) {
        e->number("spread", w.cloudSpread, 0.0f, 5000.0f);
        e->integer("count", w.cloudCount, 0, 500);
        e->integer("seed", w.cloudSeed, 0, 1000000);
    }
    // The order matters: lines come first because later sections refer to them by name, then
    // roads, because "blocks" scenery is measured against the street grid.
    readLines(root, w);
    readRoads(root, w);
    list(root, "scenery", file, w.problems, w.scenery, [&](Entry& e, Piece& p) { readPiece(e, p, w); });
    if (auto e = section("gates")) {
        // Filled as a local copy and stored only when whole, so a fault in one field leaves the
        // world's gates as they were rather than half changed.
        Gates g;
        e->text("line", g.line, true);
        knownLine(*e, w, g.line);
        e->integer("count", g.count, 1, 18, true);
        e->number("startAt", g.startAt, 0.0f, kFar);
        e->number("width", g.width, 1.0f, 100.0f);
        if (e->ok()) w.gates = g;
    }
    readTraffic(root, w);
    readDiamonds(root, w);
    list(root, "obstacles", file, w.problems, w.obstacles,
         [](Entry& e, Obstacle& o) { readObstacle(e, o, "kind"); });
    if (auto e = section("sky")) {
        e->colour("colour", w.sky);
        e->number("drawDistance", w.drawDistance, 50.0f, 10000.0f);
    }
    if (auto e = section("rain")) e->number("period", w.rainPeriod, 1.0f, 3600.0f);
    // "start" is a place directly under the root, not an object, so the entry is made over the
    // root itself and reads one field from it.
    if (root.contains("start")) {
        Entry e(root, "start", file, w.problems);
        Vec3 start = w.start;
        e.place("start", start);
        // Uses the boundary, so it must follow the "ground" section. A start exactly on the wall
        // is refused too: with a boundary of 200, x = 200 fails and 199 passes. On failure the
        // default start stays.
        if (e.ok() && (std::abs(start.x) >= w.boundary || std::abs(start.z) >= w.boundary))
            e.fail("the start lies outside the world's walls");
        if (e.ok()) w.start = start;
    }
    readLevels(root, w);
    return w;
}

// `shownAs` replaces the path in messages, so a world can be reported under a short name wherever
// the folder lies; left empty, the full path is shown.
World Read(const std::filesystem::path& path, const std::string& shownAs) {
    const std::string file = shownAs.empty() ? path.string() : shownAs;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // An empty file sets the fail state of `text`, not of `in`, so it passes the test below and is
    // reported by Parse as "not JSON" rather than as unreadable.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        World w;
        w.file = file;
        w.problems.push_back(Problem{file, "the file", "cannot be read"});
        return w;
    }
    return Parse(text.str(), file);
}

const World& Shipped(const std::string& name) {
    // By path, so that a test pointing the resource folder elsewhere reads that folder's worlds.
    static std::map<std::filesystem::path, World> read;
    const std::filesystem::path path = platform::resourceFolder() / "worlds" / (name + ".json");
    // A world is read once per path and then kept for the rest of the program, together with its
    // problems, so a file that failed or has changed since is not read again. References handed
    // out stay valid because a std::map does not move its elements when others are added.
    auto it = read.find(path);
    if (it == read.end()) it = read.emplace(path, Read(path, "worlds/" + name + ".json")).first;
    return it->second;
}

} // namespace WorldData
