#pragma once
// How the front end names the scenes it loads: the splash by name, the menu and the gameplay
// scene by build index. The build list (scenes/) puts them there.

#include <string_view>

namespace furrow::scene_chain {

inline constexpr std::string_view kSplashName = "Splash";
inline constexpr int kMenu = 1;
inline constexpr int kGameplay = 2;

}  // namespace furrow::scene_chain
