#pragma once
// The pages outside the game that the menu opens, all in one place.

#include <string_view>

namespace furrow::external_pages {

inline constexpr std::string_view kPrivacyPolicy = "https://furrow-game.github.io/privacy-policy";
inline constexpr std::string_view kDeveloperApps = "https://play.google.com/store/apps/dev?id=furrow.games";
inline constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?id=games.furrow.farm";

}  // namespace furrow::external_pages
