#include "platform/PathFollower.h"

namespace platform {
void PathFollower::startFromBeginning() {}
void PathFollower::stop() {}
void PathFollower::pause() {}
void PathFollower::resume() {}
void PathFollower::onStart() {}
void PathFollower::update() {}
const std::vector<Vec3>* PathFollower::route() const {
    return nullptr;
}
} // namespace platform
