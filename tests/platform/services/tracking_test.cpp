// The tracking plug-in per platform profile.

#include <gtest/gtest.h>

#include "platform/tracking/tracking.h"
#include "tests/platform/services/services_fixture.h"

namespace furrow::engine::testing {
namespace {

// Installs the tracking service for each platform profile, answers its prompt where one shows, and
// then starts a second engine on the same data directory to see what the next launch remembers. On
// Android no prompt appears and the status stays undetermined, while on iOS the player's answer
// fixes it.
TEST(Tracking, EachProfileAnswersAsItsPlatformDoes) {
    struct Case {
        Platform platform;
        std::optional<bool> allow;  // the player's answer, where a prompt shows
        TrackingStatus after;
    };
    const Case cases[] = {
        {Platform::android, std::nullopt, TrackingStatus::not_determined},
        {Platform::ios, true, TrackingStatus::authorized},
        {Platform::ios, false, TrackingStatus::denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform_name(c.platform)));
        ServicesFixture f([&](DeviceProfile& p) { p.platform = c.platform; });
        TrackingAuthorization& tracking = install_tracking(f.engine, *f.device);
        EXPECT_EQ(&f.engine.system<TrackingAuthorization>(), &tracking);
        EXPECT_EQ(tracking.status(), TrackingStatus::not_determined);
        EXPECT_EQ(tracking.prompt_showing(), c.allow.has_value());
        if (c.allow) {
            EXPECT_TRUE(tracking.answer_prompt(*c.allow));
        }
        // On Android this fails because there was never a prompt. In the iOS row that was denied,
        // it also shows that a later "allow" cannot overturn the first answer.
        EXPECT_FALSE(tracking.answer_prompt(true)) << "the prompt is answered once";
        EXPECT_EQ(tracking.status(), c.after);

        // The answer is kept for the next launch.
        ServicesFixture next([&](DeviceProfile& p) {
            p.platform = c.platform;
            p.data_dir = f.dir.path();
        });
        TrackingAuthorization& again = install_tracking(next.engine, *next.device);
        EXPECT_EQ(again.status(), c.after);
        EXPECT_FALSE(again.prompt_showing()) << "answered once per install";
    }
}

}  // namespace
}  // namespace furrow::engine::testing
