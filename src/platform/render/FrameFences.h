#pragma once

#include "platform/render/Gl.h"

#include <cstddef>
#include <deque>

namespace platform::render {

// Keeps the CPU at most `depth` frames ahead of the GPU: a fence after each presented frame, and a wait on
// the one from `depth` frames back. Without it a slow rasteriser lets frames (and their memory and input
// lag) pile up in the driver. Needs the frame's GL context current.
class FrameFences {
public:
    explicit FrameFences(std::size_t depth = 2) : depth_(depth) {}
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;
    ~FrameFences();

    // Marks the end of a frame's commands and waits until no more than `depth` frames are unfinished.
    void frameSubmitted();
    // Frames submitted whose fence has not been waited on or seen signalled.
    std::size_t inFlight() const { return fences_.size(); }

private:
    std::size_t depth_;
    std::deque<GLsync> fences_;
};

} // namespace platform::render
