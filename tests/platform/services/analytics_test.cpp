// The analytics sandbox: the dependency check, what is recorded, and the JSON line per event.

#include <gtest/gtest.h>

#include "platform/analytics/sandbox_analytics.h"
#include "tests/platform/services/services_fixture.h"

namespace furrow::engine::testing {
namespace {

// Runs the analytics sandbox inside a real engine with a simulated device, and compares its event
// list, its file on disk and the captured log. The fixture registers the sandbox as the engine's
// Analytics system, and `check` sends the dependency answer to the listener's journal as the name
// of the status. Events are recorded only once that answer has come and says the service is
// available, so a test calls `check` and steps kCheckFrames frames before logging anything it
// expects to find.
struct AnalyticsFixture : ServicesFixture {
    explicit AnalyticsFixture(const std::function<void(DeviceProfile&)>& configure = {})
        : ServicesFixture(configure), analytics(engine.add_system_as<Analytics, SandboxAnalytics>(engine, *device)) {}

    void check() {
        analytics.check_and_fix_dependencies(
            note<DependencyStatus>([](DependencyStatus s) { return std::string(dependency_status_name(s)); }));
    }

    SandboxAnalytics& analytics;
};

TEST(SandboxAnalytics, TheDependencyCheckAnswersAFewFramesLater) {
    for (const bool unavailable : {false, true}) {
        AnalyticsFixture f([&](DeviceProfile& p) { p.analytics_unavailable = unavailable; });
        f.check();
        // One frame short of kCheckFrames the journal must still be empty, and the single frame
        // after it brings the answer. Together the two steps pin the delay to an exact frame
        // count.
        f.frames(SandboxAnalytics::kCheckFrames - 1);
        EXPECT_TRUE(f.listener.journal.empty());
        f.frames(1);
        EXPECT_EQ(f.listener.journal, std::vector<std::string>{unavailable ? "UnavailableMissing" : "Available"});
        f.analytics.log_event("app_open");
        EXPECT_EQ(f.analytics.events().size(), unavailable ? 0u : 1u);
        if (unavailable) {
            EXPECT_TRUE(f.log.contains("analytics: UnavailableMissing: event app_open dropped"));
        }
    }
}

TEST(SandboxAnalytics, EachEventIsOneTypedJsonLine) {
    AnalyticsFixture f;
    f.analytics.log_event("app_open");
    EXPECT_TRUE(f.analytics.events().empty()) << "nothing is recorded before the check";
    f.check();
    f.frames(SandboxAnalytics::kCheckFrames);
    // Set after the frames, because each frame moves the manual clock on by 16,667 microseconds.
    // No frame runs between the two events below, so both carry this same time, and its last 16 ms
    // appear as ".016Z".
    f.clock.set(WallClock::TimePoint(std::chrono::milliseconds(1'746'091'800'016)));
    f.analytics.log_event("app_open");
    f.analytics.log_event("ad_impression", {{"ad_platform", "AdMob"},
                                            {"ad_unit_name", "ca-app-pub-3940256099942544/1033173712"},
                                            {"value", 0.0025},
                                            {"count", 3}});
    EXPECT_EQ(test_support::read_file(f.analytics.file()),
              "{\"name\":\"app_open\",\"params\":{},\"time\":\"2025-05-01T09:30:00.016Z\"}\n"
              "{\"name\":\"ad_impression\",\"params\":{\"ad_platform\":\"AdMob\","
              "\"ad_unit_name\":\"ca-app-pub-3940256099942544/1033173712\",\"value\":0.0025,\"count\":3},"
              "\"time\":\"2025-05-01T09:30:00.016Z\"}\n");
    EXPECT_TRUE(
        f.log.contains("analytics: event ad_impression ad_platform=AdMob "
                       "ad_unit_name=ca-app-pub-3940256099942544/1033173712 value=0.0025 count=3"));
}

TEST(SandboxAnalytics, WhatIsNotRecorded) {
    AnalyticsFixture f;
    f.check();
    f.frames(SandboxAnalytics::kCheckFrames);
    // Collection is off for the first event only. It is back on before the other three, so that
    // only their names can stop them: a space in the event name, a parameter name that starts with
    // a digit, and an event name of 46 characters.
    f.analytics.set_collection_enabled(false);
    f.analytics.log_event("level_start");
    f.analytics.set_collection_enabled(true);
    f.analytics.log_event("bad name");
    f.analytics.log_event("x", {{"1st", "no"}});
    f.analytics.log_event("this_event_name_is_far_longer_than_forty_chars");
    EXPECT_TRUE(f.analytics.events().empty());
    EXPECT_FALSE(std::filesystem::exists(f.analytics.file()));

    f.analytics.set_user_property("sign_up_method", "Google");
    f.analytics.set_session_timeout(std::chrono::minutes(30));
    EXPECT_EQ(f.analytics.user_properties().front().second, "Google");
    EXPECT_EQ(f.analytics.session_timeout(), std::chrono::seconds(1800));
    EXPECT_TRUE(f.log.contains("analytics: session timeout 1800 s"));
}

}  // namespace
}  // namespace furrow::engine::testing
