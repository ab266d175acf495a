#pragma once
// How the AdMob manager's log lines write their values: bools as "True" and "False", numbers
// in their shortest form ("30", "0.5"), as the lines' readers and scripts expect them.

#include <string>
#include <type_traits>

#include "platform/engine/number_text.h"

namespace furrow::admob_text {

inline std::string bool_text(bool value) { return value ? "True" : "False"; }

template <class T>
std::string number(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        return engine::shortest_text(value);
    } else {
        return std::to_string(value);
    }
}

}  // namespace furrow::admob_text
