#pragma once
// The device the game runs on: what a phone would report (platform, network, memory) and how the
// local stand-ins for outside services behave. Every executable and test builds one profile;
// command-line options set it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

enum class Platform { android, ios, desktop };

std::string_view platform_name(Platform p);

enum class NetworkReachability { not_reachable, carrier_data, local_area_network };

struct DeviceProfile {
    Platform platform = Platform::android;
    bool network = true;
    int system_memory_mb = 4096;
    int graphics_memory_mb = 1024;
    std::uint64_t seed = 0;
    std::filesystem::path data_dir;
};

class Device : public EngineSystem {
public:
    explicit Device(DeviceProfile profile) : profile_(std::move(profile)) {}

    const DeviceProfile& profile() const { return profile_; }
    Platform platform() const { return profile_.platform; }
    NetworkReachability network_reachability() const {
        return profile_.network ? NetworkReachability::local_area_network : NetworkReachability::not_reachable;
    }
    void set_network(bool on) { profile_.network = on; }
    int system_memory_mb() const { return profile_.system_memory_mb; }
    int graphics_memory_mb() const { return profile_.graphics_memory_mb; }

    // Opening an external page: the address is logged and recorded, and, when it is a web address
    // (url_opener.h) and an opener is set (the terminal game sets the desktop's), handed to it. The
    // opener returns why it failed, or an empty string. Headless runs and tests set none.
    std::function<std::string(const std::string& url)> opener;
    // Returns whether the address was handed to an opener.
    bool open_url(std::string_view url, Log& log);
    const std::vector<std::string>& opened_urls() const { return opened_; }

private:
    DeviceProfile profile_;
    std::vector<std::string> opened_;
};

}  // namespace furrow::engine
