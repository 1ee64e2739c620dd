#pragma once

#include "platform/LinkOpener.h"

namespace platform {

// Opens an address in the system browser: runs "xdg-open" with the address as its one argument, no shell.
class SystemLinkOpener : public LinkOpener {
public:
    explicit SystemLinkOpener(const Log& log) : log_(log) {}
    void open(const std::string& address) override;

private:
    const Log& log_;
};

} // namespace platform
