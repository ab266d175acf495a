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
    // The shop's data sheet.
    int power_hp;
    std::string_view engine;
    std::string_view gearbox;
    int lift_kg;
    std::string_view note;
};

inline constexpr std::array kTractors{
    TractorModel{"RedTractor", "Red Farmhand", 0, "red", 45, "3-cylinder diesel", "8 forward, 2 reverse", 1200,
                 "The old faithful: it has worked this farm for twenty years."},
    TractorModel{"BlueTractor", "Blue Workhorse", 3000, "blue", 60, "4-cylinder diesel", "12 forward, 3 reverse", 1800,
                 "A roomy cab and a seat that forgives the ruts."},
    TractorModel{"GreenTractor", "Green Ranger", 6000, "green", 75, "4-cylinder turbo diesel", "16 forward, 4 reverse",
                 2500, "Four-wheel drive for the wet end of the field."},
    TractorModel{"GoldTractor", "Gold Titan", 10000, "yellow", 95, "6-cylinder turbo diesel", "24 forward, 6 reverse",
                 3400, "The pride of the village fair, polished every Friday."},
};

inline constexpr std::size_t kTractorCount = kTractors.size();

}  // namespace furrow
