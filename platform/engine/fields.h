#pragma once
// Published fields: the state a component class lets scripts and tests read by name, as its
// handler table lets them call it. A class lists them next to its handler table:
//
//   FURROW_HANDLER_TABLE(AdmobManager, FURROW_HANDLER(OpenPrivacyOptions))
//   FURROW_FIELD_TABLE(AdmobManager, FURROW_FIELD(userCountryCode), FURROW_FIELD(_bannerShowing),
//                      FURROW_FIELD(Advanced))
//
// and a record type that such a field holds lists its own, at namespace scope beside it:
//
//   FURROW_RECORD_FIELDS(advanced, FURROW_FIELD(HideAllBannersWhenFullScreenAdShown))
//
// A field is a data member, or a const member function without arguments: a property that only
// its class sets (`bool FirebaseInitialized() const`), read under its own name.
//
// A path names what to read: "FIELD", "FIELD[INDEX]" for an element of a list (a vector or an
// array), "RECORD.FIELD" for a record's field, and these nested ("slots[1].loaded"). What can be
// read: integers and enumerations (as whole numbers), bools, floating point, strings, and
// anything pointer-like (a handle, a reference, a shared pointer), which reads as whether it
// holds something. Every entry is checked when it is compiled: a field of any other type does
// not build.
//
// Only what a class publishes is readable; its other fields stay its own.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace furrow::engine {

class Component;

// A read field: a whole number, a bool, a floating-point number or a text.
using FieldValue = std::variant<std::int64_t, bool, double, std::string>;

struct FieldRead {
    std::optional<FieldValue> value;
    std::string error;  // when value is empty: what in the path could not be read
};

struct FieldEntry {
    std::string_view name;
    // `self` is the object the entry belongs to; `rest` the path after this field's name.
    FieldRead (*read)(const void* self, std::string_view rest) = nullptr;
};

// The value as a script writes it: 42, true, 0.0025, text as it is.
std::string field_text(const FieldValue& value);
// Whether `expected`, as a script writes it, is `value`: whole numbers in decimal, bools as
// true or false, floating point equal after rounding both to four decimals (at any size: an
// infinity equals only itself, "inf" or "-inf", and not-a-number only "nan"), text exactly.
bool field_equals(const FieldValue& value, std::string_view expected);

// Reads `path` of a component whose class publishes fields. Errors name what is missing:
// "AdmobManager publishes no field 'x'; it publishes userCountryCode, ...".
FieldRead read_field(const Component& component, std::string_view path);
// The names a component's class publishes; empty when it publishes none.
std::vector<std::string_view> published_field_names(const Component& component);

namespace detail {

struct FieldTableEntry {
    const void* (*self)(const Component&);
    std::span<const FieldEntry> entries;
};
// Class name -> its table.
std::map<std::string_view, FieldTableEntry, std::less<>>& field_tables();

struct FieldTableRegistration {
    FieldTableRegistration(std::string_view class_name, FieldTableEntry entry) { field_tables()[class_name] = entry; }
};

FieldRead read_in(std::span<const FieldEntry> entries, const void* self, std::string_view path, std::string_view owner);

template <class T>
struct IsList : std::false_type {};
template <class T, class A>
struct IsList<std::vector<T, A>> : std::true_type {};
template <class T, std::size_t N>
struct IsList<std::array<T, N>> : std::true_type {};

template <class T>
concept PointerLike = requires(const T& t) {
    static_cast<bool>(t);
}
&&(
    requires(const T& t) { t.get(); } || requires(const T& t) { *t; });

template <class T>
concept PublishedRecord = requires {
    furrow_published_fields(static_cast<const T*>(nullptr));
};

FieldRead no_further(std::string_view rest);
FieldRead bad_index(std::string_view rest, std::size_t size);

template <class T>
FieldRead read_value(const T& value, std::string_view rest) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!rest.empty()) return no_further(rest);
        return {FieldValue(value), {}};
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        if (!rest.empty()) return no_further(rest);
        return {FieldValue(static_cast<std::int64_t>(value)), {}};
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!rest.empty()) return no_further(rest);
        return {FieldValue(static_cast<double>(value)), {}};
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if (!rest.empty()) return no_further(rest);
        return {FieldValue(std::string(std::string_view(value))), {}};
    } else if constexpr (IsList<T>::value || std::is_array_v<T>) {
        const std::size_t size = std::size(value);
        if (rest.empty() || rest.front() != '[') return bad_index(rest, size);
        const std::size_t close = rest.find(']');
        std::size_t index = 0;
        bool digits = close != std::string_view::npos && close > 1;
        for (std::size_t i = 1; digits && i < close; ++i) {
            if (rest[i] < '0' || rest[i] > '9' || index > size)
                digits = false;
            else
                index = index * 10 + static_cast<std::size_t>(rest[i] - '0');
        }
        if (!digits || index >= size) return bad_index(rest, size);
        if constexpr (std::is_same_v<T, std::vector<bool>>) {
            return read_value(static_cast<bool>(value[index]), rest.substr(close + 1));
        } else {
            return read_value(value[index], rest.substr(close + 1));
        }
    } else if constexpr (PublishedRecord<T>) {
        if (rest.empty() || rest.front() != '.') return no_further(rest);
        return read_in(furrow_published_fields(static_cast<const T*>(nullptr)), &value, rest.substr(1), "the record");
    } else if constexpr (PointerLike<T>) {
        if (!rest.empty()) return no_further(rest);
        return {FieldValue(static_cast<bool>(value)), {}};
    } else {
        static_assert(sizeof(T) == 0, "a published field must be a number, bool, text, list, record or handle");
    }
}

template <auto Member, class Owner>
FieldRead read_member(const void* self, std::string_view rest) {
    const Owner& owner = *static_cast<const Owner*>(self);
    if constexpr (std::is_member_function_pointer_v<decltype(Member)>)
        return read_value((owner.*Member)(), rest);
    else
        return read_value(owner.*Member, rest);
}

template <std::size_t N>
constexpr bool field_names_unique(const FieldEntry (&entries)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (entries[i].name == entries[j].name) return false;
    return true;
}

}  // namespace detail

}  // namespace furrow::engine

// One published field, named after the member it reads; inside FURROW_FIELD_TABLE or
// FURROW_RECORD_FIELDS.
#define FURROW_FIELD(member) \
    ::furrow::engine::FieldEntry { #member, &::furrow::engine::detail::read_member < &Self::member, Self> }

// The fields a component class (declared with FURROW_COMPONENT) publishes. At namespace scope,
// in the class's source or, for a class defined in a header, in that header.
#define FURROW_FIELD_TABLE(Class, ...)                                                                         \
    inline const ::furrow::engine::detail::FieldTableRegistration furrow_published_fields_of_##Class{          \
        Class::class_name,                                                                                     \
        ::furrow::engine::detail::FieldTableEntry{                                                             \
            [](const ::furrow::engine::Component& c) -> const void* { return static_cast<const Class*>(&c); }, \
            [] {                                                                                               \
                using Self = Class;                                                                            \
                static constexpr ::furrow::engine::FieldEntry entries[] = {__VA_ARGS__};                       \
                static_assert(::furrow::engine::detail::field_names_unique(entries),                           \
                              "a field name appears twice in " #Class);                                        \
                return std::span<const ::furrow::engine::FieldEntry>(entries);                                 \
            }()}};

// The fields a record type publishes, for paths that go into it. At namespace scope, in the
// record's namespace.
#define FURROW_RECORD_FIELDS(Record, ...)                                                         \
    inline std::span<const ::furrow::engine::FieldEntry> furrow_published_fields(const Record*) { \
        using Self = Record;                                                                      \
        static constexpr ::furrow::engine::FieldEntry entries[] = {__VA_ARGS__};                  \
        static_assert(::furrow::engine::detail::field_names_unique(entries),                      \
                      "a field name appears twice in " #Record);                                  \
        return entries;                                                                           \
    }
