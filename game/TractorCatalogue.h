#pragma once
// The tractors of the game, in the one order the shop's catalogue and the gameplay scene's tractor
// list share ("ActiveTractor" indexes both). A tractor's `name` is the saved-progress key of its
// ownership flag: renaming one loses every player's purchase of it.

#include <array>
#include <cstddef>
#include <string_view>

namespace furrow {

struct TractorModel {
    std::string_view name;    // ownership key, the shop entry's `name`
    std::string_view title;   // what the shop prints
    int price;                // coins; below 1 the tractor is free
    std::string_view colour;  // body paint, a terminal palette colour
};

inline constexpr std::array kTractors{
    TractorModel{"RedTractor", "Red Farmhand", 0, "red"},
    TractorModel{"BlueTractor", "Blue Workhorse", 3000, "blue"},
    TractorModel{"GreenTractor", "Green Ranger", 6000, "green"},
    TractorModel{"GoldTractor", "Gold Titan", 10000, "yellow"},
};

inline constexpr std::size_t kTractorCount = kTractors.size();

}  // namespace furrow
