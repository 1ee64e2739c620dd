#include "platform/render/FrameFences.h"

namespace platform::render {

namespace {

// Long enough for any real frame; a driver that never signals must not hang the game.
constexpr GLuint64 kMaxWaitNanoseconds = 1'000'000'000;

} // namespace

FrameFences::~FrameFences() {
    for (GLsync fence : fences_)
        glDeleteSync(fence);
}

void FrameFences::frameSubmitted() {
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) fences_.push_back(fence);
    // Frames already finished need no wait.
    while (!fences_.empty()) {
        GLint status = GL_UNSIGNALED;
        glGetSynciv(fences_.front(), GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED) break;
        glDeleteSync(fences_.front());
        fences_.pop_front();
    }
    while (fences_.size() > depth_) {
        glClientWaitSync(fences_.front(), GL_SYNC_FLUSH_COMMANDS_BIT, kMaxWaitNanoseconds);
        glDeleteSync(fences_.front());
        fences_.pop_front();
    }
}

} // namespace platform::render
