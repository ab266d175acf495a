/*
 * Turns a map of saved values into checksummed text and back. Parsing walks the text line by line:
 * the header first, then entries, each checked and added to the result, then the end line, which
 * is compared with the entries gathered and the bytes already passed. The first fault stops the
 * parse and empties the values, so a caller gets either the whole set or none. The formatter
 * builds the same layout and takes its checksum just before adding the end line, matching the
 * range the parser checks.
 */
#include "platform/prefs/prefs_format.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "platform/engine/escape.h"

namespace furrow::engine {

namespace {

constexpr std::string_view header_line = "furrow-prefs 1";
// A prefix of the full header, used to tell another version from text that is no store at all:
// "furrow-prefs 2" is reported as unsupported version "2".
constexpr std::string_view header_word = "furrow-prefs ";
constexpr std::string_view checksum_word = " crc32 ";
constexpr std::size_t checksum_digits = 8;

constexpr char hex_digits[] = "0123456789abcdef";

std::string hex_byte(unsigned char c) { return {hex_digits[c >> 4], hex_digits[c & 0xf]}; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Fills from the right, four bits at a time, over a string of zeros, so short sums keep their
// leading zeros: 0xabc becomes "00000abc".
std::string checksum_text(std::uint32_t sum) {
    std::string out(checksum_digits, '0');
    for (std::size_t i = checksum_digits; i-- > 0; sum >>= 4)
        out[i] = hex_digits[sum & 0xf];
    return out;
}

// Lower-case only: an upper-case digit is one flipped bit away from its lower-case twin.
std::optional<std::uint32_t> parse_checksum(std::string_view text) {
    // Exactly eight digits of four bits fill the 32-bit sum, so the shifts below cannot lose a
    // digit.
    if (text.size() != checksum_digits) return std::nullopt;
    std::uint32_t sum = 0;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
        sum = sum << 4 | static_cast<std::uint32_t>(hex_digit(c));
    }
    return sum;
}

// Built at compile time. Entry n is what n becomes after eight single-bit steps, which lets crc32
// take a whole byte per lookup. For n = 128, seven shifts give 1 and the eighth step gives
// 0xedb88320.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// Reads a quoted string starting at POS; on success POS is just past the closing quote.
std::optional<std::string> read_quoted(std::string_view line, std::size_t& pos, std::string& error) {
    if (pos >= line.size() || line[pos] != '"') {
        error = "expected a quoted string";
        return std::nullopt;
    }
    ++pos;
    std::string out;
    while (pos < line.size()) {
        const char c = line[pos++];
        // Plain char may be signed; without the cast, bytes from 0x80 up could compare as below
        // 0x20 and be refused. As it is, UTF-8 text passes unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') return out;
        if (byte < 0x20 || byte == 0x7f) {
            error = "raw control byte 0x" + hex_byte(byte) + " in a quoted string";
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so it falls out to the
        // unterminated error.
        if (pos >= line.size()) break;
        const char e = line[pos++];
        switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'x': {
                // Each digit has its own bounds check, so a line ending in \x4 gives low = -1
                // instead of reading past the end. For \x1f the digits 1 and 15 make 31.
                const int high = pos < line.size() ? hex_digit(line[pos]) : -1;
                const int low = pos + 1 < line.size() ? hex_digit(line[pos + 1]) : -1;
                if (high < 0 || low < 0) {
                    error = "\\x must be followed by two hex digits";
                    return std::nullopt;
                }
                out += static_cast<char>(high * 16 + low);
                pos += 2;
                break;
            }
            default: error = "unknown escape \\" + prefs_quote(std::string_view(&e, 1)); return std::nullopt;
        }
    }
    error = "unterminated quoted string";
    return std::nullopt;
}

// Checks one entry line and adds it; returns what is wrong, or an empty string.
std::string parse_entry(std::string_view line, std::size_t line_number, PrefsValues& values,
                        std::map<std::string, std::size_t, std::less<>>& first_lines) {
    // With no space, the type is the whole line, so a bare "int" passes the type check and is then
    // reported as missing its key.
    const std::string_view type = line.substr(0, line.find(' '));
    const bool is_int = type == "int";
    if (!is_int && type != "string") return "unknown entry type " + prefs_quote(type);
    std::size_t pos = type.size();
    if (pos >= line.size()) return "missing key after " + std::string(type);
    ++pos;

    std::string error;
    std::optional<std::string> key = read_quoted(line, pos, error);
    if (!key) return "key: " + error;
    if (pos >= line.size() || line[pos] != ' ') return "expected a space and a value after the key";
    ++pos;

    PrefsValue value;
    if (is_int) {
        const std::string_view text = line.substr(pos);
        // Parsed as 64 bits so that 2147483648 is read in full and reported as outside 32 bits.
        // Numbers too big even for 64 bits arrive as result_out_of_range and get the same message.
        std::int64_t number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        const bool out_of_range = ec == std::errc::result_out_of_range ||
                                  (ec == std::errc() && (number < std::numeric_limits<std::int32_t>::min() ||
                                                         number > std::numeric_limits<std::int32_t>::max()));
        // The whole text must be digits to count as out of range; 99999999999x falls through to
        // the bad value message.
        if (out_of_range && end == text.data() + text.size())
            return "int value " + std::string(text) + " is outside 32 bits";
        if (ec != std::errc() || end != text.data() + text.size() || text.empty())
            return "bad int value " + prefs_quote(text);
        value = static_cast<std::int32_t>(number);
    } else {
        std::optional<std::string> text = read_quoted(line, pos, error);
        if (!text) return "value: " + error;
        if (pos != line.size()) return "unexpected text after the value";
        value = std::move(*text);
    }

    // A repeated key is refused rather than letting one value win. The separate map exists only to
    // name the line where the key first appeared.
    if (const auto seen = first_lines.find(*key); seen != first_lines.end())
        return "duplicate key " + prefs_quote(*key) + " (first on line " + std::to_string(seen->second) + ")";
    // The key is copied here before the next line moves it away.
    first_lines.emplace(*key, line_number);
    values.emplace(std::move(*key), std::move(value));
    return {};
}

// Checks the end line against the entries and the bytes before it (BODY); what is wrong, or "".
std::string check_end_line(std::string_view line, std::size_t entries, std::string_view body) {
    // Skips "end ". A bare "end" has only three characters, so the skip is clamped and the empty
    // count is reported as bad.
    std::string_view rest = line.substr(std::min<std::size_t>(4, line.size()));
    const std::size_t space = rest.find(' ');
    const std::string_view count_text = rest.substr(0, space);
    std::size_t count = 0;
    const auto [end, ec] = std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    if (ec != std::errc() || end != count_text.data() + count_text.size() || count_text.empty())
        return "bad entry count " + prefs_quote(count_text);
    // Duplicates are refused earlier, so the map's size equals the number of entry lines.
    if (count != entries)
        return "end line counts " + std::to_string(count) + " entries but the file has " + std::to_string(entries);
    if (space == std::string_view::npos) return {};  // an earlier version's file: no checksum to check

    // The space stays on the front because checksum_word starts with one.
    rest.remove_prefix(space);
    if (!rest.starts_with(checksum_word)) return "expected \"crc32\" and a checksum after the count";
    const std::string_view sum_text = rest.substr(checksum_word.size());
    const std::optional<std::uint32_t> sum = parse_checksum(sum_text);
    if (!sum) return "bad checksum " + prefs_quote(sum_text) + " (eight lower-case hex digits)";
    if (*sum != crc32(body))
        return "checksum crc32 " + std::string(sum_text) + " does not match the content (crc32 " +
               checksum_text(crc32(body)) + "): damaged, or edited by hand without removing the checksum";
    return {};
}

}  // namespace

std::string_view prefs_type_name(const PrefsValue& value) {
    return std::holds_alternative<std::int32_t>(value) ? "int" : "string";
}

std::string prefs_quote(std::string_view text) { return '"' + escape_text(text, '"') + '"'; }

std::uint32_t crc32(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes affect the sum; the final inversion makes
    // empty input give 0.
    std::uint32_t c = 0xffffffffu;
    for (const char b : bytes)
        c = crc_table[(c ^ static_cast<unsigned char>(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

PrefsParse parse_prefs(std::string_view text) {
    PrefsParse result;
    // Also drops the entries already accepted, so no partial set leaves with an error.
    auto fail = [&](std::size_t line_number, std::string what) {
        result.values.clear();
        result.line = line_number;
        result.error = std::move(what);
        return result;
    };

    std::map<std::string, std::size_t, std::less<>> first_lines;
    std::size_t line_number = 0;
    bool ended = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t stop = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = text.substr(start, stop - start);
        const std::size_t line_start = start;
        // Without a final newline this lands one past the end and stops the loop. With one it
        // lands on the end, so no extra empty line is seen.
        start = stop + 1;
        ++line_number;

        // Even a blank line after the end line is refused.
        if (ended) return fail(line_number, "unexpected text after the end line");
        if (line_number == 1) {
            if (line == header_line) continue;
            if (line.starts_with(header_word))
                return fail(1, "unsupported version " + prefs_quote(line.substr(header_word.size())) +
                                   " (this build reads " + std::string(header_line) + ")");
            return fail(1, "missing header \"" + std::string(header_line) + "\"");
        }
        if (line.empty()) return fail(line_number, "empty line");
        // Must come before parse_entry, which would call "end" an unknown type. A word such as
        // "ending" does go there and is refused.
        if (line == "end" || line.starts_with("end ")) {
            if (std::string what = check_end_line(line, result.values.size(), text.substr(0, line_start));
                !what.empty())
                return fail(line_number, std::move(what));
            // Every writer ended the file with a newline; without it the last bytes may be missing.
            if (newline == std::string_view::npos) return fail(line_number, "the end line is cut short (no newline)");
            ended = true;
            continue;
        }
        if (std::string what = parse_entry(line, line_number, result.values, first_lines); !what.empty())
            return fail(line_number, std::move(what));
    }
    if (line_number == 0) return fail(1, "missing header \"" + std::string(header_line) + "\"");
    if (!ended) return fail(line_number + 1, "missing end line: the file is cut short");
    return result;
}

// The map iterates in key order, so equal values give identical bytes whatever order they were set
// in.
std::string format_prefs(const PrefsValues& values) {
    std::string out;
    out += header_line;
    out += '\n';
    for (const auto& [key, value] : values) {
        out += prefs_type_name(value);
        out += ' ';
        out += prefs_quote(key);
        out += ' ';
        if (const auto* number = std::get_if<std::int32_t>(&value))
            out += std::to_string(*number);
        else
            out += prefs_quote(std::get<std::string>(value));
        out += '\n';
    }
    // Taken while out holds just the header and entries, including the last newline; the parser
    // sums the same bytes, up to the start of the end line.
    const std::uint32_t sum = crc32(out);
    out += "end " + std::to_string(values.size());
    out += checksum_word;
    out += checksum_text(sum);
    out += '\n';
    return out;
}

}  // namespace furrow::engine
