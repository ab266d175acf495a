#pragma once
// The mobile advertising SDK, as the ad manager uses it: start-up, requests, the four full-screen
// formats, banner views, the application's foreground and background, and the SDK's own little
// preference store.
//
// Start-up:
//     auto& ads = engine.system<AdNetwork>();
//     ads.set_main_thread_delivery(true);            // first, before any request
//     ads.set_crash_reporting(false);
//     ads.initialize(InitializationCallback::to<&C::on_initialized>(*this));   // status or nullopt
//     ads.set_request_configuration({.child_directed = AdTag::no, .under_age_of_consent = AdTag::no,
//                                    .publisher_first_party_id = false});
//     ads.set_application_preference("gad_has_consent_for_cookies", 1);
//
// A full-screen advert:
//     AdRequest request;
//     request.extras["npa"] = "1";
//     ads.load(AdFormat::rewarded, unit_id, request, FullScreenLoadCallback::to<&C::on_loaded>(*this));
//     // on_loaded(FullScreenAdPtr ad, std::optional<LoadAdError> error): exactly one is set
//     ad->events.closed = Callback::to<&C::on_closed>(*this);          // and opened, failed_to_open, paid
//     if (ad->can_show()) ad->show(BasicCallback<Reward>::to<&C::on_reward>(*this));
//     ad->destroy();                                                    // before loading its successor
//
// A banner:
//     BannerViewPtr view = ads.create_banner(unit_id, AdSize::banner(), AdPosition::bottom);
//     view->events.loaded = ...;   // and load_failed, paid
//     view->load(request);         // a loaded view is displayed by itself; hide() / show() / destroy()
//
// Delivery. Every answer and every event (load results, opened, closed, failed to open, paid,
// reward, banner events, initialisation, app state) reaches the game through the "ads" service
// queue (service_queue.h): in the services phase of a later frame, in the order raised, through a
// Callback, so an answer for a component that is gone is dropped. The switch
// set_main_thread_delivery must be on: an event raised while it is off is a logged error and is
// dropped, never called from another thread. An event of an advert or banner view that has been
// destroyed (or whose every handle has been dropped while it is off screen) is dropped, not
// delivered. A full-screen advert on screen is held by the screen until its closed event has been
// delivered, so the close of an advert whose handles the game dropped meanwhile still arrives.
//
// Order around a full-screen advert: opened, then paid, then (rewarded kinds) the reward once the
// advert has been on screen for kRewardSeconds, then closed when the player closes it. An advert
// closed earlier pays no reward. A failure to open comes instead of all of these.
//
// Every call writes one log line with its arguments, "ads: " first:
//     ads: load interstitial unit=ca-app-pub-3940256099942544/1033173712 extras={npa=1, rdp=1}
// and every event one more ("ads: interstitial #3 loaded", "ads: rewarded #4 paid 21500 micros
// USD (estimated)", "ads: rewarded #4 reward coins 10", ...), so a script can check what went out.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/engine/engine.h"
#include "platform/engine/signal.h"

namespace furrow::engine {

enum class AdFormat { banner, interstitial, rewarded, rewarded_interstitial, app_open };
// "banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open".
std::string_view ad_format_name(AdFormat format);
std::optional<AdFormat> parse_ad_format(std::string_view name);
// Rewarded and rewarded interstitial.
bool pays_reward(AdFormat format);

// The network's published test ad unit of each format: always filled with a test advert.
std::string_view published_test_ad_unit(AdFormat format);

// Seconds a rewarded advert must be on screen before the player earns the reward.
inline constexpr double kRewardSeconds = 5;

struct AdRequest {
    std::map<std::string, std::string> extras;
};
// "{npa=1, rdp=1}".
std::string describe_extras(const AdRequest& request);

enum class AdapterState { not_ready, ready };
struct AdapterStatus {
    AdapterState state = AdapterState::not_ready;
    std::string description;
};
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;  // by adapter name
};
using InitializationCallback = BasicCallback<std::optional<InitializationStatus>>;

enum class AdTag { unspecified, no, yes };
struct RequestConfiguration {
    AdTag child_directed = AdTag::unspecified;
    AdTag under_age_of_consent = AdTag::unspecified;
    bool publisher_first_party_id = true;
};

enum class AdValuePrecision { unknown, estimated, publisher_provided, precise };
// "unknown", "estimated", "publisher provided", "precise".
std::string_view precision_name(AdValuePrecision precision);

struct AdValue {
    std::int64_t micros = 0;    // the amount in millionths of the currency's unit
    std::string currency_code;  // ISO 4217, as "USD"
    AdValuePrecision precision = AdValuePrecision::unknown;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct ResponseInfo {
    std::string response_id;
    std::string adapter;
    // "{ResponseId: ..., Adapter: ...}".
    std::string to_string() const;
};

// A failure to open a loaded advert.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    // "Code: 1, Domain: ..., Message: ...".
    std::string to_string() const;
};

// A failed load: codes 0 internal error, 1 invalid request (an unknown or mismatched ad unit),
// 2 network error, 3 no fill.
struct LoadAdError {
    int code = 0;
    std::string domain;
    std::string message;
    ResponseInfo response_info;
    std::string to_string() const;
};

struct FullScreenAdEvents {
    Callback opened;
    Callback closed;
    BasicCallback<AdError> failed_to_open;
    BasicCallback<AdValue> paid;
};

// A loaded interstitial, rewarded, rewarded-interstitial or app-open advert. Its owner holds it
// through a FullScreenAdPtr; copies of the pointer share one advert.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat format() const = 0;
    virtual const std::string& unit_id() const = 0;
    virtual ResponseInfo response_info() const = 0;
    // Not shown yet, not destroyed, not expired (an hour after its load; four for app open).
    virtual bool can_show() const = 0;
    // An advert that cannot be shown raises failed_to_open instead of opening.
    virtual void show() = 0;
    // Rewarded kinds: `on_reward` is called when the player has earned the reward.
    virtual void show(BasicCallback<Reward> on_reward) = 0;
    // Takes it off screen if it is there and drops every event it has not delivered yet.
    virtual void destroy() = 0;

    // Set before show(); an empty callback is skipped.
    FullScreenAdEvents events;
};
using FullScreenAdPtr = std::shared_ptr<FullScreenAd>;
// Exactly one of the advert and the error is set.
using FullScreenLoadCallback = BasicCallback<FullScreenAdPtr, std::optional<LoadAdError>>;

// A banner's size in the SDK's size units. Adaptive sizes are computed for the screen's
// orientation at the moment they are asked for.
struct AdSize {
    static constexpr int full_width = -1;

    int width = 320;
    int height = 50;
    bool adaptive = false;

    static AdSize banner() { return {320, 50, false}; }
    static AdSize medium_rectangle() { return {300, 250, false}; }
    static AdSize iab_banner() { return {468, 60, false}; }
    static AdSize leaderboard() { return {728, 90, false}; }

    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Where a banner is anchored, with the SDK's values.
enum class AdPosition {
    top = 0,
    bottom = 1,
    top_left = 2,
    top_right = 3,
    bottom_left = 4,
    bottom_right = 5,
    center = 6
};
// "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "center".
std::string_view ad_position_name(AdPosition position);

struct BannerEvents {
    Callback loaded;
    BasicCallback<LoadAdError> load_failed;
    BasicCallback<AdValue> paid;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual const std::string& unit_id() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
    // A successful load displays the view, whether or not it was hidden before.
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Removes it from the screen; it loads and raises nothing afterwards.
    virtual void destroy() = 0;

    BannerEvents events;
};
using BannerViewPtr = std::shared_ptr<BannerView>;

enum class AppState { background, foreground };
// "Background", "Foreground".
std::string_view app_state_name(AppState state);

// What the phone's screen shows of the ad network: for the front ends and scripts, which stand
// in for the player's eyes and thumbs.
struct FullScreenAdOnScreen {
    int serial = 0;  // "#3" in the log
    AdFormat format = AdFormat::interstitial;
    std::string unit_id;
    bool test = true;              // a test advert, labelled "Test Ad"
    double seconds_on_screen = 0;  // real time since it opened
    bool reward_pending = false;   // a rewarded kind whose reward is still to come
    double seconds_to_reward = 0;  // while reward_pending
    bool rewarded = false;         // the reward has been earned
};

struct BannerOnScreen {
    int serial = 0;
    std::string unit_id;
    AdSize size;
    AdPosition position = AdPosition::bottom;
    bool loaded = false;
    bool visible = false;  // loaded and not hidden
    bool test = true;
};

class AdNetwork : public EngineSystem {
public:
    // --- the SDK ---
    virtual void set_main_thread_delivery(bool on) = 0;
    virtual void set_crash_reporting(bool enabled) = 0;
    // `done` receives the status with its adapter map, or nullopt when initialisation failed.
    virtual void initialize(InitializationCallback done) = 0;
    virtual void set_request_configuration(const RequestConfiguration& configuration) = 0;
    // The SDK's application preference store, kept across launches.
    virtual void set_application_preference(std::string_view key, int value) = 0;
    virtual std::optional<int> application_preference(std::string_view key) const = 0;

    // A full-screen advert of `format` (not banner) for `unit_id`; `done` gets it or the error.
    virtual void load(AdFormat format, const std::string& unit_id, const AdRequest& request,
                      FullScreenLoadCallback done) = 0;
    virtual BannerViewPtr create_banner(const std::string& unit_id, AdSize size, AdPosition position) = 0;
    // An anchored adaptive banner `width` wide (AdSize::full_width: the screen's width) for the
    // screen's current orientation.
    virtual AdSize anchored_adaptive_size(int width) const = 0;

    // The whole application going to the background and coming back, delivered like every event.
    virtual Signal<AppState>& app_state_changed() = 0;

    // --- the screen, for front ends ---
    virtual std::optional<FullScreenAdOnScreen> full_screen_ad() const = 0;
    // The player's close button; false when no full-screen advert is on screen.
    virtual bool close_full_screen_ad() = 0;
    // Every banner view not destroyed, oldest first.
    virtual std::vector<BannerOnScreen> banners() const = 0;
};

}  // namespace furrow::engine
