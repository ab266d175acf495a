/*
 * Converts platforms to and from their text names, and passes a page address through three gates,
 * the web-address check, the presence of an opener and the opener's own answer, noting in the
 * record where it stopped.
 */
#include "platform/device/device.h"

#include "platform/device/url_opener.h"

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
    // Two names give one platform, so "phone" comes back from platform_name as "android".
    if (name == "phone" || name == "android") return Platform::android;
    if (name == "ios") return Platform::ios;
    if (name == "desktop") return Platform::desktop;
    return std::nullopt;
}

bool Device::open_url(std::string_view url, Log& log) {
    // Recorded before the checks, so refused addresses are listed too; each failing path fills in
    // the error before it returns.
    Opening& opening = openings_.emplace_back(Opening{std::string(url), {}});
    const std::string& address = opening.url;
    if (!is_web_address(address)) {
        log.error("Not opening " + address + ": only web addresses are opened");
        opening.error = "not a web address";
        return false;
    }
    log.info("Opening " + address);
    if (!opener) {
        opening.error = "nothing here opens pages";
        return false;
    }
    if (std::string error = opener(address); !error.empty()) {
        log.warning("Could not open " + address + ": " + error);
        opening.error = std::move(error);
        return false;
    }
    return true;
}

}  // namespace furrow::engine
