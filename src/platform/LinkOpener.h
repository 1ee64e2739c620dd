#pragma once

#include "platform/Log.h"

#include <string>

namespace platform {

// Opens a web address outside the game.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void open(const std::string& address) = 0;
};

// Only writes the line "open link: " followed by the address.
class LogLinkOpener : public LinkOpener {
public:
    explicit LogLinkOpener(const Log& log) : log_(log) {}
    void open(const std::string& address) override { log_.info("open link: " + address); }

private:
    const Log& log_;
};

} // namespace platform
