// The services' static instances and events outlive engines: what one engine left in them must
// never reach into the next one, nor call objects that are gone.

#include <gtest/gtest.h>

#include <memory>

#include "services/AttPermissionRequest.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseInitializer.h"
#include "services/InAppReview.h"
#include "tests/services/services_scene.h"

namespace furrow::testing {
namespace {

TEST(StaticMembers, WhatAnEndedEngineLeftInThemIsAbsentInTheNext) {
    // Counts kept outside both engines: a listener of the first one that were still called
    // would write here (and, under the sanitizers, be caught reading freed memory).
    auto first_heard = std::make_shared<int>(0);
    {
        ServicesScene first;
        engine::Object& o = first.inactive_object("Services");
        o.add_component<FirebaseInitializer>();
        o.add_component<FirebaseAnalyticsHandler>();
        o.add_component<InAppReview>();
        o.set_active(true);
        Subscriber& s = first.subscriber();
        const auto count = [first_heard] { ++*first_heard; };
        AttPermissionRequest::OnAttCompleted.connect(engine::Callback::owned_by(s, "first", count));
        FirebaseInitializer::OnInitialized.connect(engine::Callback::owned_by(s, "first", count));
        FirebaseAnalyticsHandler::OnInitialized.connect(engine::Callback::owned_by(s, "first", count));
        // The first engine ends while its dependency check is still out.
        first.frames(1);
        ASSERT_TRUE(FirebaseInitializer::Instance);
    }
    EXPECT_FALSE(FirebaseInitializer::Instance);
    EXPECT_FALSE(FirebaseAnalyticsHandler::Instance);
    EXPECT_FALSE(InAppReview::Instance);

    ServicesScene second([](engine::DeviceProfile& p) { p.platform = engine::Platform::ios; });
    engine::Object& o = second.inactive_object("Services");
    o.add_component<FirebaseInitializer>();
    o.add_component<FirebaseAnalyticsHandler>();
    o.add_component<InAppReview>();
    o.add_component<AttPermissionRequest>();
    o.set_active(true);
    second.frames(240);

    EXPECT_EQ(*first_heard, 0);
    EXPECT_EQ(FirebaseInitializer::Instance.get(), o.get_component<FirebaseInitializer>());
    EXPECT_EQ(FirebaseAnalyticsHandler::Instance.get(), o.get_component<FirebaseAnalyticsHandler>());
    EXPECT_EQ(InAppReview::Instance.get(), o.get_component<InAppReview>());
    EXPECT_EQ(second.events_named("app_open"), 1u);
    EXPECT_EQ(FirebaseInitializer::OnInitialized.size(), 1u) << "only the live handler listens";
    EXPECT_TRUE(AttPermissionRequest::OnAttCompleted.empty());
}

}  // namespace
}  // namespace furrow::testing
