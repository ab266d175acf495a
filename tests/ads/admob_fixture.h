#pragma once
// The AdMob manager on the first scene's keep-alive object with its ad controller, the cookie
// question's panel and one unit of every kind (two banners: slot 0 at the top, slot 1 at the
// bottom), over the phone's stand-ins built directly: the sandbox ad network, consent and
// analytics, and the web GET with a local country-lookup service. Frames run at 1/60 s and the
// wall clock moves with them; a test may move it further.
//
//     AdsScene scene({.device = [](DeviceProfile& p) { p.ads.fill = 0; }});
//     scene.start();                                  // builds scene 0 and runs its first frame
//     scene.seconds(2);
//     EXPECT_TRUE(scene.logged(debug("Gathering consent.")));

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/analytics/sandbox_analytics.h"
#include "platform/consent/sandbox_consent.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "platform/web/curl_web_client.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseInitializer.h"
#include "tests/support/temp_dir.h"

namespace furrow::ads_test {

using engine::AdFormat;
using engine::DeviceProfile;

inline constexpr double kFrame = 1.0 / 60;
inline constexpr int kSplash = 0;
inline constexpr int kMenu = 1;
inline constexpr std::string_view kCountryUrl = "https://country.test/";

// A line the manager frames while the controller's DebugMode is on.
inline std::string debug(std::string_view text) { return "###ADMOB### " + std::string(text) + " ###ADMOB###"; }

inline std::string test_unit(AdFormat format) { return std::string(engine::published_test_ad_unit(format)); }

// The country-lookup service's answers: a body with status 200, a failure, or none at all.
inline std::optional<engine::WebResponse> country_body(std::string body) {
    return engine::WebResponse{engine::WebResult::success, 200, std::move(body), {}};
}
inline std::optional<engine::WebResponse> country_error() {
    return engine::WebResponse{engine::WebResult::protocol_error, 500, "busy", "HTTP status 500"};
}

struct Options {
    std::function<void(DeviceProfile&)> device = {};
    // The scene sheet's values, set before anything is created.
    std::function<void(AdmobManager&, AdsController&)> scene = {};
    // What the saved progress holds at start.
    std::function<void(engine::PrefsStore&)> store = {};
    // What the lookup service answers; nullopt: it never answers.
    std::function<std::optional<engine::WebResponse>()> country = [] { return country_body("PK"); };
    // FirebaseInitializer and FirebaseAnalyticsHandler beside the manager, so paid adverts reach
    // analytics.
    bool analytics = false;
};

// Receives what a caller of the rewarded adverts would: a shop button, a level's skip.
class AdCaller : public engine::Component {
public:
    FURROW_COMPONENT(AdCaller)
    explicit AdCaller(std::vector<std::string>& journal) : journal_(journal) {}
    void Reward() { journal_.push_back("reward"); }
    void Failed() { journal_.push_back("failed"); }

    engine::Callback reward() { return engine::Callback::to<&AdCaller::Reward>(*this); }
    engine::Callback failed() { return engine::Callback::to<&AdCaller::Failed>(*this); }

private:
    std::vector<std::string>& journal_;
};

inline FURROW_HANDLER_TABLE(AdCaller, FURROW_HANDLER(Reward), FURROW_HANDLER(Failed))

    class AdsScene {
public:
    explicit AdsScene(Options options = {}) : options_(std::move(options)) {
        engine.log().add_sink(&log);
        DeviceProfile profile;
        profile.data_dir = dir.path();
        profile.seed = 11;
        profile.country_url = std::string(kCountryUrl);
        if (options_.device) options_.device(profile);
        device = &engine.add_system<engine::Device>(profile);
        web = &engine.add_system_as<engine::WebClient, engine::CurlWebClient>(engine, *device);
        ads = &engine.add_system_as<engine::AdNetwork, engine::SandboxAdNetwork>(engine, *device);
        consent = &engine.add_system_as<engine::ConsentInformation, engine::SandboxConsent>(engine, *device);
        analytics = &engine.add_system_as<engine::Analytics, engine::SandboxAnalytics>(engine, *device);
        engine.add_system<engine::PrefsSystem>(engine::PrefsStore::open(dir.path(), engine.log()));
        if (options_.store) options_.store(store());
        web->serve_locally(std::string(kCountryUrl), [this](const std::string&) {
            ++lookups;
            return options_.country();
        });

        engine::BuildList list;
        list.add_at(kSplash, "Splash", [this](engine::Engine& e) { build_splash(e); });
        list.add_at(kMenu, "Menu", [](engine::Engine& e) { e.create_object("MenuRoot"); });
        engine.set_build_list(std::move(list));
    }
    ~AdsScene() {
        engine.shutdown();
        engine.log().remove_sink(&log);
    }
    AdsScene(const AdsScene&) = delete;
    AdsScene& operator=(const AdsScene&) = delete;

    // Builds the first scene and runs its first frame.
    void start() {
        engine.load_scene(kSplash);
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(kFrame);
            clock.advance(std::chrono::microseconds(16'667));
        }
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }
    // Frames until the log holds `text`; the seconds that took, or -1 when it did not come
    // within `limit`.
    double seconds_until(std::string_view text, double limit = 30) {
        for (int n = 0; n <= static_cast<int>(std::lround(limit / kFrame)); ++n) {
            if (log.contains(text)) return n * kFrame;
            frames(1);
        }
        return -1;
    }

    bool logged(std::string_view text) const { return log.contains(text); }
    std::size_t count(std::string_view text) const { return log.count(text); }
    // Lines that are exactly `text`.
    std::size_t exactly(std::string_view text) const {
        std::size_t n = 0;
        for (const auto& e : log.entries())
            n += e.text == text;
        return n;
    }
    // Requests the SDK was sent for a format, as its "ads: load ..." lines tell.
    std::size_t sdk_loads(AdFormat format) const {
        // A banner view loads under its own number: "ads: load banner #3 unit=...".
        const char* after = format == AdFormat::banner ? " #" : " unit=";
        return log.count("ads: load " + std::string(engine::ad_format_name(format)) + after);
    }

    engine::PrefsStore& store() { return engine::prefs(engine); }
    AdmobManager& manager() { return *manager_; }
    AdsController& controller() { return *controller_; }
    engine::Object& consent_panel() { return *panel_; }
    engine::Button& yes_button() { return *yes_; }
    engine::Button& no_button() { return *no_; }
    engine::Object& banner_cover() { return *cover_; }
    FirebaseAnalyticsHandler* analytics_handler() { return FirebaseAnalyticsHandler::Instance.get(); }
    // A component in the first scene that dies with it, as a shop or a level would.
    AdCaller& add_caller(std::vector<std::string>& journal) {
        return engine.create_object("Caller").add_component<AdCaller>(journal);
    }

    // The events the analytics stand-in recorded under `name`.
    std::vector<engine::RecordedEvent> events(std::string_view name) const {
        std::vector<engine::RecordedEvent> out;
        for (const auto& e : analytics->events())
            if (e.name == name) out.push_back(e);
        return out;
    }

    test_support::TempDir dir{"furrow-admob"};
    engine::CaptureSink log;
    engine::ManualClock clock{engine::WallClock::TimePoint(std::chrono::hours(24 * 365 * 55))};
    engine::Engine engine{engine::EngineOptions{.seed = 11, .wall_clock = &clock}};
    engine::Device* device = nullptr;
    engine::CurlWebClient* web = nullptr;
    engine::SandboxAdNetwork* ads = nullptr;
    engine::SandboxConsent* consent = nullptr;
    engine::SandboxAnalytics* analytics = nullptr;
    int lookups = 0;

private:
    void build_splash(engine::Engine& e) {
        engine::Object& root = e.create_object("AdsRoot");
        AdsController& controller = root.add_component<AdsController>();
        AdmobManager& manager = root.add_component<AdmobManager>();
        controller._admobManager = &manager;
        manager.adsController = &controller;
        controller.DebugMode = true;
        controller.adPriority = {AdNetwork::AdMob};

        engine::Object& panel = e.create_object("consentPanel", &root, false);
        yes_ = &e.create_object("yesButton", &panel).add_component<engine::Button>("Yes");
        no_ = &e.create_object("noButton", &panel).add_component<engine::Button>("No");
        controller._CookieConsent = {&panel, yes_, no_};
        cover_ = &e.create_object("BlackBackgroundImageForBanners", &root, false);
        controller._LoadingAdStuff.BlackBackgroundImageForBanners = cover_;

        manager._InterstitialAdUnit = {{" ca-app-pub-1111111111111111/1000000001 ", ""}};
        manager._RewardedAdUnit = {{"ca-app-pub-1111111111111111/1000000002", ""}};
        manager._RewardedInterstitalAdUnit = {{"ca-app-pub-1111111111111111/1000000003", ""}};
        manager._AppOpenAdUnit = {{"ca-app-pub-1111111111111111/1000000004", ""}};
        _bannerAd top;
        top.ANDROID = "ca-app-pub-1111111111111111/1000000005";
        top._AdPosition = engine::AdPosition::top;
        _bannerAd bottom = top;
        bottom.ANDROID = "ca-app-pub-1111111111111111/1000000006";
        bottom._AdPosition = engine::AdPosition::bottom;
        manager._BannerAdUnit = {top, bottom};

        if (options_.analytics) {
            root.add_component<FirebaseInitializer>();
            root.add_component<FirebaseAnalyticsHandler>();
        }
        if (options_.scene) options_.scene(manager, controller);
        manager_ = &manager;
        controller_ = &controller;
        panel_ = &panel;
    }

    Options options_;
    engine::Ref<AdmobManager> manager_;
    engine::Ref<AdsController> controller_;
    engine::Ref<engine::Object> panel_;
    engine::Ref<engine::Button> yes_;
    engine::Ref<engine::Button> no_;
    engine::Ref<engine::Object> cover_;
};

}  // namespace furrow::ads_test
