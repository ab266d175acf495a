/*
 * Turns typed text into the store's two kinds of value, 32-bit integers and strings, and turns
 * keys and values back into text for display. One digit test decides which kind a text is, so
 * parsing has three results: an integer, a string, or an error for digits out of range. The lookup
 * works out a stored value's type through the store's typed getters.
 */
#include "app/pref_value.h"

#include <charconv>

namespace furrow::app {

namespace {

// One leading minus is allowed, then digits alone: "-12" and "007" pass, while "", "-", "+5" and
// "1.5" do not. Range is left to parse_int32.
bool looks_integral(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<std::int32_t> parse_int32(std::string_view text) {
    if (!looks_integral(text)) return std::nullopt;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // 2147483648 passes the digit test but sets ec here, which parse_pref_value reports as an
    // error.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

ParsedPrefValue parse_pref_value(std::string_view text, bool as_string) {
    ParsedPrefValue result;
    if (as_string || !looks_integral(text)) {
        result.value = std::string(text);
    } else if (const auto number = parse_int32(text)) {
        result.value = *number;
    } else {
        result.error = "the integer " + std::string(text) + " does not fit in 32 bits";
    }
    return result;
}

std::string format_pref_value(const engine::PrefsValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    return engine::prefs_quote(std::get<std::string>(value));
}

std::string format_pref_key(std::string_view key) {
    bool plain = !key.empty();
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        // Space and '=' force quotes because a listing separates key and value with " = ".
        if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '\\' || c == '=') plain = false;
    }
    return plain ? std::string(key) : engine::prefs_quote(key);
}

std::optional<engine::PrefsValue> find_pref(const engine::PrefsStore& store, std::string_view key) {
    if (!store.has_key(key)) return std::nullopt;
    // A key holding a string reads as the fallback, so two different fallbacks tell the types apart.
    const std::int32_t a = store.get_int(key, 0);
    if (a == store.get_int(key, 1)) return a;
    return store.get_string(key);
}

}  // namespace furrow::app
