/*
 * Gives the ad types their text forms for logs and scripts, and maps each format to its test unit.
 * The switches list every enumerator and the return after them covers values outside the enum.
 */
#include "platform/ads/ad_network.h"

namespace furrow::engine {

std::string_view ad_format_name(AdFormat format) {
    switch (format) {
        case AdFormat::banner: return "banner";
        case AdFormat::interstitial: return "interstitial";
        case AdFormat::rewarded: return "rewarded";
        case AdFormat::rewarded_interstitial: return "rewarded-interstitial";
        case AdFormat::app_open: return "app-open";
    }
    // Reached only by a value that is no enumerator, such as one cast from an integer.
    return "interstitial";
}

// Compares against ad_format_name, so both directions share one spelling. The match is exact:
// "banner" parses, "Banner" gives nullopt. A new format must be added to this list as well as to
// the switch.
std::optional<AdFormat> parse_ad_format(std::string_view name) {
    for (const AdFormat f : {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded,
                             AdFormat::rewarded_interstitial, AdFormat::app_open})
        if (ad_format_name(f) == name) return f;
    return std::nullopt;
}

bool pays_reward(AdFormat format) { return format == AdFormat::rewarded || format == AdFormat::rewarded_interstitial; }

std::string_view published_test_ad_unit(AdFormat format) {
    switch (format) {
        case AdFormat::banner: return "ca-app-pub-3940256099942544/6300978111";
        case AdFormat::interstitial: return "ca-app-pub-3940256099942544/1033173712";
        case AdFormat::rewarded: return "ca-app-pub-3940256099942544/5224354917";
        case AdFormat::rewarded_interstitial: return "ca-app-pub-3940256099942544/5354046379";
        case AdFormat::app_open: return "ca-app-pub-3940256099942544/9257395921";
    }
    return {};
}

std::string describe_extras(const AdRequest& request) {
    std::string out = "{";
    for (const auto& [key, value] : request.extras) {
        // The text starts as "{", so a size above 1 means an entry is already there and a
        // separator is due. The map iterates in key order: npa=1 goes in bare, then rdp=1 after ",
        // ", giving {npa=1, rdp=1}.
        if (out.size() > 1) out += ", ";
        out += key + "=" + value;
    }
    return out + "}";
}

std::string_view precision_name(AdValuePrecision precision) {
    switch (precision) {
        case AdValuePrecision::unknown: return "unknown";
        case AdValuePrecision::estimated: return "estimated";
        case AdValuePrecision::publisher_provided: return "publisher provided";
        case AdValuePrecision::precise: return "precise";
    }
    return "unknown";
}

std::string ResponseInfo::to_string() const { return "{ResponseId: " + response_id + ", Adapter: " + adapter + "}"; }

std::string AdError::to_string() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

// Same text as AdError, with the response info appended.
std::string LoadAdError::to_string() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message +
           ", ResponseInfo: " + response_info.to_string();
}

std::string_view ad_position_name(AdPosition position) {
    switch (position) {
        case AdPosition::top: return "top";
        case AdPosition::bottom: return "bottom";
        case AdPosition::top_left: return "top-left";
        case AdPosition::top_right: return "top-right";
        case AdPosition::bottom_left: return "bottom-left";
        case AdPosition::bottom_right: return "bottom-right";
        case AdPosition::center: return "center";
    }
    return "bottom";
}

// Any value other than background reads as Foreground.
std::string_view app_state_name(AppState state) { return state == AppState::background ? "Background" : "Foreground"; }

}  // namespace furrow::engine
