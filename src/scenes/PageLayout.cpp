/*
 * Turns a screen's JSON layout into named spots and answers lookups about them, recording bad data
 * as problems instead of throwing. Parse stores the entries that pass its checks, and Shipped
 * keeps one parsed layout per path for the rest of the run. The lookups go through spot, which
 * notes unknown names in missing_ even though it is const. So problems() can say more after a
 * screen has asked for its elements than straight after parsing.
 */
#include "scenes/PageLayout.h"

#include "platform/Resources.h"
#include "scenes/Scenes.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using Json = nlohmann::json;

// Two numbers from lo to hi, or nothing.
bool pair(const Json& v, float lo, float hi, platform::Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    const double a = v[0].get<double>(), b = v[1].get<double>();
    // Both numbers are checked as doubles before narrowing, and out is written only when both
    // pass, so a caller's default survives a failure.
    if (!(a >= lo && a <= hi && b >= lo && b <= hi)) return false;
    out = platform::Vec2(static_cast<float>(a), static_cast<float>(b));
    return true;
}

} // namespace

PageLayout PageLayout::Parse(const std::string& text, const std::string& file) {
    PageLayout layout;
    layout.file_ = file;
    auto problem = [&](const std::string& entry, const std::string& reason) {
        layout.problems_.push_back(WorldData::Problem{file, entry, reason});
    };
    // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problem("the file", root.is_discarded() ? "not JSON" : "not a JSON object");
        return layout;
    }
    platform::Vec2 page(0);
    // A wrong or absent page size is recorded, but reading goes on, so the elements still load.
    if (!root.contains("page") || !pair(root["page"], 1.0f, 100000.0f, page) || page.x != kPageWidth ||
        page.y != kPageHeight)
        problem("page", "the layout is not drawn on the game's 1280 x 800 page");
    const auto elements = root.find("elements");
    if (elements == root.end() || !elements->is_object()) {
        problem("elements", "missing, or not an object of elements by name");
        return layout;
    }
    for (const auto& [name, value] : elements->items()) {
        const std::string entry = "elements." + name;
        Spot spot;
        // pair holds both numbers to one range, here 0 to 1280, so y needs its own test: [100,
        // 900] passes pair and is refused by the height check.
        if (!value.is_object() || !value.contains("at") ||
            !pair(value["at"], 0.0f, kPageWidth, spot.corner) || spot.corner.y > kPageHeight) {
            problem(entry, "\"at\" is not a corner on the page, [x, y] from 0 to 1280 and 800");
            continue;
        }
        const auto layer = value.find("layer");
        if (layer == value.end() || !layer->is_number_integer() || layer->get<long long>() < 0 ||
            layer->get<long long>() > 100) {
            problem(entry, "\"layer\" is not a whole number from 0 to 100");
            continue;
        }
        spot.layer = static_cast<float>(layer->get<long long>());
        // Size and step may be left out and then stay zero, but a bad one drops the whole element,
        // its valid corner included.
        if (value.contains("size") && !pair(value["size"], 1.0f, kPageWidth, spot.size)) {
            problem(entry, "\"size\" is not [width, height] from 1 to 1280");
            continue;
        }
        // Negative steps are allowed, for rows that run left or down.
        if (value.contains("step") && !pair(value["step"], -kPageWidth, kPageWidth, spot.step)) {
            problem(entry, "\"step\" is not [x, y] within the page");
            continue;
        }
        layout.spots_[name] = spot;
    }
    return layout;
}

const PageLayout& PageLayout::Shipped(const std::string& name) {
    static std::map<std::filesystem::path, PageLayout> read;
    const std::filesystem::path path = platform::resourceFolder() / "screens" / (name + ".json");
    auto it = read.find(path);
    if (it == read.end()) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        const std::string shown = "screens/" + name + ".json";
        PageLayout layout;
        if (in) {
            layout = Parse(text.str(), shown);
        } else {
            layout.file_ = shown;
            layout.problems_.push_back(WorldData::Problem{shown, "the file", "cannot be read"});
        }
        // A failed read is cached as well, so its file is not tried again. Map nodes do not move,
        // so references handed out earlier stay valid as layouts are added.
        it = read.emplace(path, std::move(layout)).first;
    }
    return it->second;
}

const PageLayout::Spot& PageLayout::spot(const std::string& element) const {
    static const Spot none;
    const auto it = spots_.find(element);
    if (it != spots_.end()) return it->second;
    // Being a set, missing_ gives one line per name however often a screen asks.
    missing_.insert(element);
    return none;
}

platform::Vec3 PageLayout::at(const std::string& element) const {
    const Spot& s = spot(element);
    return OnPage(s.corner.x, s.corner.y, s.layer);
}

int PageLayout::width(const std::string& element) const {
    const Spot& s = spot(element);
    // An unknown element was already noted by spot; the count test keeps it from also being listed
    // for its size.
    if (s.size.x <= 0.0f && spots_.count(element)) missing_.insert(element + ".size");
    return static_cast<int>(s.size.x);
}

int PageLayout::height(const std::string& element) const {
    const Spot& s = spot(element);
    if (s.size.y <= 0.0f && spots_.count(element)) missing_.insert(element + ".size");
    return static_cast<int>(s.size.y);
}

platform::Vec2 PageLayout::step(const std::string& element) const {
    return spot(element).step;
}

std::vector<std::string> PageLayout::problems() const {
    std::vector<std::string> lines;
    for (const WorldData::Problem& p : problems_)
        lines.push_back(p.text());
    for (const std::string& name : missing_) {
        // Tells the ".size" notes left by width and height from plain element names, to choose the
        // wording.
        const bool size = name.size() > 5 && name.compare(name.size() - 5, 5, ".size") == 0;
        lines.push_back(
            file_ + ": elements." + name + ": missing; " +
            (size ? "the element is drawn with no size" : "the element stands at the page's corner"));
    }
    return lines;
}
