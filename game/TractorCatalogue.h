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
    std::string_view title;   // what the shop and the map legend print
    int price;                // coins; below 1 the tractor is free
    std::string_view colour;  // body paint, a terminal palette colour
    int horsepower;           // the specification panel's figure
};

inline constexpr std::array kTractors{
    TractorModel{"RedTractor", "Red Farmhand", 0, "red", 55},
    TractorModel{"BlueTractor", "Blue Workhorse", 3000, "blue", 75},
    TractorModel{"GreenTractor", "Green Ranger", 6000, "green", 90},
    TractorModel{"GoldTractor", "Gold Titan", 10000, "yellow", 120},
};

inline constexpr std::size_t kTractorCount = kTractors.size();

}  // namespace furrow
