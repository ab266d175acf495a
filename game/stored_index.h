#pragma once
// Stored indices pick entries of scene lists ("ActiveTractor", "SelectedCareerLevel",
// "ModeSelected"); a value from an edited file or from progress past the last level can lie
// outside the list. Readers use the nearest entry instead of reading past either end.

#include <cstddef>

namespace furrow {

// The entry `value` names in a list of `size` entries (size > 0), or the nearest end.
inline std::size_t nearest_index(int value, std::size_t size) {
    if (value < 0) return 0;
    const auto index = static_cast<std::size_t>(value);
    return index < size ? index : size - 1;
}

// Whether `value` names an entry of a list of `size` entries.
inline bool in_list(int value, std::size_t size) { return value >= 0 && static_cast<std::size_t>(value) < size; }

}  // namespace furrow
