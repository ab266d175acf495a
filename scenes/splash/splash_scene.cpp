// The splash scene. Objects, by name:
//   splash              the background loader of the menu (`splash`, sceneName "Menu")
//   SplashCanvas        the screen: Title, Tagline, percentText
//   CircularLoading     the loading percentage, written into percentText
//   Services            kept alive from here on for every later scene (services.cpp)

#include "scenes/splash/splash_scene.h"

#include "frontend/CircularLoading.h"
#include "frontend/splash.h"
#include "scenes/kit.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/splash/services.h"

namespace furrow::scenes {

namespace {

// The stand-in loads the menu in 2.75 s of frames; with the loader's 0.3 s hold the menu comes in
// just after the percentage has read 100%, and a start-up advert has time to find the splash.
constexpr int kMenuLoadFrames = 165;

}  // namespace

void build_splash_scene(Engine& engine, engine::Platform platform) {
    engine.set_async_load_frames(kMenuLoadFrames);

    point(engine, "splash", nullptr, {}).add_component<splash>().sceneName = kMenuSceneName;

    Object& screen = point(engine, "SplashCanvas", nullptr, {});
    label(engine, "Title", &screen, "FURROW", {560, 240});
    label(engine, "Tagline", &screen, "A season on the farm", {510, 300});
    engine::Text& percent = label(engine, "percentText", &screen, "0%", {620, 420});
    point(engine, "CircularLoading", nullptr, {}).add_component<CircularLoading>().percentText = percent;

    const auto* device = engine.find_system<engine::Device>();
    build_services(engine, {.platform = platform, .ads_debug = device && device->ads_debug()});
}

}  // namespace furrow::scenes
