#pragma once
// Every key the game keeps in the saved progress store. The strings are what players' progress is
// filed under: changing one loses it. The shop's per-tractor keys are its tractors' names, which are
// scene data.

#include <array>
#include <string_view>

namespace furrow::prefs_keys {

inline constexpr std::string_view CoinStatus = "CoinStatus";
inline constexpr std::string_view SelectedCareerLevel = "SelectedCareerLevel";
inline constexpr std::string_view UnlockedCareerLevel = "UnlockedCareerLevel";
inline constexpr std::string_view SelectedCargoLevel = "SelectedCargoLevel";
inline constexpr std::string_view UnlockedCargoLevel = "UnlockedCargoLevel";
inline constexpr std::string_view ModeSelected = "ModeSelected";
inline constexpr std::string_view ActiveTractor = "ActiveTractor";
inline constexpr std::string_view SelectedTractor = "SelectedTractor";
inline constexpr std::string_view LevelStatus = "LevelStatus";
inline constexpr std::string_view SkipTimeline = "SkipTimeline";
inline constexpr std::string_view AdsRemoved = "AdsRemoved";
inline constexpr std::string_view AdsRemovedAll = "AdsRemovedAll";
inline constexpr std::string_view UserCountry = "UserCountry";
// Also the ad network manager's ConsentKey.
inline constexpr std::string_view gad_has_consent_for_cookies = "gad_has_consent_for_cookies";

inline constexpr std::array IntKeys{
    CoinStatus,
    SelectedCareerLevel,
    UnlockedCareerLevel,
    SelectedCargoLevel,
    UnlockedCargoLevel,
    ModeSelected,
    ActiveTractor,
    SelectedTractor,
    LevelStatus,
    SkipTimeline,
    AdsRemoved,
    AdsRemovedAll,
    gad_has_consent_for_cookies,
};
inline constexpr std::array StringKeys{UserCountry};

}  // namespace furrow::prefs_keys
