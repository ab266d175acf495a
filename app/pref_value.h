#pragma once
// Values for the saved progress store as people type them: on the command line, in scripts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_store.h"

namespace furrow::app {

// A whole decimal integer within 32 bits ("-12", "007"); nullopt for anything else.
std::optional<std::int32_t> parse_int32(std::string_view text);

struct ParsedPrefValue {
    std::optional<engine::PrefsValue> value;
    std::string error;  // set when value is empty
};

// Text that reads as a decimal integer is stored as one, unless `as_string`; anything else is a
// string. Digits beyond 32 bits are refused rather than quietly stored as text; the caller adds
// how its own input asks for text.
ParsedPrefValue parse_pref_value(std::string_view text, bool as_string);

// An integer as digits, a string in double quotes with the store's escapes.
std::string format_pref_value(const engine::PrefsValue& value);

// A key bare when it is plain printable text, else quoted, so odd bytes cannot garble a terminal.
std::string format_pref_key(std::string_view key);

// The value under `key` with its type, or nullopt when absent.
std::optional<engine::PrefsValue> find_pref(const engine::PrefsStore& store, std::string_view key);

}  // namespace furrow::app
