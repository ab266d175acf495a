/*
 * Reads a component's published values by a text path, turns them into text and compares them with
 * expected text. A lookup goes from the component's type name to its table, then along the path
 * one name at a time, each entry's reader getting what is left of it. A failed lookup comes back
 * as a result without a value, its error saying where the path broke and what could be asked for
 * instead. The tables are one shared map, which the code here only reads.
 */
#include "platform/engine/fields.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/component.h"

namespace furrow::engine {

namespace detail {

// Built on the first call, so code that runs during static initialisation can already use it. The
// keys are views: the text of a type name must outlive the map.
std::map<std::string_view, FieldTableEntry, std::less<>>& field_tables() {
    static std::map<std::string_view, FieldTableEntry, std::less<>> tables;
    return tables;
}

FieldRead no_further(std::string_view rest) { return {std::nullopt, "it has no part " + std::string(rest)}; }

FieldRead bad_index(std::string_view rest, std::size_t size) {
    // For an empty list the upper bound prints as 0, since size - 1 would wrap round to a huge
    // number.
    return {std::nullopt, "it is a list of " + std::to_string(size) + ", read as [0] to [" +
                              std::to_string(size ? size - 1 : 0) + "]" +
                              (rest.empty() ? std::string() : ", got " + std::string(rest))};
}

namespace {

std::string names_of(std::span<const FieldEntry> entries) {
    std::string out;
    for (const FieldEntry& e : entries)
        out += (out.empty() ? "" : ", ") + std::string(e.name);
    return out.empty() ? "none" : out;
}

}  // namespace

FieldRead read_in(std::span<const FieldEntry> entries, const void* self, std::string_view path,
                  std::string_view owner) {
    // The rest keeps its leading separator: "a.b[2]" splits into "a" and ".b[2]", while "a" alone
    // leaves an empty rest.
    const std::size_t end = path.find_first_of(".[");
    const std::string_view name = path.substr(0, end);
    const std::string_view rest = end == std::string_view::npos ? std::string_view() : path.substr(end);
    for (const FieldEntry& e : entries) {
        if (e.name != name) continue;
        FieldRead read = e.read(self, rest);
        // Puts the field's name before the reader's complaint, as in "a: it has no part .b".
        if (!read.value) read.error = std::string(name) + ": " + read.error;
        return read;
    }
    return {std::nullopt,
            std::string(owner) + " publishes no field '" + std::string(name) + "'; it publishes " + names_of(entries)};
}

}  // namespace detail

namespace {

// "0.0025", "-3.5000", "inf": what a real reads as at four decimals; no "-0.0000".
std::string four_decimals(double real) {
    // Room for the largest double: 309 digits, a sign, the point and four decimals.
    char text[512];
    std::snprintf(text, sizeof text, "%.4f", real);
    const std::string_view shown(text);
    return shown == "-0.0000" ? std::string("0.0000") : std::string(shown);
}

}  // namespace

std::string field_text(const FieldValue& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const auto* real = std::get_if<double>(&value)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4f", *real);
        return text;
    }
    return std::get<std::string>(value);
}

bool field_equals(const FieldValue& value, std::string_view expected) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text == expected;
    if (const auto* flag = std::get_if<bool>(&value)) return expected == (*flag ? "true" : "false");
    const std::string wanted(expected);
    char* end = nullptr;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        const long long parsed = std::strtoll(wanted.c_str(), &end, 10);
        // Empty text would parse as 0, and "12x" as 12, so both are turned down here.
        return !wanted.empty() && *end == '\0' && parsed == *whole;
    }
    const double parsed = std::strtod(wanted.c_str(), &end);
    if (wanted.empty() || *end != '\0') return false;
    const double real = std::get<double>(value);
    // Rounded as written, not through an integer, which would hold every large value, an infinity
    // and not-a-number at one limit and call them all equal.
    if (std::isnan(real) || std::isnan(parsed)) return std::isnan(real) && std::isnan(parsed);
    // 0.00251 equals "0.0025", as both sides print as 0.0025.
    return four_decimals(real) == four_decimals(parsed);
}

FieldRead read_field(const Component& component, std::string_view path) {
    const auto& tables = detail::field_tables();
    const auto table = tables.find(component.type_name());
    const std::string owner(component.type_name());
    if (table == tables.end()) return {std::nullopt, owner + " publishes no fields"};
    // The table's self turns the component into the pointer its entries' readers take.
    return detail::read_in(table->second.entries, table->second.self(component), path, owner);
}

std::vector<std::string_view> published_field_names(const Component& component) {
    std::vector<std::string_view> names;
    const auto& tables = detail::field_tables();
    if (const auto table = tables.find(component.type_name()); table != tables.end())
        for (const FieldEntry& e : table->second.entries)
            names.push_back(e.name);
    return names;
}

}  // namespace furrow::engine
