// The analytics start-up: the dependency check once, the handler configured once whenever it
// appears, duplicates, the failed check, and the guarded logging calls.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/fields.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseInitializer.h"
#include "tests/services/services_scene.h"

namespace furrow::testing {
namespace {

using engine::SandboxAnalytics;

// Adds the two pieces the analytics start-up tests share: an object carrying the initialiser and
// the handler, and the wait for the dependency check. Activating the object starts the check, and
// the answer configures the handler, which then logs "app_open". A test that looks at the moment
// before the answer steps its own frames in place of `answered`.
struct AnalyticsScene : ServicesScene {
    using ServicesScene::ServicesScene;

    // The keep-alive object of a scene: the initialiser, then the handler.
    engine::Object& services(std::string name = "Services") {
        // The object stays inactive until both components are on it, so neither starts while the
        // other is still missing. Activation then starts them together.
        engine::Object& o = inactive_object(std::move(name));
        o.add_component<FirebaseInitializer>();
        o.add_component<FirebaseAnalyticsHandler>();
        o.set_active(true);
        return o;
    }
    // Runs exactly the number of frames the check needs, so it has to follow directly after the
    // initialiser has started.
    void answered() { frames(SandboxAnalytics::kCheckFrames); }
};

TEST(FirebaseAnalyticsHandler, LogsAppOpenOnceWhetherItCameBeforeOrAfterTheSdk) {
    for (const bool handler_first : {true, false}) {
        SCOPED_TRACE(handler_first ? "handler before the SDK was usable" : "handler after the SDK was usable");
        AnalyticsScene f;
        Subscriber& heard = f.subscriber();
        FirebaseAnalyticsHandler::OnInitialized.connect<&Subscriber::Heard>(heard);

        FirebaseInitializer& initializer = f.holder.add_component<FirebaseInitializer>();
        FirebaseAnalyticsHandler* handler = nullptr;
        if (handler_first) handler = &f.holder.add_component<FirebaseAnalyticsHandler>();
        f.answered();
        ASSERT_TRUE(initializer.FirebaseInitialized());
        // With the handler in place first, the answer itself configures it. With no handler yet,
        // nothing may be logged, although the SDK is already usable.
        EXPECT_EQ(f.events_named("app_open"), handler_first ? 1u : 0u);
        // No frame runs between this line and the checks below, so a late handler has to notice
        // the usable SDK and configure itself while it is being added.
        if (!handler_first) handler = &f.engine.create_object("Later").add_component<FirebaseAnalyticsHandler>();

        EXPECT_TRUE(handler->isInitialized);
        EXPECT_EQ(f.events_named("app_open"), 1u);
        EXPECT_EQ(heard.heard_at.size(), 1u);
        // A second configuration call, as a scene binding might make, changes nothing.
        handler->call("InitializeFirebase_Analytics");
        // Sixty more frames give a repeated configuration time to show up as a second "app_open"
        // or a second event.
        f.frames(60);
        EXPECT_EQ(f.events_named("app_open"), 1u);
        EXPECT_EQ(heard.heard_at.size(), 1u);

        EXPECT_TRUE(f.analytics.collection_enabled());
        EXPECT_EQ(f.analytics.user_properties(),
                  (std::vector<std::pair<std::string, std::string>>{{"sign_up_method", "Google"}}));
        EXPECT_EQ(f.analytics.session_timeout(), std::chrono::minutes(30));
        EXPECT_EQ(f.log.count("[Firebase] Initialized successfully."), 1u);
        EXPECT_EQ(f.log.count("Initializing Firebase Analytics..."), 1u);
        EXPECT_EQ(f.log.count("Firebase Analytics initialized."), 1u);
        // Asking for the task after the start-up is over must give one that has already succeeded,
        // so late callers do not wait for an answer that has come and gone.
        EXPECT_TRUE(initializer.WaitForFirebaseInitializedAsync().succeeded());
    }
}

TEST(FirebaseInitializer, RaisesItsEventsOnceInOrderWhenTheSdkIsUsable) {
    AnalyticsScene f;
    std::vector<std::string> order;
    // Kept inactive while the listeners are attached, so nothing can be raised before they are all
    // in place.
    engine::Object& o = f.inactive_object("Services");
    auto& initializer = o.add_component<FirebaseInitializer>();
    auto& handler = o.add_component<FirebaseAnalyticsHandler>();
    Subscriber& heard = f.subscriber();
    FirebaseInitializer::OnInitialized.connect(
        engine::Callback::owned_by(heard, "static", [&] { order.push_back("OnInitialized"); }));
    initializer.onInitialized.add_listener([&] { order.push_back("onInitialized"); });
    // Notes whether "app_open" is already in the event list at the moment the handler raises its
    // event. That puts the order of raising and logging into the same list as the order of the
    // events.
    handler.onInitialized.add_listener([&] {
        order.push_back(std::string("handler onInitialized, app_open logged: ") +
                        (f.events_named("app_open") ? "yes" : "no"));
    });
    o.set_active(true);

    // Taken before the answer, so the same task can be seen unfinished one frame early and
    // succeeded one frame later.
    const engine::Task startup = initializer.WaitForFirebaseInitializedAsync();
    f.frames(SandboxAnalytics::kCheckFrames - 1);
    EXPECT_FALSE(startup.done()) << "the check answers a few frames later";
    EXPECT_TRUE(order.empty());
    f.frames(1);
    EXPECT_TRUE(startup.succeeded());
    // The static event reaches its listeners in the order they came (the handler subscribed
    // after this test's listener), the scene's list after it; the handler raises its own
    // events before it logs "app_open".
    EXPECT_EQ(order, (std::vector<std::string>{"OnInitialized", "handler onInitialized, app_open logged: no",
                                               "onInitialized"}));
    // The start-up is complete here. Further frames must neither raise an event again nor start a
    // second check.
    f.frames(120);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(f.log.count("analytics: check dependencies"), 1u);
}

TEST(FirebaseInitializer, ACopyDestroysItsObjectAndTheFirstStaysInCharge) {
    AnalyticsScene f;
    engine::Object& first = f.services("Services");
    f.frames(1);
    engine::Object& copy = f.services("Services copy");
    // The reference turns false once the object is destroyed, so the test can ask about the copy
    // after its removal without touching it.
    const engine::ObjectRef copy_ref(copy);
    // This plain pointer is good only until the copy is removed, so it is used on the next line,
    // before any frame runs.
    auto* copy_initializer = copy.get_component<FirebaseInitializer>();
    // The copy's task is already complete although the first object's check is still running, so
    // code that waits on a copy is not held up.
    EXPECT_TRUE(copy_initializer->WaitForFirebaseInitializedAsync().succeeded()) << "it started nothing";
    f.answered();

    EXPECT_FALSE(copy_ref) << "the copy removed its own object";
    EXPECT_EQ(FirebaseInitializer::Instance.get(), first.get_component<FirebaseInitializer>());
    EXPECT_EQ(FirebaseAnalyticsHandler::Instance.get(), first.get_component<FirebaseAnalyticsHandler>());
    EXPECT_EQ(f.log.count("analytics: check dependencies"), 1u);
    EXPECT_EQ(f.events_named("app_open"), 1u);

    // Once the first is gone, a newcomer takes over and starts again.
    f.engine.destroy(first);
    f.frames(1);
    EXPECT_FALSE(FirebaseInitializer::Instance);
    EXPECT_FALSE(FirebaseAnalyticsHandler::Instance);
    f.services("Services again");
    f.answered();
    EXPECT_TRUE(FirebaseAnalyticsHandler::Instance->isInitialized);
    // The total covers both lives of the scene: one event from the first handler and one from its
    // successor. The copy adds none.
    EXPECT_EQ(f.events_named("app_open"), 2u) << "once per handler";
}

TEST(FirebaseInitializer, AFailedCheckLeavesEveryLoggingCallDropped) {
    AnalyticsScene f([](engine::DeviceProfile& p) { p.analytics_unavailable = true; });
    engine::Object& o = f.services();
    // The task is fetched while the check is still open, so the test sees the failure reach a
    // caller who was already waiting.
    const engine::Task startup = o.get_component<FirebaseInitializer>()->WaitForFirebaseInitializedAsync();
    auto& handler = *o.get_component<FirebaseAnalyticsHandler>();
    f.frames(600);

    EXPECT_TRUE(f.log.contains("[Firebase] Could not resolve dependencies: UnavailableMissing"));
    EXPECT_TRUE(startup.failed());
    EXPECT_FALSE(o.get_component<FirebaseInitializer>()->FirebaseInitialized());
    EXPECT_FALSE(handler.isInitialized);

    const std::vector<std::string> names{"a", "b"};
    // Tries each form of the logging call in turn: no parameters, a single pair, a map and a
    // group. Each has to be guarded, since a game may call any of them without knowing that the
    // check failed.
    handler.LogFirebaseEvent("level_start");
    handler.LogFirebaseEvent("level_start", "level", "1");
    handler.LogFirebaseEvent("level_start", std::map<std::string, std::string>{{"level", "1"}});
    handler.LogFirebaseEvent_Group("level_start", 2, names, names);
    EXPECT_EQ(f.log.count("analytics: event"), 0u) << "dropped before the SDK, silently";
    EXPECT_TRUE(f.analytics.events().empty());
    EXPECT_FALSE(f.log.contains("Initializing Firebase Analytics..."));
    // No file is created at all, so a failed check leaves nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(f.analytics.file()));
}

TEST(FirebaseInitializer, DestroyedBeforeTheAnswerItsStartUpFails) {
    AnalyticsScene f;
    engine::Object& o = f.services();
    // The test holds the task beyond the life of the object that made it. It must end as failed,
    // because a caller waiting on it would otherwise wait for ever.
    const engine::Task startup = o.get_component<FirebaseInitializer>()->WaitForFirebaseInitializedAsync();
    f.engine.destroy(o);
    // Steps one frame past the moment the answer is due, so the answer arrives after its
    // initialiser has gone and must not configure anything.
    f.frames(SandboxAnalytics::kCheckFrames + 1);
    EXPECT_TRUE(startup.failed());
    EXPECT_EQ(f.events_named("app_open"), 0u);
}

TEST(FirebaseAnalyticsHandler, LoggingCallsPassTextParameters) {
    using Params = std::vector<engine::AnalyticsParameter>;
    const std::vector<std::string> names{"level", "mode", "tractor"};
    const std::vector<std::string> values{"3", "career", "Seeder"};
    struct Case {
        std::string what;
        // Each case supplies its own call, so the different forms can share one set of checks. The
        // lambdas that use `names` and `values` capture them by reference, and both lists outlive
        // the table.
        std::function<void(FirebaseAnalyticsHandler&)> log;
        Params params;
        bool warned = false;
    };
    // A map arrives sorted by key, so "level" comes before "mode" and "tractor" whatever order it
    // was written in. A count of 0 or below still logs the event, only without parameters.
    const Case cases[] = {
        {"no parameters", [](auto& h) { h.LogFirebaseEvent("level_start"); }, {}},
        {"one", [](auto& h) { h.LogFirebaseEvent("level_start", "level", "3"); }, {{"level", "3"}}},
        {"a map, in its order",
         [](auto& h) {
             h.LogFirebaseEvent("level_start", std::map<std::string, std::string>{
                                                   {"tractor", "Seeder"}, {"level", "3"}, {"mode", "career"}});
         },
         {{"level", "3"}, {"mode", "career"}, {"tractor", "Seeder"}}},
        {"n below the lists' length",
         [&](auto& h) { h.LogFirebaseEvent_Group("level_start", 2, names, values); },
         {{"level", "3"}, {"mode", "career"}}},
        {"n of 0", [&](auto& h) { h.LogFirebaseEvent_Group("level_start", 0, names, values); }, {}},
        {"n below 0", [&](auto& h) { h.LogFirebaseEvent_Group("level_start", -4, names, values); }, {}},
        {"n past the lists' length",
         [&](auto& h) {
             // Three limits meet here: 5 asked for, 3 names and 2 values. The smallest wins, so
             // two pairs are logged, and the shortfall is reported as a warning and does not stop
             // the event.
             h.LogFirebaseEvent_Group("level_start", 5, names, std::span<const std::string>(values).first(2));
         },
         {{"level", "3"}, {"mode", "career"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalyticsScene f;
        f.services();
        f.answered();
        FirebaseAnalyticsHandler::Instance->LogFirebaseEvent("before");  // recorded: configured by now
        c.log(*FirebaseAnalyticsHandler::Instance);
        // The three events are "app_open" from the start-up, "before", and the one under test. A
        // call that logged twice or not at all would change the count.
        ASSERT_EQ(f.analytics.events().size(), 3u);
        EXPECT_EQ(f.analytics.events().back().name, "level_start");
        EXPECT_EQ(f.analytics.events().back().parameters, c.params);
        // Compared with `warned` in both directions, so the other rows also prove that a count
        // within the lists, or below zero, gives no such warning.
        EXPECT_EQ(f.log.contains("level_start asked for 5 parameters, the lists hold 3 names and 2 values; logging 2"),
                  c.warned);
    }
}

TEST(FirebaseAnalyticsHandler, PublishesWhetherItIsConfigured) {
    AnalyticsScene f;
    engine::Object& o = f.services();
    // Reads a field by its published name and returns it as text, the way a tool outside the class
    // would see it. `FirebaseInitialized` is a method in code but is read here by name like a
    // field.
    const auto read = [&](const engine::Component& c, const char* path) {
        return engine::field_text(*engine::read_field(c, path).value);
    };
    // Read before the answer and again after it on the same component, which shows that the
    // published value follows the live state.
    EXPECT_EQ(read(*o.get_component<FirebaseAnalyticsHandler>(), "isInitialized"), "false");
    f.answered();
    EXPECT_EQ(read(*o.get_component<FirebaseAnalyticsHandler>(), "isInitialized"), "true");
    EXPECT_EQ(read(*o.get_component<FirebaseInitializer>(), "FirebaseInitialized"), "true");
}

}  // namespace
}  // namespace furrow::testing
