#include "platform/device/device.h"

namespace furrow::engine {

std::string_view platform_name(Platform p) {
    switch (p) {
        case Platform::android: return "android";
        case Platform::ios: return "ios";
        case Platform::desktop: return "desktop";
    }
    return "android";
}

std::optional<Platform> parse_platform(std::string_view name) {
    if (name == "phone" || name == "android") return Platform::android;
    if (name == "ios") return Platform::ios;
    if (name == "desktop") return Platform::desktop;
    return std::nullopt;
}

void Device::open_url(std::string_view url) {
    opened_.emplace_back(url);
    if (opener) opener(opened_.back());
}

}  // namespace furrow::engine
