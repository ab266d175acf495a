// Arcade driving, walking, the current vehicle and who the player controls.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::engine {
namespace {

// Sets up an engine with physics, input and the shared vehicle settings, and checks how vehicles
// and walkers move when they are driven through the input system. A test sets the input, steps the
// engine in fixed steps with `run`, and then compares position, heading or speed. Input keeps its
// last value between steps, so a test has to clear a move or brake before the next phase. Several
// tests run twice, with and without a Body, because movement goes through physics in one case and
// straight to the transform in the other.
struct Garage {
    Engine engine;
    PhysicsWorld& world = engine.add_system<PhysicsWorld>(engine);
    Input& input = engine.add_system<Input>();
    VehicleSettings& settings = engine.add_system<VehicleSettings>();

    VehicleController& vehicle(const char* name, bool with_body = true) {
        Object& o = engine.create_object(name);
        if (with_body) o.add_component<Body>();
        return o.add_component<VehicleController>();
    }
    void run(double seconds) {
        // The step count is rounded once, before the loop. At 0.02 s a step, one second is 50
        // steps, and plain truncation could make it 49 when the division lands just below a whole
        // number.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / Engine::kFixedDeltaTime)); i < n; ++i)
            engine.step(Engine::kFixedDeltaTime);
    }
};

TEST(Vehicle, EngineOffDoesNotMove) {
    Garage g;
    VehicleController& v = g.vehicle("Tractor");
    g.input.set_move(0.5f, 1);
    g.run(2);
    EXPECT_EQ(v.object().position(), Vec3{});
    EXPECT_EQ(v.speed_kmh(), 0);
}

TEST(Vehicle, ThrottleAcceleratesToMaxSpeedAndNoFurther) {
    for (bool with_body : {true, false}) {
        SCOPED_TRACE(with_body ? "with a body" : "moving the transform");
        Garage g;
        VehicleController& v = g.vehicle("Tractor", with_body);
        v.max_speed = 36;  // 10 m/s, reached in 10 / 3 s at the default torque
        v.start_engine();
        g.input.set_move(0, 1);
        g.run(1);
        // Ten m/s in 10 / 3 s is 3 m/s^2, so one second of throttle gives about 3 m/s, or 10.8
        // km/h. The margin of 0.5 km/h allows for a difference of a step or so.
        EXPECT_NEAR(v.speed_kmh(), 3.6f * v.acceleration() * 1.0f, 0.5f);
        float top = 0;
        // Six seconds in single steps, keeping the highest speed seen. A brief overshoot past the
        // maximum would be missed by one reading at the end.
        for (int i = 0; i < 300; ++i) {
            g.run(Engine::kFixedDeltaTime);
            top = std::max(top, v.speed_kmh());
        }
        EXPECT_NEAR(top, 36, 1e-3);
        EXPECT_GT(v.object().position().z, 40) << "drives along its heading, north";
        EXPECT_NEAR(v.object().position().x, 0, 1e-3);

        const float z = v.object().position().z;
        g.input.set_move(0, 0);
        g.input.set_brake(true);
        g.run(1.5);
        EXPECT_EQ(v.speed_kmh(), 0) << "8 m/s^2 stops 10 m/s within 1.25 s";
        // Braking from 10 m/s at 8 m/s^2 takes 10 * 10 / (2 * 8) = 6.25 m, so 10 m leaves room for
        // step error but still catches a brake that acts late.
        EXPECT_LT(v.object().position().z - z, 10);
        g.input.set_brake(false);
        g.input.set_move(0, -1);
        g.run(5);
        EXPECT_NEAR(v.speed_kmh(), -12, 1e-3) << "reverse is capped at a third";
    }
}

TEST(Vehicle, SteeringTurnsWithTheBicycleModel) {
    Garage g;
    VehicleController& v = g.vehicle("Tractor");
    v.start_engine();
    g.input.set_move(0, 1);
    g.run(2);
    EXPECT_NEAR(v.object().yaw(), 0, 1e-3);
    g.input.set_move(1, 0);  // coast while steering right
    const float before = v.object().yaw();
    g.engine.step(Engine::kFixedDeltaTime);
    const float speed = v.speed_kmh() / 3.6f;
    // The bicycle model gives a turn rate of speed / wheelbase * tan(steering angle), here in
    // degrees per second. The speed is sampled between the two measured steps, and coasting keeps
    // it nearly constant over both.
    const float expected_rate = degrees(speed / v.wheelbase * std::tan(radians(v.max_steer_angle)));
    g.engine.step(Engine::kFixedDeltaTime);
    const float turned = v.object().yaw() - before;
    EXPECT_GT(turned, 0) << "right is clockwise";
    EXPECT_NEAR(turned, 2 * expected_rate * 0.02f, 0.1f);

    // Reversing with the wheel turned right swings the heading the other way.
    g.input.set_move(0, -1);
    // Four seconds take the tractor from its forward speed through standstill into reverse.
    // Steering any earlier could measure a turn made while it still rolls forwards.
    g.run(4);
    const float reversing = v.object().yaw();
    g.input.set_move(1, -1);
    g.run(0.5);
    EXPECT_LT(v.object().yaw(), reversing);
}

TEST(Vehicle, DisabledControllerDoesNotMoveEvenWithItsEngineRunning) {
    Garage g;
    VehicleController& v = g.vehicle("Tractor");
    v.start_engine();
    g.input.set_move(0, 1);
    g.run(1);
    // The tractor is at speed when its controller is switched off, so the check below also shows
    // that its body does not roll on by itself.
    v.set_enabled(false);
    const Vec3 at = v.object().position();
    g.run(1);
    EXPECT_EQ(v.object().position(), at);
}

TEST(Vehicle, WheelieWhileGainingSpeedWithTheCentreOfMassBehindTheRearAxle) {
    Garage g;
    VehicleController& v = g.vehicle("Tractor");
    // A top speed of 18 km/h is 5 m/s, reached in about 1.7 s at 3 m/s^2. The tractor is therefore
    // still gaining speed at 0.5 s and has stopped gaining by 3.5 s.
    v.max_speed = 18;
    Object& com = g.engine.create_object("Com2", &v.object());
    com.set_local_position({0, 0, -2});
    v.centre_of_mass = &com;
    v.start_engine();
    g.input.set_move(0, 1);
    g.run(0.5);
    EXPECT_TRUE(v.wheelie());
    g.run(3);
    EXPECT_FALSE(v.wheelie()) << "at top speed it no longer gains";
    // The rear axle lies between these two offsets: 2 m back is behind it and 1 m back is in front
    // of it.
    com.set_local_position({0, 0, -1});
    // Coasting first takes the tractor below its top speed, so the throttle makes it gain again.
    // Otherwise the wheelie would be absent because of the speed, and the centre of mass would go
    // untested.
    g.input.set_move(0, 0);
    g.run(0.5);
    g.input.set_move(0, 1);
    g.run(0.2);
    EXPECT_FALSE(v.wheelie()) << "in front of the rear axle";
}

TEST(Vehicle, CurrentVehicleIsTheFirstCreatedSinceTheSceneLoaded) {
    Garage g;
    BuildList list;
    Ref<VehicleController> first, second;
    list.add("Farm", [&](Engine& e) {
        // The spare is created before the others but is inactive, so it must be passed over and
        // "Red" counts as the first.
        Object& inactive = e.create_object("Spare", nullptr, false);
        inactive.add_component<Body>();
        inactive.add_component<VehicleController>();
        first = &e.create_object("Red").add_component<VehicleController>();
        second = &e.create_object("Blue").add_component<VehicleController>();
    });
    list.add("Menu", [](Engine&) {});
    g.engine.set_build_list(list);
    g.engine.load_scene("Farm");
    g.engine.step(0.02);
    EXPECT_EQ(VehicleController::current(g.engine), first.get());
    EXPECT_EQ(g.settings.current_vehicle, first);
    g.engine.load_scene("Menu");
    g.engine.step(0.02);
    EXPECT_EQ(VehicleController::current(g.engine), nullptr);
    // The menu has no vehicle, and the shared setting must be cleared with the scene instead of
    // keeping a reference to the farm's tractor.
    EXPECT_FALSE(g.settings.current_vehicle.assigned());
}

TEST(Walking, MovesWorldRelativeAndTurnsToFaceAtItsTurnSpeed) {
    for (bool with_body : {true, false}) {
        SCOPED_TRACE(with_body ? "with a body" : "moving the transform");
        Garage g;
        Object& farmer = g.engine.create_object("Farmer");
        farmer.set_yaw(180);
        if (with_body) farmer.add_component<Body>();
        auto& walker = farmer.add_component<WalkingController>();
        g.input.set_move(1, 0);  // east
        g.engine.step(Engine::kFixedDeltaTime);
        // From 180 to 90 the short way means a falling angle, so after one 0.02 s step the yaw has
        // dropped by exactly turn_speed * 0.02.
        EXPECT_NEAR(farmer.yaw(), 180 - walker.turn_speed * 0.02f, 1e-3) << "turns the short way, no faster";
        g.run(1);
        EXPECT_NEAR(farmer.yaw(), 90, 1e-3);
        // By now 51 steps have run, or 1.02 s. Without a body all of them count towards the
        // distance, while with a body one step less is expected.
        EXPECT_NEAR(farmer.position().x, walker.walk_speed * (with_body ? 1.0f : 1.02f), 0.1f);
        EXPECT_NEAR(farmer.position().z, 0, 1e-4);

        g.input.set_move(1, 1);
        const Vec3 at = farmer.position();
        g.run(1);
        // An input of (1, 1) has a length of about 1.41, so without limiting it the farmer would
        // walk 41 percent faster on diagonals.
        EXPECT_NEAR((farmer.position() - at).flat_length(), walker.walk_speed, 0.1f) << "diagonals are not faster";
        EXPECT_NEAR(farmer.yaw(), 45, 1e-3);

        walker.set_enabled(false);
        const Vec3 stop = farmer.position();
        g.run(0.5);
        EXPECT_EQ(farmer.position(), stop);
    }
}

TEST(PlayerBody, WalkerThenRunningVehicleThenAnyEnabledVehicle) {
    Garage g;
    VehicleController& idle = g.vehicle("Idle");
    VehicleController& running = g.vehicle("Running");
    Object& farmer = g.engine.create_object("Farmer");
    auto& walker = farmer.add_component<WalkingController>();
    Object& camera = g.engine.create_object("Camera");
    auto& cam = camera.add_component<Camera>();
    camera.add_component<FollowPlayer>();

    struct Step {
        const char* what;
        bool walker_on, running_engine, running_on, idle_on;
        Object* expected;
    };
    // `idle` is created before `running`, which decides the third row: with no walker and no
    // running engine, the first enabled vehicle wins. The fourth row disables it, so the choice
    // falls to the other one although its engine is off.
    const Step steps[] = {
        {"on foot", true, true, true, true, &farmer},
        {"driving", false, true, true, true, &running.object()},
        {"engine off: any enabled vehicle", false, false, true, true, &idle.object()},
        {"only the idle one disabled", false, false, true, false, &running.object()},
        {"a boarding shot", false, false, false, false, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        walker.set_enabled(s.walker_on);
        running.set_enabled(s.running_on);
        idle.set_enabled(s.idle_on);
        s.running_engine ? running.start_engine() : running.kill_engine();
        // Asked before the step, so the answer must follow from the current state of the
        // components and not from something stored during an earlier frame.
        EXPECT_EQ(player_body(g.engine), s.expected);
        g.engine.step(Engine::kFixedDeltaTime);
        // With nobody to control, the camera is left alone. The last row therefore leaves it on
        // `running`, its target from the row before, as checked after the loop.
        if (s.expected) {
            EXPECT_EQ(cam.follow.get(), s.expected);
        }
    }
    EXPECT_EQ(cam.follow.get(), &running.object()) << "the camera keeps its last target";
}

}  // namespace
}  // namespace furrow::engine
