// The tracking gate of the first scene and the permission step's completion event.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/ATTAcess.h"
#include "services/AttPermissionRequest.h"
#include "tests/services/services_scene.h"

namespace furrow::testing {
namespace {

using engine::TrackingStatus;

constexpr int kGateIndex = 0;
constexpr int kSplashIndex = 3;

// A build list of the gate scene and a splash scene that only marks that it was built.
struct GateScene : ServicesScene {
    explicit GateScene(bool keep_gate_alive) {
        engine::BuildList list;
        list.add_at(kGateIndex, "Gate", [keep_gate_alive](engine::Engine& e) {
            engine::Object& gate = e.create_object("ATTAcess");
            gate.add_component<ATTAcess>();
            if (keep_gate_alive) e.keep_alive(gate);
        });
        list.add_at(kSplashIndex, "Splash", [this](engine::Engine& e) {
            ++splash_builds;
            e.create_object("SplashMarker");
        });
        engine.set_build_list(std::move(list));
        engine.load_scene(kGateIndex);
    }
    int splash_builds = 0;
};

TEST(ATTAcess, OpensTheSplashOnceOnEitherAnswerAndPollsEveryFrame) {
    struct Case {
        TrackingStatus status;
        bool keep_gate_alive;
        std::optional<std::string> line;  // the answer's line, when it opens the splash
    };
    const Case cases[] = {
        {TrackingStatus::authorized, false, "AUTHORIZED Splash Loading"},
        {TrackingStatus::denied, false, "DENIED Splash Loading"},
        // A gate that outlives the load goes on polling, and still opens the splash once.
        {TrackingStatus::authorized, true, "AUTHORIZED Splash Loading"},
        {TrackingStatus::denied, true, "DENIED Splash Loading"},
        {TrackingStatus::not_determined, false, std::nullopt},
        {TrackingStatus::restricted, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string name(engine::tracking_status_name(c.status));
        SCOPED_TRACE(name + (c.keep_gate_alive ? ", gate kept alive" : ""));
        GateScene f(c.keep_gate_alive);
        f.tracking.answer = c.status;
        f.frames(120);

        const std::string status_line = "Current authorization status: " + name;
        if (!c.line) {
            EXPECT_EQ(f.splash_builds, 0);
            EXPECT_EQ(f.engine.active_scene().index, kGateIndex);
            EXPECT_EQ(f.log.count(status_line), 120u) << "one status line per frame, for ever";
            EXPECT_EQ(f.log.count("Splash Loading"), 0u);
            continue;
        }
        EXPECT_EQ(f.splash_builds, 1);
        EXPECT_EQ(f.engine.active_scene().name, "Splash");
        EXPECT_EQ(f.log.count(*c.line), 1u);
        EXPECT_EQ(f.log.count("Splash Loading"), 1u);
        // The gate polls from the frame its scene is built in; the load it asks for applies at
        // the start of the next one and ends a gate that is not kept alive.
        EXPECT_EQ(f.log.count(status_line), c.keep_gate_alive ? 120u : 1u);
        ATTAcess* gate = f.engine.find_component<ATTAcess>();
        EXPECT_EQ(gate != nullptr, c.keep_gate_alive);
        if (gate) {
            EXPECT_TRUE(gate->sceneLoaded);
        }
    }
}

TEST(ATTAcess, AnAnswerLaterThanTheFirstFrameOpensTheSplashThen) {
    GateScene f(false);
    f.frames(30);
    EXPECT_EQ(f.splash_builds, 0);
    f.tracking.answer = TrackingStatus::denied;
    f.frames(2);
    EXPECT_EQ(f.splash_builds, 1);
    EXPECT_EQ(f.log.count("DENIED Splash Loading"), 1u);
}

struct PermissionScene : ServicesScene {
    explicit PermissionScene(engine::Platform platform)
        : ServicesScene([platform](engine::DeviceProfile& p) { p.platform = platform; }) {
        AttPermissionRequest::OnAttCompleted.connect<&Subscriber::Heard>(heard);
    }
    AttPermissionRequest& request() {
        return engine.create_object("AttPermissionRequest").add_component<AttPermissionRequest>();
    }
    Subscriber& heard = subscriber();
};

TEST(AttPermissionRequest, CompletesOnceOnItsFirstFrameOrAfterThreeSecondsOfScaledTime) {
    struct Case {
        std::string what;
        engine::Platform platform;
        TrackingStatus status;
        double time_scale;
        std::optional<std::uint64_t> earliest, latest;  // the frame it completes in; none: never
    };
    const Case cases[] = {
        // Created before the first frame, it has counted 3 s after 180 frames; the float sum may
        // fall a hair short and take one frame more.
        {"no answer, running", engine::Platform::ios, TrackingStatus::not_determined, 1, 181, 182},
        {"no answer, paused", engine::Platform::ios, TrackingStatus::not_determined, 0, std::nullopt, std::nullopt},
        {"already authorised", engine::Platform::ios, TrackingStatus::authorized, 1, 1, 1},
        {"already denied", engine::Platform::ios, TrackingStatus::denied, 0, 1, 1},
        {"restricted waits out the time", engine::Platform::ios, TrackingStatus::restricted, 1, 181, 182},
        {"phone profile", engine::Platform::android, TrackingStatus::authorized, 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PermissionScene f(c.platform);
        f.tracking.answer = c.status;
        f.engine.set_time_scale(c.time_scale);
        f.request();
        f.frames(600);
        if (!c.earliest) {
            EXPECT_TRUE(f.heard.heard_at.empty());
            continue;
        }
        ASSERT_EQ(f.heard.heard_at.size(), 1u) << "raised once, time-out or not";
        EXPECT_GE(f.heard.heard_at.front(), *c.earliest);
        EXPECT_LE(f.heard.heard_at.front(), *c.latest);
    }
}

TEST(AttPermissionRequest, CompleteATTRaisesOnceAndOnlyForThoseAlreadyListening) {
    PermissionScene f(engine::Platform::ios);
    AttPermissionRequest& request = f.request();
    request.CompleteATT();
    Subscriber& late = f.subscriber("Late");
    AttPermissionRequest::OnAttCompleted.connect<&Subscriber::Heard>(late);
    request.CompleteATT();
    f.frames(600);
    EXPECT_EQ(f.heard.heard_at.size(), 1u) << "the time-out ends without raising it again";
    EXPECT_TRUE(late.heard_at.empty());
}

}  // namespace
}  // namespace furrow::testing
