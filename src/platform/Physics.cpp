#include "platform/Physics.h"

// Placeholder until the Bullet world lands.
namespace platform {
struct Physics::Impl {
    Vec3 gravity{0, -9.81f, 0};
};
Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;
void Physics::step(float) {}
Vec3 Physics::gravity() const {
    return impl_->gravity;
}
void Physics::setGravity(Vec3 g) {
    impl_->gravity = g;
}
bool Physics::raycast(Vec3, Vec3, float, RaycastHit&) const {
    return false;
}
int Physics::objectCount() const {
    return 0;
}
void Physics::add(Collider&) {}
void Physics::remove(Collider&) {}
void Physics::add(RigidBody&) {}
void Physics::remove(RigidBody&) {}
void Physics::add(VehicleController&) {}
void Physics::remove(VehicleController&) {}
} // namespace platform
