/*
 * Polls the tracking status once per frame and turns the first definite answer into a single scene
 * request, with sceneLoaded as the latch between frames.
 */
#include "services/ATTAcess.h"

#include <string>

#include "platform/engine/fields.h"
#include "platform/tracking/tracking.h"

namespace furrow {

FURROW_NO_HANDLERS(ATTAcess)
FURROW_FIELD_TABLE(ATTAcess, FURROW_FIELD(sceneLoaded))

void ATTAcess::on_update() {
    const engine::TrackingStatus s = engine().system<engine::TrackingAuthorization>().status();
    log().info("Current authorization status: " + std::string(engine::tracking_status_name(s)));
    // The status is logged before this check, so the log line keeps coming each frame after the
    // request; only the loading stops.
    if (sceneLoaded) return;
    // Either answer opens the same scene; only the log tells them apart.
    if (s == engine::TrackingStatus::authorized) {
        sceneLoaded = true;
        engine().load_scene(kSplashScene);
        log().info("AUTHORIZED Splash Loading");
    } else if (s == engine::TrackingStatus::denied) {
        sceneLoaded = true;
        engine().load_scene(kSplashScene);
        log().info("DENIED Splash Loading");
    }
}

}  // namespace furrow
