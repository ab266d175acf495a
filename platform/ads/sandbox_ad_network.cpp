/*
 * Simulates an ad network in-process: loads, shows, payments, rewards and closes are played out as
 * log lines and delayed events, with outcomes decided by the device profile and a private random
 * stream. Calls from the game check and change state at once, but their results come back later
 * through raise, which posts them on one event queue. A loaded advert moves from load to the
 * game's handle, then show puts it in on_screen_, the single full-screen slot, until it is closed
 * or destroyed. Banners are held only weakly here, so the game's handle keeps them alive. Events
 * look up their advert or banner again on delivery, since it may have been destroyed in between.
 */
#include "platform/ads/sandbox_ad_network.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/prefs/atomic_file.h"

namespace furrow::engine {

namespace {

constexpr std::string_view kDomain = "sandbox.ads";
constexpr std::string_view kAdapter = "SandboxAdapter";

// These codes reach the game inside LoadAdError, while the show codes below go into AdError. The
// two sets overlap in value, so a code means something only together with the call that failed.
constexpr int kLoadInvalidRequest = 1;
constexpr int kLoadNetworkError = 2;
constexpr int kLoadNoFill = 3;

constexpr int kShowFailed = 0;
constexpr int kShowReused = 1;
constexpr int kShowExpired = 2;
constexpr int kShowInBackground = 3;
constexpr int kShowBusy = 4;

// Counted from the moment the load is delivered, not from the request. An app-open advert lasts
// four times as long as the other formats.
constexpr auto kAdvertLife = std::chrono::hours(1);
constexpr auto kAppOpenLife = std::chrono::hours(4);

// What one impression of each format is worth, on average.
std::int64_t price_micros(AdFormat format) {
    switch (format) {
        case AdFormat::banner: return 800;
        case AdFormat::interstitial: return 12'000;
        case AdFormat::rewarded: return 25'000;
        case AdFormat::rewarded_interstitial: return 20'000;
        case AdFormat::app_open: return 6'000;
    }
    // Reached only by a value outside the listed formats. A format added to the enum needs its own
    // case, or it will be priced here.
    return 1'000;
}

std::string_view tag_name(AdTag tag) {
    switch (tag) {
        case AdTag::unspecified: return "unspecified";
        case AdTag::no: return "no";
        case AdTag::yes: return "yes";
    }
    return "unspecified";
}

const char* on_off(bool on) { return on ? "on" : "off"; }

std::string seconds_text(double seconds) {
    char text[32];
    // The size argument bounds the write, so an extreme value is cut short rather than overrunning
    // the buffer. 3.14159 becomes "3.14 s".
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

}  // namespace

// One Link is shared by the network and all its adverts and banners. The network's destructor
// nulls the pointer, so a handle that outlives the network finds null instead of a dangling
// address. Read it again on each call rather than keeping a copy.
struct SandboxAdNetwork::Link {
    SandboxAdNetwork* network = nullptr;
};

// The handle the game holds for one loaded full-screen advert. It keeps the state, but the network
// changes it, because showing and destroying also involve the shared screen slot.
class SandboxAdNetwork::Advert final : public FullScreenAd, public std::enable_shared_from_this<Advert> {
public:
    // An advert goes ready, showing, spent, and never returns to ready. A simulated opening
    // failure skips straight from ready to spent, and destroyed can follow from any state.
    enum class State { ready, showing, spent, destroyed };

    Advert(std::shared_ptr<Link> link, int serial, AdFormat format, std::string unit, bool test,
           WallClock::TimePoint expires)
        : link_(std::move(link)),
          serial_(serial),
          format_(format),
          unit_(std::move(unit)),
          test_(test),
          expires_(expires) {}

    AdFormat format() const override { return format_; }
    const std::string& unit_id() const override { return unit_; }
    ResponseInfo response_info() const override {
        return {"sandbox-" + std::to_string(serial_), std::string(kAdapter)};
    }
    bool can_show() const override {
        // Looks only at state and expiry. True is no promise that show will succeed: it can still
        // fail because the app is in the background, another advert is up, or the simulated
        // failure strikes.
        SandboxAdNetwork* network = link_->network;
        const bool ok = network && state_ == State::ready && network->engine_.wall_clock().now() < expires_;
        if (network) network->log().info("ads: can-show " + name() + " -> " + (ok ? "true" : "false"));
        return ok;
    }
    void show() override { show(BasicCallback<Reward>{}); }
    void show(BasicCallback<Reward> on_reward) override {
        if (SandboxAdNetwork* network = link_->network) network->show(*this, std::move(on_reward));
    }
    void destroy() override {
        // While the network lives it must do this itself, so that it can also empty the screen
        // slot. Without a network only the state is left to set.
        if (SandboxAdNetwork* network = link_->network)
            network->destroy(*this);
        else
            state_ = State::destroyed;
    }

    std::string name() const { return std::string(ad_format_name(format_)) + " #" + std::to_string(serial_); }

    std::shared_ptr<Link> link_;
    int serial_;
    AdFormat format_;
    std::string unit_;
    bool test_;
    WallClock::TimePoint expires_;
    State state_ = State::ready;
    bool rewarded_ = false;
    BasicCallback<Reward> on_reward_;
};

// A banner view can be loaded again and again, unlike an advert, which is shown once. Its flags
// persist between loads, and the network reads them to report what is on screen.
class SandboxAdNetwork::Banner final : public BannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(std::shared_ptr<Link> link, int serial, std::string unit, AdSize size, AdPosition position)
        : link_(std::move(link)), serial_(serial), unit_(std::move(unit)), size_(size), position_(position) {}

    const std::string& unit_id() const override { return unit_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }
    void load(const AdRequest& request) override {
        if (SandboxAdNetwork* network = link_->network) network->load_banner(*this, request);
    }
    void show() override { set_hidden(false, "show"); }
    void hide() override { set_hidden(true, "hide"); }
    void destroy() override {
        if (SandboxAdNetwork* network = link_->network) network->log().info("ads: destroy " + name());
        // Works without the network as well. The network's list still has an entry for the view,
        // which banners() skips and the next create_banner removes.
        destroyed_ = true;
        loaded_ = false;
    }

    std::string name() const { return "banner #" + std::to_string(serial_); }

    std::shared_ptr<Link> link_;
    int serial_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool test_ = false;
    // Number of the latest load. A queued result carries the number it was started with, and is
    // discarded if this has moved on.
    int generation_ = 0;

private:
    void set_hidden(bool hidden, std::string_view call) {
        if (SandboxAdNetwork* network = link_->network) network->log().info("ads: " + std::string(call) + " " + name());
        // The call is logged even for a destroyed view, but the flag then stays as it was.
        if (!destroyed_) hidden_ = hidden;
    }
};

SandboxAdNetwork::SandboxAdNetwork(Engine& engine, const Device& device)
    : engine_(engine),
      device_(device),
      link_(std::make_shared<Link>(Link{this})),
      // Its own stream, so adverts never shift the game's random numbers.
      random_(device.profile().seed ^ 0xad5eed0fadULL),
      queue_(engine, "ads") {
    const std::filesystem::path file = device_.data_dir() / preferences_file_name;
    const SmallFile stored = read_small_file(file);
    if (!stored.found) return;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object.
    // Broken JSON and valid JSON of another kind, such as an array, therefore both end in the
    // warning below.
    const auto json = nlohmann::json::parse(stored.text, nullptr, false);
    if (!json.is_object()) {
        log().warning("ads: " + file.string() + " cannot be read; the application preferences start empty");
        return;
    }
    // Entries that are not integers are skipped. Since store_preferences writes only what is in
    // preferences_, they disappear from the file at the next change.
    for (const auto& [key, value] : json.items())
        if (value.is_number_integer()) preferences_[key] = value.get<int>();
}

// Cuts off all surviving handles at once: their show and load calls then do nothing, and can_show
// answers false.
SandboxAdNetwork::~SandboxAdNetwork() { link_->network = nullptr; }

// The one way by which events reach the game. The main-thread switch is read on delivery, not on
// posting, so turning it off also drops events already queued, and turning it on in time lets them
// through. A dropped event is logged as an error and not retried.
template <class F>
void SandboxAdNetwork::raise(std::string what, F fire, double delay) {
    queue_.post(
        Callback::unowned("ads event",
                          [this, what = std::move(what), fire = std::move(fire)]() mutable {
                              if (!main_thread_) {
                                  log().error("ads: " + what + " raised with main-thread delivery off: dropped");
                                  return;
                              }
                              fire();
                          }),
        delay);
}

void SandboxAdNetwork::set_main_thread_delivery(bool on) {
    main_thread_ = on;
    log().info(std::string("ads: main-thread delivery ") + on_off(on));
}

void SandboxAdNetwork::set_crash_reporting(bool enabled) {
    crash_reporting_ = enabled;
    log().info(std::string("ads: crash reporting ") + on_off(enabled));
}

void SandboxAdNetwork::initialize(InitializationCallback done) {
    log().info("ads: initialize");
    raise(
        "initialization",
        [this, done] {
            // Connectivity is tested when the answer is due, so a device that comes online during
            // the delay still initializes. Failure is told by an empty status.
            if (!device_.online()) {
                log().warning("ads: initialization failed: the device has no network");
                done(std::nullopt);
                return;
            }
            InitializationStatus status;
            status.adapters[std::string(kAdapter)] = {AdapterState::ready, "Ready."};
            log().info("ads: initialization complete: " + std::string(kAdapter) + " ready");
            done(status);
        },
        kInitializationSeconds);
}

void SandboxAdNetwork::set_request_configuration(const RequestConfiguration& c) {
    configuration_ = c;
    log().info("ads: set request configuration child-directed=" + std::string(tag_name(c.child_directed)) +
               " under-age-of-consent=" + std::string(tag_name(c.under_age_of_consent)) +
               " publisher-first-party-id=" + on_off(c.publisher_first_party_id));
}

void SandboxAdNetwork::set_application_preference(std::string_view key, int value) {
    log().info("ads: set application preference " + std::string(key) + "=" + std::to_string(value));
    // The value in memory changes first and stays changed even if the file cannot be written. In
    // that case it is lost only when the network is built anew.
    preferences_[std::string(key)] = value;
    store_preferences();
}

std::optional<int> SandboxAdNetwork::application_preference(std::string_view key) const {
    const auto it = preferences_.find(key);
    const std::optional<int> value = it == preferences_.end() ? std::nullopt : std::optional<int>(it->second);
    log().info("ads: read application preference " + std::string(key) + " -> " +
               (value ? std::to_string(*value) : std::string("none")));
    return value;
}

// Writes the whole map each time, so a file that could not be read at start is replaced in full by
// the first change.
void SandboxAdNetwork::store_preferences() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : preferences_)
        json[key] = value;
    const std::filesystem::path file = device_.data_dir() / preferences_file_name;
    if (const std::string error = replace_file(file, json.dump() + "\n"); !error.empty())
        log().error("ads: the application preferences could not be kept: " + error);
}

// Decides whether a unit may be requested, without drawing random numbers. An empty id is refused
// first. A published test unit is accepted for its own format and refused for another, even when
// live units are allowed. Any other id depends on the profile's live setting alone.
SandboxAdNetwork::UnitCheck SandboxAdNetwork::check_unit(AdFormat format, const std::string& unit_id) const {
    UnitCheck check;
    const auto refuse = [&](std::string message) {
        // Serial 0 leaves the response id empty, as no load number is known here. load fills it in
        // afterwards.
        check.error = load_error(kLoadInvalidRequest, std::move(message), 0);
        return check;
    };
    if (unit_id.empty()) return refuse("Invalid request: the ad unit id is empty.");
    for (const AdFormat f : {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded,
                             AdFormat::rewarded_interstitial, AdFormat::app_open}) {
        if (unit_id != published_test_ad_unit(f)) continue;
        if (f == format) {
            check.test = true;
            return check;
        }
        return refuse("Invalid request: " + unit_id + " is the " + std::string(ad_format_name(f)) +
                      " test unit, not a " + std::string(ad_format_name(format)) + " unit.");
    }
    if (device_.profile().ads.live) return check;
    return refuse("Invalid request: " + unit_id +
                  " is not a published test unit, and the sandbox serves live units only when told to (--ads-live).");
}

// Serial 7 gives the response id "sandbox-7", the same form a loaded advert reports, so failures
// and successes can be matched by number.
LoadAdError SandboxAdNetwork::load_error(int code, std::string message, int serial) const {
    return {code,
            std::string(kDomain),
            std::move(message),
            {serial ? "sandbox-" + std::to_string(serial) : std::string(), std::string(kAdapter)}};
}

double SandboxAdNetwork::draw_latency() {
    const double mean = device_.profile().ads.latency;
    // A draw of 0.5 gives the mean itself, as 0.75 + 0.25 is 1. With a mean of 0 or less nothing
    // is drawn, so the random stream does not advance and later draws differ from a run with
    // latency.
    return mean > 0 ? mean * (0.75 + 0.5 * random_.unit()) : 0;
}

AdValue SandboxAdNetwork::draw_value(AdFormat format) {
    // Scales the average price, then rounds to a multiple of 10 micros. For a banner a draw of
    // 0.123 gives 800 * 0.623 = 498.4, and 49.84 rounds to 50, so 500 micros.
    const double micros = static_cast<double>(price_micros(format)) * (0.5 + random_.unit());
    return {static_cast<std::int64_t>(std::llround(micros / 10)) * 10, "USD", AdValuePrecision::estimated};
}

void SandboxAdNetwork::load(AdFormat format, const std::string& unit_id, const AdRequest& request,
                            FullScreenLoadCallback done) {
    const std::string fmt(ad_format_name(format));
    log().info("ads: load " + fmt + " unit=" + unit_id + " extras=" + describe_extras(request));
    // Taken before any check, so failed loads use up a number too. Banners draw from the same
    // counter.
    const int serial = next_serial_++;
    const std::string name = fmt + " #" + std::to_string(serial);
    const auto answer_error = [this, name, done](const LoadAdError& error) {
        log().warning("ads: " + name + " failed to load: " + error.to_string());
        done(nullptr, error);
    };

    UnitCheck check = format == AdFormat::banner
                          ? UnitCheck{false, load_error(kLoadInvalidRequest,
                                                        "Invalid request: banners load through a banner view.", 0)}
                          : check_unit(format, unit_id);
    if (check.error) {
        check.error->response_info.response_id = "sandbox-" + std::to_string(serial);
        // Even a request refused on the spot is answered through the queue, so done is not called
        // from inside load.
        raise(name + " load", [answer_error, error = *check.error] { answer_error(error); });
        return;
    }
    // Latency and fill are both drawn at the call. The random sequence thus follows the order of
    // the requests, not the order in which they are delivered.
    const double latency = draw_latency();
    const bool filled = random_.unit() < device_.profile().ads.fill;
    raise(
        name + " load",
        [this, serial, format, unit_id, test = check.test, filled, name, done, answer_error] {
            // Being offline is judged on delivery and goes before the fill result, so a connection
            // lost during the latency fails a load that would have been filled.
            if (!device_.online()) {
                answer_error(load_error(kLoadNetworkError, "Network error: the device has no network.", serial));
            } else if (!filled) {
                answer_error(load_error(kLoadNoFill, "No fill.", serial));
            } else {
                const auto life = format == AdFormat::app_open ? kAppOpenLife : kAdvertLife;
                auto ad =
                    std::make_shared<Advert>(link_, serial, format, unit_id, test, engine_.wall_clock().now() + life);
                log().info("ads: " + name + " loaded" + (test ? " (test ad)" : ""));
                // The network keeps no reference of its own. If the callback lets the handle go,
                // the advert is gone.
                done(std::move(ad), std::nullopt);
            }
        },
        latency);
}

void SandboxAdNetwork::show(Advert& advert, BasicCallback<Reward> on_reward) {
    const std::string name = advert.name();
    log().info("ads: show " + name + " unit=" + advert.unit_);
    if (advert.state_ == Advert::State::destroyed) {
        log().warning("ads: " + name + " was destroyed: nothing to show");
        return;
    }
    std::optional<AdError> error;
    const auto fail = [&](int code, std::string message) { error = AdError{code, std::string(kDomain), message}; };
    // The order decides which error is reported when several apply. The random draw comes last, so
    // a show refused for another reason leaves the stream untouched.
    if (advert.state_ != Advert::State::ready)
        fail(kShowReused, "The ad has already been shown.");
    else if (engine_.wall_clock().now() >= advert.expires_)
        fail(kShowExpired, "The ad has expired.");
    else if (engine_.in_background())
        fail(kShowInBackground, "The ad can not be shown while the app is in the background.");
    else if (on_screen_)
        fail(kShowBusy, "Another full-screen ad is already showing.");
    else if (random_.unit() < device_.profile().ads.open_fail) {
        fail(kShowFailed, "The ad failed to show.");
        // Only this failure uses up the advert. After a refusal for background or a busy screen it
        // stays ready and can be shown again until it expires.
        advert.state_ = Advert::State::spent;
    }

    // Queued events hold the advert weakly, so waiting ones do not keep it alive.
    const std::weak_ptr<Advert> weak = advert.weak_from_this();
    // An event of an advert that was destroyed, or whose every handle was dropped, goes nowhere.
    const auto event = [this, weak, name](std::string what, auto fire, double delay = 0) {
        raise(
            name + " " + what,
            [this, weak, name, what, fire]() mutable {
                // The lock holds the advert for the length of the handler, even if the handler
                // drops the game's last handle.
                const std::shared_ptr<Advert> ad = weak.lock();
                if (!ad || ad->state_ == Advert::State::destroyed) {
                    log().info("ads: " + name + " " + what + " dropped: the advert was destroyed");
                    return;
                }
                fire(*ad);
            },
            delay);
    };

    if (error) {
        event("failed to open", [this, name, error = *error](Advert& ad) {
            log().warning("ads: " + name + " failed to open: " + error.to_string());
            ad.events.failed_to_open(error);
        });
        return;
    }
    // Set before the opened event is delivered. A second show of this advert in the meantime fails
    // as reused, and a show of another fails as busy.
    advert.state_ = Advert::State::showing;
    advert.on_reward_ = std::move(on_reward);
    // A strong reference: the advert stays up although the game may have dropped its handle.
    on_screen_ = advert.shared_from_this();
    shown_at_ = engine_.unscaled_time();
    event("opened", [this, name](Advert& ad) {
        log().info("ads: " + name + " opened");
        ad.events.opened();
    });
    const AdValue value = draw_value(advert.format_);
    event("paid", [this, name, value](Advert& ad) {
        log().info("ads: " + name + " paid " + std::to_string(value.micros) + " micros " + value.currency_code + " (" +
                   std::string(precision_name(value.precision)) + ")");
        ad.events.paid(value);
    });
    if (pays_reward(advert.format_)) {
        event(
            "reward",
            [this, name](Advert& ad) {
                // Closed before its time: no reward.
                if (ad.state_ != Advert::State::showing || ad.rewarded_) return;
                // Marked before the callback runs, so a handler that asks full_screen_ad already
                // sees the reward as given.
                ad.rewarded_ = true;
                const Reward reward{"coins", 10};
                log().info("ads: " + name + " reward " + reward.type + " 10");
                ad.on_reward_(reward);
            },
            kRewardSeconds);
    }
}

void SandboxAdNetwork::destroy(Advert& advert) {
    log().info("ads: destroy " + advert.name());
    // Events still queued for the advert check this state and are dropped. A destroyed advert on
    // screen therefore leaves without a closed event.
    advert.state_ = Advert::State::destroyed;
    if (on_screen_.get() == &advert) {
        on_screen_.reset();
        log().info("ads: " + advert.name() + " taken off the screen");
    }
}

std::optional<FullScreenAdOnScreen> SandboxAdNetwork::full_screen_ad() const {
    if (!on_screen_) return std::nullopt;
    const Advert& ad = *on_screen_;
    FullScreenAdOnScreen view;
    view.serial = ad.serial_;
    view.format = ad.format_;
    view.unit_id = ad.unit_;
    view.test = ad.test_;
    view.seconds_on_screen = engine_.unscaled_time() - shown_at_;
    view.rewarded = ad.rewarded_;
    view.reward_pending = pays_reward(ad.format_) && !ad.rewarded_;
    // Pending follows the flag, not the clock. If the time is up but the reward event has not
    // arrived yet, the remainder is held at 0 instead of going negative.
    if (view.reward_pending) view.seconds_to_reward = std::max(0.0, kRewardSeconds - view.seconds_on_screen);
    return view;
}

bool SandboxAdNetwork::close_full_screen_ad() {
    if (!on_screen_) return false;
    // Empties the slot at once, so the closed handler can already show another advert.
    const std::shared_ptr<Advert> ad = std::move(on_screen_);
    on_screen_.reset();
    // A reward event still waiting finds the advert no longer showing and pays nothing.
    ad->state_ = Advert::State::spent;
    const std::string name = ad->name();
    const bool early = pays_reward(ad->format_) && !ad->rewarded_;
    log().info("ads: the player closed " + name + " after " + seconds_text(engine_.unscaled_time() - shown_at_) +
               (early ? ", before its reward" : ""));
    // The screen holds the advert until its closed event is delivered, as a real SDK keeps a shown
    // advert alive: a game that replaced its handle while the advert was up still hears the close.
    raise(name + " closed", [this, a = ad, name] {
        if (a->state_ == Advert::State::destroyed) {
            log().info("ads: " + name + " closed dropped: the advert was destroyed");
            return;
        }
        log().info("ads: " + name + " closed");
        a->events.closed();
    });
    return true;
}

BannerViewPtr SandboxAdNetwork::create_banner(const std::string& unit_id, AdSize size, AdPosition position) {
    const int serial = next_serial_++;
    log().info("ads: create banner #" + std::to_string(serial) + " unit=" + unit_id +
               " size=" + std::to_string(size.width) + "x" + std::to_string(size.height) +
               (size.adaptive ? " adaptive" : "") + " position=" + std::string(ad_position_name(position)));
    auto banner = std::make_shared<Banner>(link_, serial, unit_id, size, position);
    // Clearing out dead entries here keeps the list from growing as the game replaces its banners.
    std::erase_if(banners_, [](const std::weak_ptr<Banner>& b) {
        const auto live = b.lock();
        return !live || live->destroyed_;
    });
    banners_.push_back(banner);
    return banner;
}

AdSize SandboxAdNetwork::anchored_adaptive_size(int width) const {
    // The full-width marker and anything wider than the screen become the screen width. A narrower
    // width passes unchanged.
    const int w = width == AdSize::full_width || width > kScreenWidth ? kScreenWidth : width;
    // The height is 15% of the screen height, held between 50 and 90, whatever the width. A screen
    // 400 high would give 60, and one 800 high would give 120, cut to 90.
    const int h = std::clamp(static_cast<int>(std::lround(kScreenHeight * 0.15)), 50, 90);
    log().info("ads: anchored adaptive size for width " + std::to_string(width) + " -> " + std::to_string(w) + "x" +
               std::to_string(h));
    return {w, h, true};
}

void SandboxAdNetwork::load_banner(Banner& banner, const AdRequest& request) {
    const std::string name = banner.name();
    log().info("ads: load " + name + " unit=" + banner.unit_ + " extras=" + describe_extras(request));
    if (banner.destroyed_) {
        log().warning("ads: " + name + " was destroyed: load ignored");
        return;
    }
    const int generation = ++banner.generation_;
    const UnitCheck check = check_unit(AdFormat::banner, banner.unit_);
    // A refused unit is answered without latency and skips both draws, so it does not disturb the
    // random stream.
    const double latency = check.error ? 0 : draw_latency();
    const bool filled = check.error ? false : random_.unit() < device_.profile().ads.fill;
    raise(
        name + " load",
        [this, weak = banner.weak_from_this(), generation, check, filled, name] {
            const std::shared_ptr<Banner> b = weak.lock();
            if (!b || b->destroyed_) {
                log().info("ads: " + name + " load dropped: the view was destroyed");
                return;
            }
            // Two quick loads are numbered 1 and 2. When the first result arrives the counter
            // stands at 2, so it ends here without an event, and only the second is reported.
            if (b->generation_ != generation) return;  // a later load replaced this one
            std::optional<LoadAdError> error = check.error;
            if (!error && !device_.online())
                error = load_error(kLoadNetworkError, "Network error: the device has no network.", b->serial_);
            else if (!error && !filled)
                error = load_error(kLoadNoFill, "No fill.", b->serial_);
            if (error) {
                // A failed reload also takes down the banner that an earlier load had put up.
                b->loaded_ = false;
                log().warning("ads: " + name + " failed to load: " + error->to_string());
                b->events.load_failed(*error);
                return;
            }
            b->loaded_ = true;
            // A successful load makes the view visible, overriding a hide made before it arrived.
            b->hidden_ = false;
            b->test_ = check.test;
            log().info("ads: " + name + " loaded" + (check.test ? " (test ad)" : ""));
            b->events.loaded();
            // Drawn on delivery, unlike the value of a full-screen advert, which is drawn in show.
            const AdValue value = draw_value(AdFormat::banner);
            // A separate event with its own weak handle, so a view destroyed in the loaded handler
            // gets no payment.
            raise(name + " paid", [this, weak = b->weak_from_this(), name, value] {
                const std::shared_ptr<Banner> paid = weak.lock();
                if (!paid || paid->destroyed_) {
                    log().info("ads: " + name + " paid dropped: the view was destroyed");
                    return;
                }
                log().info("ads: " + name + " paid " + std::to_string(value.micros) + " micros " + value.currency_code +
                           " (" + std::string(precision_name(value.precision)) + ")");
                paid->events.paid(value);
            });
        },
        latency);
}

std::vector<BannerOnScreen> SandboxAdNetwork::banners() const {
    std::vector<BannerOnScreen> out;
    for (const auto& weak : banners_) {
        const auto b = weak.lock();
        if (!b || b->destroyed_) continue;
        // A view counts as visible only when loaded and not hidden, but views that are not visible
        // are listed too.
        out.push_back({b->serial_, b->unit_, b->size_, b->position_, b->loaded_, b->loaded_ && !b->hidden_, b->test_});
    }
    return out;
}

void SandboxAdNetwork::on_background(bool background) {
    // The state is fixed at the call, so a quick switch away and back is delivered as two events.
    // show does not wait for them: it asks the engine directly.
    const AppState state = background ? AppState::background : AppState::foreground;
    raise("app state " + std::string(app_state_name(state)), [this, state] {
        log().info("ads: app state changed to " + std::string(app_state_name(state)));
        app_state_.emit(state);
    });
}

}  // namespace furrow::engine
