#pragma once

#include "platform/Math.h"
#include "scenes/WorldData.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A screen's layout as data on the reference page (kPageWidth × kPageHeight, Scenes.h), read from
// resources/screens/NAME.json: each element's bottom-left corner in page pixels, its layer and its size.
// A layout entry that cannot be used, and an element the builder asks for that the layout lacks, are
// problems; such an element stands at the page's corner.
class PageLayout {
public:
    // Reads a layout from JSON text; `file` names it in the problems.
    static PageLayout Parse(const std::string& text, const std::string& file);
    // The shipped layout of that name, read once.
    static const PageLayout& Shipped(const std::string& name);

    // The element's screen position (OnPage of its corner) with its layer as z.
    platform::Vec3 at(const std::string& element) const;
    // Its width and height in page pixels (0 when the layout gives none).
    int width(const std::string& element) const;
    int height(const std::string& element) const;
    // How far the next of a row of such elements stands, in page pixels.
    platform::Vec2 step(const std::string& element) const;
    // The entries that could not be used and the elements asked for but missing, one line each.
    std::vector<std::string> problems() const;

private:
    struct Spot {
        platform::Vec2 corner{0};
        float layer = 0.0f;
        platform::Vec2 size{0};
        platform::Vec2 step{0};
    };
    const Spot& spot(const std::string& element) const;

    std::string file_;
    std::map<std::string, Spot> spots_;
    std::vector<WorldData::Problem> problems_;
    mutable std::set<std::string> missing_;
};
