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

void Device::open_url(std::string_view url) {
    opened_.emplace_back(url);
    if (opener) opener(opened_.back());
}

}  // namespace furrow::engine
