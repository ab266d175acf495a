#pragma once
// The ad network stand-in: a sandbox network that serves the published test ad units (and, with
// the device profile's `ads.live`, any other id as a live account would), with the fill rate,
// latency and open failures of the device profile, every draw from its own generator seeded by
// the profile's seed, so one seed gives the same adverts, latencies and paid values every run.
//
// Behaviour beyond ad_network.h:
// - A load answers after latency x (0.75 + 0.5 u) seconds of real time (u uniform in [0, 1)).
//   Its error: an empty, unknown (without live serving) or other format's test unit is refused at
//   once (code 1); an offline device fails with a network error (code 2), also when it went
//   offline while the load was on its way; a load the fill draw misses is "No fill." (code 3).
// - Showing fails to open when the advert was shown already (1), has expired (2), the app is in
//   the background (3), another full-screen advert is on screen (4), or the open-failure draw
//   hits (0). An advert expires an hour after its load, an app-open advert four hours after, on
//   the engine's wall clock.
// - Paid values are drawn per impression around a price per format, in USD, "estimated".
//   A rewarded kind pays the reward "coins" x 10.
// - Initialisation answers after a tenth of a second: with the one adapter "SandboxAdapter"
//   ready, or, on an offline device, without a status (failed).
// - A banner view is displayed when its load succeeds and pays once per successful load.
//   Adaptive banners are sized for a landscape screen of 915 x 412 units.
// - The application preferences live in DATA_DIR/ad_preferences.json.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/device/device.h"
#include "platform/engine/random.h"
#include "platform/engine/service_queue.h"
#include "platform/prefs/data_dir_files.h"

namespace furrow::engine {

class SandboxAdNetwork final : public AdNetwork {
public:
    static constexpr std::string_view preferences_file_name = data_files::ad_preferences;
    static constexpr double kInitializationSeconds = 0.1;
    static constexpr int kScreenWidth = 915;
    static constexpr int kScreenHeight = 412;

    SandboxAdNetwork(Engine& engine, const Device& device);
    ~SandboxAdNetwork() override;
    SandboxAdNetwork(const SandboxAdNetwork&) = delete;
    SandboxAdNetwork& operator=(const SandboxAdNetwork&) = delete;

    void set_main_thread_delivery(bool on) override;
    void set_crash_reporting(bool enabled) override;
    void initialize(InitializationCallback done) override;
    void set_request_configuration(const RequestConfiguration& configuration) override;
    void set_application_preference(std::string_view key, int value) override;
    std::optional<int> application_preference(std::string_view key) const override;
    void load(AdFormat format, const std::string& unit_id, const AdRequest& request,
              FullScreenLoadCallback done) override;
    BannerViewPtr create_banner(const std::string& unit_id, AdSize size, AdPosition position) override;
    AdSize anchored_adaptive_size(int width) const override;
    Signal<AppState>& app_state_changed() override { return app_state_; }

    std::optional<FullScreenAdOnScreen> full_screen_ad() const override;
    bool close_full_screen_ad() override;
    std::vector<BannerOnScreen> banners() const override;

    void on_background(bool background) override;

    // What the SDK was told, for tests and the front ends.
    bool main_thread_delivery() const { return main_thread_; }
    bool crash_reporting() const { return crash_reporting_; }
    const std::optional<RequestConfiguration>& request_configuration() const { return configuration_; }

private:
    class Advert;
    class Banner;
    struct Link;

    struct UnitCheck {
        bool test = false;
        std::optional<LoadAdError> error;
    };
    UnitCheck check_unit(AdFormat format, const std::string& unit_id) const;
    double draw_latency();
    LoadAdError load_error(int code, std::string message, int serial) const;
    AdValue draw_value(AdFormat format);
    // Queues `fire` as an event raised after `delay` seconds; at that moment the main-thread
    // switch decides whether it is delivered.
    template <class F>
    void raise(std::string what, F fire, double delay = 0);

    void show(Advert& advert, BasicCallback<Reward> on_reward);
    void destroy(Advert& advert);
    void load_banner(Banner& banner, const AdRequest& request);
    void store_preferences();
    Log& log() const { return engine_.log(); }

    Engine& engine_;
    const Device& device_;
    std::shared_ptr<Link> link_;
    Random random_;
    ServiceQueue queue_;
    Signal<AppState> app_state_;
    bool main_thread_ = false;
    bool crash_reporting_ = true;
    std::optional<RequestConfiguration> configuration_;
    std::map<std::string, int, std::less<>> preferences_;
    int next_serial_ = 1;
    std::shared_ptr<Advert> on_screen_;
    double shown_at_ = 0;
    std::vector<std::weak_ptr<Banner>> banners_;
};

}  // namespace furrow::engine
