// Bodies: velocity, damping, turning, kinematic freezing and the ground bounds.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics.h"

namespace furrow::engine {
namespace {

// Steps a single body through the physics world and compares where its object ends up with values
// worked out by hand. Yard holds the engine, the world and a cart with a body, and run advances
// whole fixed steps of 0.02 s, so 50 steps are one second. Each check sets the body's fields
// directly, runs, and then reads the position, yaw or velocity.
struct Yard {
    Engine engine;
    PhysicsWorld& world = engine.add_system<PhysicsWorld>(engine);
    Object& cart = engine.create_object("Cart");
    Body& body = cart.add_component<Body>();

    void run(int steps) {
        for (int i = 0; i < steps; ++i)
            engine.step(Engine::kFixedDeltaTime);
    }
};

TEST(Bodies, VelocityUnderDamping) {
    struct Case {
        const char* what;
        float damping;
        bool kinematic;
        float expected_x;  // after 50 steps from 10 m/s
    };
    // Sum over n of 10 * 0.02 * (1 - d * 0.02)^n, n = 1..50.
    auto damped = [](float d) {
        // Damping is applied before the move, so with d = 1 the first step covers 10 * 0.98 * 0.02
        // = 0.196 m, and all 50 steps about 6.23 m instead of 10.
        float x = 0, v = 10;
        for (int i = 0; i < 50; ++i) {
            v *= 1 - d * 0.02f;
            x += v * 0.02f;
        }
        return x;
    };
    // A damping of 200 gives a factor of 1 - 200 * 0.02 = -3, which would throw the body backwards
    // if it were not held at zero.
    const Case cases[] = {
        {"free", 0, false, 10.0f},
        {"damped", 1, false, damped(1)},
        {"damping past one step's worth stops it at once", 200, false, 0},
        {"kinematic ignores velocity", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Yard y;
        y.body.linear_damping = c.damping;
        y.body.kinematic = c.kinematic;
        y.body.velocity = {10, 0, 0};
        y.run(50);
        EXPECT_NEAR(y.cart.position().x, c.expected_x, 1e-3);
        // 50 is where damping times 0.02 reaches 1, so from there on a single step takes all the
        // velocity.
        if (c.damping >= 50) {
            EXPECT_EQ(y.body.velocity, Vec3{});
        }
    }
}

TEST(Bodies, YawRateTurnsClockwiseAndBoundsHoldTheBody) {
    Yard y;
    y.body.yaw_rate = 90;
    y.run(50);
    EXPECT_NEAR(y.cart.yaw(), 90, 1e-3);

    y.world.set_bounds({-5, 0, -5}, {5, 0, 5});
    y.body.yaw_rate = 0;
    y.body.velocity = {20, 0, -1};
    // Unbounded, x would reach 20 in this second, so it is held at 5. The z motion of -1 stays
    // inside the bounds and must go on while x is held at the edge.
    y.run(50);
    EXPECT_FLOAT_EQ(y.cart.position().x, 5);
    EXPECT_EQ(y.body.velocity.x, 0) << "the push into the edge is gone";
    EXPECT_NEAR(y.cart.position().z, -1, 1e-4);
}

TEST(Bodies, DisabledBodyDoesNotMove) {
    Yard y;
    y.body.velocity = {1, 0, 0};
    y.body.set_enabled(false);
    // Ten steps at 1 m/s would move an enabled body 0.2 m.
    y.run(10);
    EXPECT_EQ(y.cart.position(), Vec3{});
}

}  // namespace
}  // namespace furrow::engine
