// The cost of the physics world: one car driving, and traffic-like kinematic bodies moving along their
// transforms. Run by hand: build/default/bench --benchmark_filter=Physics
#include "support/PhysicsCar.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

using platform::Vec3;

// One car driving circles on flat ground; one physics step per iteration.
void PhysicsVehicleStep(benchmark::State& state) {
    PhysicsWorld w;
    w.ground();
    PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0), 1);
    w.seconds(1.0f);
    platform::Physics& physics = w.physics();
    for (auto _ : state) {
        car.vehicle->Move(0.7f, 0.6f);
        physics.step(PhysicsWorld::kStep);
    }
    state.counters["speed"] = car.speed();
    state.counters["grounded"] = car.allGrounded();
}

// N kinematic boxes, each moved by its transform every step, on ground with nothing to hit.
void PhysicsKinematicBodies(benchmark::State& state) {
    PhysicsWorld w;
    w.ground();
    const int n = int(state.range(0));
    std::vector<platform::Transform*> movers;
    for (int k = 0; k < n; ++k) {
        platform::Object& o =
            w.body("Traffic", Vec3(float(k % 40) * 8.0f, 1.0f, float(k / 40) * 8.0f), Vec3(1.8f, 1.5f, 4.2f));
        o.getComponent<platform::RigidBody>()->isKinematic = true;
        movers.push_back(&o.transform());
    }
    platform::Physics& physics = w.physics();
    physics.step(PhysicsWorld::kStep);
    float t = 0;
    for (auto _ : state) {
        t += PhysicsWorld::kStep;
        const float dz = std::sin(t) * 0.1f;
        for (platform::Transform* m : movers)
            m->translate(Vec3(0, 0, dz), platform::Space::World);
        physics.step(PhysicsWorld::kStep);
    }
    state.counters["bodies"] = n;
}

} // namespace

BENCHMARK(PhysicsVehicleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsKinematicBodies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
