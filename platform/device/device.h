#pragma once
// The device the game runs on: what a phone would report (platform, network, memory) and how the
// local stand-ins for outside services behave. Every executable and test builds one profile;
// command-line options set it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

// `android` is the phone profile, the one the game ships for; `ios` is the profile that asks the
// player for tracking permission.
enum class Platform { android, ios, desktop };

std::string_view platform_name(Platform p);
// "phone" (or "android"), "ios", "desktop"; empty for anything else.
std::optional<Platform> parse_platform(std::string_view name);

enum class NetworkReachability { not_reachable, carrier_data, local_area_network };

// How the sandbox ad network serves. Every draw follows the profile's seed.
struct AdSandboxProfile {
    double fill = 1;       // chance that a load is filled, 0 to 1
    double latency = 1;    // mean seconds of real time from a load to its answer
    double open_fail = 0;  // chance that showing a loaded advert fails to open, 0 to 1
    bool live = false;     // serve ad-unit ids the sandbox does not know, as a live account would
};

struct DeviceProfile {
    Platform platform = Platform::android;
    bool network = true;
    int system_memory_mb = 4096;
    int graphics_memory_mb = 1024;
    std::uint64_t seed = 0;
    std::filesystem::path data_dir;

    AdSandboxProfile ads;
    // The ad controller's debug switch (its framed debug lines).
    bool ads_debug = false;
    // The analytics dependency check answers a failure status.
    bool analytics_unavailable = false;
    // The country-lookup service. Empty: no service is configured, and a lookup fails at once.
    std::string country_url;
};

// The public service `furrow play` asks for the player's country: it answers a GET with the
// caller's two-letter code as plain text.
inline constexpr std::string_view kPublicCountryUrl = "https://ipinfo.io/country";

class Device : public EngineSystem {
public:
    explicit Device(DeviceProfile profile) : profile_(std::move(profile)) {}

    const DeviceProfile& profile() const { return profile_; }
    Platform platform() const { return profile_.platform; }
    NetworkReachability network_reachability() const {
        return profile_.network ? NetworkReachability::local_area_network : NetworkReachability::not_reachable;
    }
    bool online() const { return profile_.network; }
    void set_network(bool on) { profile_.network = on; }
    int system_memory_mb() const { return profile_.system_memory_mb; }
    int graphics_memory_mb() const { return profile_.graphics_memory_mb; }
    const std::filesystem::path& data_dir() const { return profile_.data_dir; }
    const std::string& country_lookup_url() const { return profile_.country_url; }
    bool ads_debug() const { return profile_.ads_debug; }

    // Opening an external page: the address is logged and recorded with how it went, and, when it
    // is a web address (url_opener.h) and an opener is set (the terminal game sets the desktop's),
    // handed to it. The opener returns why it failed, or an empty string. Headless runs and tests
    // set none.
    std::function<std::string(const std::string& url)> opener;
    // Returns whether the address was handed to an opener.
    bool open_url(std::string_view url, Log& log);
    struct Opening {
        std::string url;
        // Empty when the opener took the address; else why the page was not opened.
        std::string error;
    };
    // Every address asked for, oldest first: a front end tells the player how each went.
    const std::vector<Opening>& openings() const { return openings_; }

private:
    DeviceProfile profile_;
    std::vector<Opening> openings_;
};

}  // namespace furrow::engine
