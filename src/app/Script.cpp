/*
 * Turns the text of a script into a list of commands, one a line, without running them.
 * parseScript cuts the text into lines and words, drops comments and gives each line to a
 * LineParser of its own, whose parse chooses the command by the first word and fills in cmd. The
 * checks store a reason and return false, so they chain with && and the first failure is the one
 * reported. The first bad line ends the parse: the caller gets either the full list, or an empty
 * one with a line number and a reason.
 */
#include "app/Script.h"

#include "platform/Format.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// A script may ask for at most this much in one command (about eleven days of play).
constexpr double kMaxSeconds = 1e6;
// Small enough for a 32-bit long, so the cast in the frames command loses nothing.
constexpr long kMaxFrames = 100'000'000;
// World coordinates of a route point, metres either way.
constexpr double kMaxCoordinate = 1e6;

// A run of blanks counts as one gap, so no word is ever empty. The carriage return counts as a
// blank, so lines ending in CR LF give the same words as those ending in LF.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size()) break;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

// The whole word must be a number: strtod stops at the x of "12x", short of the end, and the word
// is refused. Forms such as "1e3" pass, while "inf" and "nan" are read by strtod and then fail the
// isfinite test.
std::optional<double> number(const std::string& word) {
    if (word.empty()) return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Base 10 is fixed, so "010" is ten and not octal, and "2.0" is refused because reading stops at
// the point.
std::optional<long long> integer(const std::string& word) {
    if (word.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size() || errno == ERANGE) return std::nullopt;
    return v;
}

std::optional<platform::TouchPhase> phase(const std::string& word) {
    if (word == "began") return platform::TouchPhase::Began;
    if (word == "moved") return platform::TouchPhase::Moved;
    if (word == "stationary") return platform::TouchPhase::Stationary;
    if (word == "ended") return platform::TouchPhase::Ended;
    if (word == "cancelled" || word == "canceled") return platform::TouchPhase::Canceled;
    return std::nullopt;
}

// The words of one line, the command being built from them and the reason for a failure. w[0] is
// the command's name and must exist. Most helpers take an index into w without checking it, so
// count, or a test of the size, has to come before them.
struct LineParser {
    std::vector<std::string> w;
    ScriptCommand cmd;
    std::string error;

    // Returns false so that a check can store its reason and give up in one statement.
    bool fail(std::string reason) {
        error = std::move(reason);
        return false;
    }
    // Counts the arguments without the command's name. The subtraction is unsigned and relies on w
    // not being empty, which parseScript ensures by skipping lines without words.
    bool count(std::size_t min, std::size_t max, const char* usage) {
        if (w.size() - 1 < min || w.size() - 1 > max) return fail(std::string("expected: ") + usage);
        return true;
    }
    // Leaves out alone on failure, so a field keeps its default until a good number is read.
    bool num(std::size_t i, double& out, const char* what) {
        auto v = number(w[i]);
        if (!v) return fail(std::string(what) + " must be a finite number, not " + platform::quoted(w[i]));
        out = *v;
        return true;
    }
    // Both ends are allowed, so a wait of 0 is valid.
    bool duration(std::size_t i, double& out) {
        if (!num(i, out, "seconds")) return false;
        if (out < 0 || out > kMaxSeconds) return fail("seconds must be between 0 and 1000000");
        return true;
    }
    // A coordinate the engine keeps as a float: beyond a float's range it would turn infinite.
    bool coordinate(std::size_t i, float& out, const char* what) {
        double v = 0;
        if (!num(i, v, what)) return false;
        // A word such as 1e39 is finite as a double and passes num, yet lies above the largest
        // float, about 3.4e38.
        if (std::abs(v) > std::numeric_limits<float>::max())
            return fail(std::string(what) + " is out of the range of a float");
        out = static_cast<float>(v);
        return true;
    }
    bool point(std::size_t i, platform::Vec2& out) {
        return coordinate(i, out.x, "x") && coordinate(i + 1, out.y, "y");
    }
    bool vec3(std::size_t i, platform::Vec3& out) {
        return coordinate(i, out.x, "x") && coordinate(i + 1, out.y, "y") && coordinate(i + 2, out.z, "z");
    }
    bool finger(std::size_t i) {
        auto v = integer(w[i]);
        if (!v || *v < 0 || *v > 255) return fail("finger id must be a whole number from 0 to 255");
        cmd.finger = static_cast<int>(*v);
        return true;
    }

    // Takes a trailing "max SECONDS" off the words before `end`.
    bool maxSeconds(std::size_t& end) {
        // No max is no error: end stays as it was. The least size of 3 keeps the command's name
        // from being read as "max". For "waitfor boost max 20" end drops from 4 to 2, leaving
        // "boost" as the text; "waitfor max 20" leaves no text, and parse refuses it.
        if (end < 3 || w[end - 2] != "max") return true;
        if (!duration(end - 1, cmd.seconds)) return false;
        cmd.hasSeconds = true;
        end -= 2;
        return true;
    }
    // Puts single spaces between the words whatever blanks the line had. An empty range gives an
    // empty string, which the callers take as a missing text.
    std::string joined(std::size_t from, std::size_t end) const {
        std::string out;
        for (std::size_t i = from; i < end; ++i)
            out += (i > from ? " " : "") + w[i];
        return out;
    }
    // The max pair is taken off the end first, because until swallows every word up to end. In
    // "drive 0 0 10 20 speed 5 until lap done max 60" the route gets two points, until becomes
    // "lap done" and seconds 60.
    bool drive() {
        const char* usage = "expected: drive X Z [X Z ...] [speed M/S] [stop] [until TEXT] [max SECONDS]";
        cmd.kind = ScriptCommand::Kind::Drive;
        std::size_t end = w.size();
        if (!maxSeconds(end)) return false;
        std::size_t i = 1;
        // The points end at the first word that is not a number, so they must all stand before the
        // options. An odd count is refused, not cut short.
        while (i < end && number(w[i])) {
            if (i + 1 >= end || !number(w[i + 1])) return fail("drive: every point needs an x and a z");
            double x = 0, z = 0;
            if (!num(i, x, "x") || !num(i + 1, z, "z")) return false;
            if (std::abs(x) > kMaxCoordinate || std::abs(z) > kMaxCoordinate)
                return fail("drive: a point must lie within 1000000 m of the origin");
            cmd.route.emplace_back(static_cast<float>(x), static_cast<float>(z));
            i += 2;
        }
        if (cmd.route.empty()) return fail(usage);
        // speed and stop may come in either order, and a repeated speed overrides the earlier one.
        while (i < end) {
            if (w[i] == "speed") {
                double v = 0;
                if (i + 1 >= end) return fail("drive: speed needs metres a second");
                if (!num(i + 1, v, "speed")) return false;
                if (v <= 0 || v > 100) return fail("drive: speed must be above 0 and at most 100 m/s");
                cmd.speed = static_cast<float>(v);
                i += 2;
            } else if (w[i] == "stop") {
                cmd.stopAtEnd = true;
                ++i;
            } else if (w[i] == "until") {
                // Whatever follows belongs to the text, so a stop or speed written after until is
                // not an option.
                cmd.until = joined(i + 1, end);
                if (cmd.until.empty()) return fail("drive: until needs the text of an event line");
                i = end;
            } else {
                return fail("drive: unexpected " + platform::quoted(w[i]) + "; " + usage);
            }
        }
        return true;
    }

    // Expects rest to be the words after the first, joined by single spaces. Commands whose
    // argument may hold spaces, such as a file or object name, use it in place of w[1]. A
    // half-filled cmd after a failure does not matter, since parseScript throws it away.
    bool parse(const std::string& rest) {
        using K = ScriptCommand::Kind;
        const std::string& op = w[0];
        if (op == "wait") {
            cmd.kind = K::Wait;
            return count(1, 1, "wait SECONDS") && duration(1, cmd.seconds);
        }
        if (op == "frames") {
            cmd.kind = K::Frames;
            if (!count(1, 1, "frames N")) return false;
            auto v = integer(w[1]);
            if (!v || *v < 0 || *v > kMaxFrames)
                return fail("frame count must be a whole number from 0 to 100000000");
            cmd.frames = static_cast<long>(*v);
            return true;
        }
        if (op == "tap") {
            cmd.kind = K::Tap;
            return count(2, 2, "tap X Y") && point(1, cmd.point);
        }
        if (op == "touch") {
            cmd.kind = K::Touch;
            if (!count(4, 4, "touch ID PHASE X Y") || !finger(1)) return false;
            auto p = phase(w[2]);
            if (!p)
                return fail("phase must be began, moved, stationary, ended or cancelled, not " +
                            platform::quoted(w[2]));
            cmd.phase = *p;
            return point(3, cmd.point);
        }
        if (op == "hold") {
            cmd.kind = K::Hold;
            return count(4, 4, "hold ID X Y SECONDS") && finger(1) && point(2, cmd.point) &&
                   duration(4, cmd.seconds);
        }
        if (op == "down") {
            cmd.kind = K::Down;
            if (!count(2, 3, "down ID X Y or down ID NAME") || !finger(1)) return false;
            // Two arguments mean a name and three a position, whatever they look like: "down 1 20"
            // names something called "20".
            if (w.size() == 3) {
                cmd.name = w[2];
                return true;
            }
            return point(2, cmd.point);
        }
        if (op == "drag") {
            cmd.kind = K::Drag;
            return count(4, 4, "drag ID X Y SECONDS") && finger(1) && point(2, cmd.point) &&
                   duration(4, cmd.seconds);
        }
        if (op == "up") {
            cmd.kind = K::Up;
            return count(1, 1, "up ID") && finger(1);
        }
        if (op == "press") {
            cmd.kind = K::Press;
            if (!count(1, 2, "press NAME [SECONDS]")) return false;
            cmd.name = w[1];
            if (w.size() == 3) {
                // Tells a duration that was given, even 0, from one left out.
                cmd.hasSeconds = true;
                return duration(2, cmd.seconds);
            }
            return true;
        }
        if (op == "key") {
            cmd.kind = K::Key;
            if (!count(1, 2, "key NAME [SECONDS]")) return false;
            cmd.name = w[1];
            if (w.size() == 3) {
                cmd.hasSeconds = true;
                return duration(2, cmd.seconds);
            }
            return true;
        }
        if (op == "tilt") {
            cmd.kind = K::Tilt;
            return count(3, 3, "tilt X Y Z") && vec3(1, cmd.vector);
        }
        if (op == "mouse") {
            cmd.kind = K::Mouse;
            return count(2, 2, "mouse X Y") && point(1, cmd.point);
        }
        if (op == "place") {
            cmd.kind = K::Place;
            if (!count(4, 4, "place TAG X Y Z")) return false;
            cmd.name = w[1];
            return vec3(2, cmd.vector);
        }
        if (op == "pref") {
            if (!count(3, 3, "pref int|float KEY VALUE")) return false;
            cmd.name = w[2];
            if (w[1] == "int") {
                cmd.kind = K::PrefInt;
                auto v = integer(w[3]);
                // The value is read as a long long first, so 2147483648 is refused here instead of
                // wrapping in the cast.
                if (!v || *v < INT_MIN || *v > INT_MAX) return fail("value must be a 32-bit whole number");
                cmd.intValue = static_cast<int>(*v);
                return true;
            }
            if (w[1] == "float") {
                cmd.kind = K::PrefFloat;
                double v = 0;
                if (!num(3, v, "value")) return false;
                // Just under the largest float, so the cast below cannot give infinity.
                if (std::abs(v) > 3.4e38) return fail("value is out of the range of a float");
                cmd.floatValue = static_cast<float>(v);
                return true;
            }
            return fail("pref type must be int or float, not " + platform::quoted(w[1]));
        }
        if (op == "inspect") {
            cmd.kind = K::Inspect;
            if (rest.empty()) return fail("expected: inspect NAME or inspect #TAG");
            cmd.name = rest;
            return true;
        }
        if (op == "screenshot") {
            cmd.kind = K::Screenshot;
            if (rest.empty()) return fail("expected: screenshot FILE");
            cmd.name = rest;
            return true;
        }
        if (op == "drive") return drive();
        if (op == "waitfor") {
            cmd.kind = K::WaitFor;
            std::size_t end = w.size();
            if (!maxSeconds(end)) return false;
            cmd.until = joined(1, end);
            if (cmd.until.empty()) return fail("expected: waitfor TEXT [max SECONDS]");
            return true;
        }
        if (op == "screen") {
            cmd.kind = K::Screen;
            if (!count(1, 1, "screen WIDTHxHEIGHT")) return false;
            int width = -1, height = -1;
            char tail = 0;
            // The final %c catches anything left over: "844x390" fills two fields and passes,
            // "844x390p" fills three and is refused. Zero is accepted for either side.
            if (std::sscanf(w[1].c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 0 ||
                height < 0 || width > 100000 || height > 100000)
                return fail("screen takes WIDTHxHEIGHT in pixels, such as 844x390, not \"" + w[1] + "\"");
            cmd.width = width;
            cmd.height = height;
            return true;
        }
        if (op == "record" || op == "replay") {
            cmd.kind = op == "record" ? K::Record : K::Replay;
            if (rest.empty()) return fail("expected: " + op + " FILE");
            cmd.name = rest;
            return true;
        }
        if (op == "dump") {
            cmd.kind = K::Dump;
            return count(0, 0, "dump");
        }
        // Names are compared exactly, so "Wait" ends up here too.
        return fail("unknown command " + platform::quoted(op));
    }
};

} // namespace

// Either every line parses or commands comes back empty, so a caller cannot run the first half of
// a faulty script.
ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines count as well, so the number in an error matches the line in the
        // text.
        ++lineNumber;
        LineParser p;
        p.w = words(line);
        // A word starting with '#' starts a comment, except the "#TAG" that inspect takes.
        for (std::size_t i = 0; i < p.w.size(); ++i) {
            // Only the start of a word counts, so "a#b" stays whole. In "inspect #Car # note" the
            // word at index 1 is kept and the line is cut at index 2.
            if (p.w[i][0] != '#' || (i == 1 && p.w[0] == "inspect")) continue;
            p.w.resize(i);
            break;
        }
        if (p.w.empty()) continue;
        p.cmd.line = lineNumber;
        std::string rest;
        // Built after the cut, so a trailing comment does not become part of a file or object
        // name.
        for (std::size_t i = 1; i < p.w.size(); ++i)
            rest += (i > 1 ? " " : "") + p.w[i];
        if (!p.parse(rest)) {
            out.error = ScriptError{lineNumber, p.error};
            out.commands.clear();
            return out;
        }
        // A replay starts the game from its recording, so nothing may come before it.
        if (p.cmd.kind == ScriptCommand::Kind::Replay && !out.commands.empty()) {
            // The test is on commands already kept, so blank lines and comments may stand above a
            // replay.
            out.error = ScriptError{lineNumber, "replay must be the script's first command"};
            out.commands.clear();
            return out;
        }
        out.commands.push_back(std::move(p.cmd));
        // The last line had no newline after it, so there is nothing more to read.
        if (end == text.size()) break;
    }
    return out;
}
