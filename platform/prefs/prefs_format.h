#pragma once
// The text of the saved progress file: what the store writes and what it accepts, apart from any
// file. Line based, so a person can read it:
//
//     furrow-prefs 1
//     int "CoinStatus" 1200
//     string "UserCountry" "PK"
//     end 2 crc32 44172f53
//
// Quoted text uses \\ \" \n \t \r and \xHH for other control bytes. The end line counts the entries
// and carries the CRC-32 (the zlib one) of every byte before it, so a flipped bit or a cut anywhere is
// found rather than read as progress. Files written before the checksum existed end in "end N" and
// are still read. An edit by hand must drop the "crc32 ..." part, or the file reads as damaged.
//
// Every line ends with a newline, the end line included: a file that stops short of it is cut short.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace furrow::engine {

using PrefsValue = std::variant<std::int32_t, std::string>;

struct PrefsEntry {
    std::string key;
    PrefsValue value;

    friend bool operator==(const PrefsEntry&, const PrefsEntry&) = default;
};

using PrefsValues = std::map<std::string, PrefsValue, std::less<>>;

// Beyond this the file is not a store (a real one is a few kilobytes): it is refused when read and
// never written.
inline constexpr std::size_t kPrefsMaxBytes = 16u << 20;

// "int" or "string", as the file spells it.
std::string_view prefs_type_name(const PrefsValue& value);

// TEXT in double quotes with the file's escapes (engine::escape_text); also how listings show keys
// and values, so odd bytes cannot garble a terminal.
std::string prefs_quote(std::string_view text);

// CRC-32 as zlib, gzip and PNG compute it.
std::uint32_t crc32(std::string_view bytes);

struct PrefsParse {
    PrefsValues values;    // empty when the text is damaged
    std::size_t line = 0;  // the line at fault, from 1; 0 when the text is a whole, valid file
    std::string error;     // what is wrong there
};

PrefsParse parse_prefs(std::string_view text);
std::string format_prefs(const PrefsValues& values);

}  // namespace furrow::engine
