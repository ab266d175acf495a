// The splash scene. Objects, by name:
//   splash              the background loader of the menu (`splash`, sceneName "Menu")
//   SplashCanvas        the screen: Title, Tagline, percentText
//   CircularLoading     the loading percentage, written into percentText
//   Services            kept alive from here on (KeepAlive) for every later scene: the alert
//                       panel (AlertMessage), the analytics start-up (FirebaseInitializer,
//                       FirebaseAnalyticsHandler) and, on the ios profile, the end of the
//                       tracking-permission step (AttPermissionRequest); the ad controller later.
//                       A splash loaded again builds a copy, which removes itself
//     canvasRect        the alert's canvas
//       alertPanel      the alert (a panel), hidden; a tap on it closes a self-hiding alert
//         dialogueBoxRect   the message box, sized for each alert
//           TitleBox        holds titleText
//           messageText
//           AlertYes, AlertNo, AlertOk

#include "scenes/splash/splash_scene.h"

#include "frontend/AlertMessage.h"
#include "frontend/CircularLoading.h"
#include "frontend/KeepAlive.h"
#include "frontend/splash.h"
#include "platform/ui/layout.h"
#include "platform/ui/rich_text.h"
#include "scenes/kit.h"
#include "scenes/menu/menu_scene.h"
#include "services/AttPermissionRequest.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseInitializer.h"

namespace furrow::scenes {

namespace {

// The stand-in loads the menu in 2.75 s of frames; with the loader's 0.3 s hold the menu comes in
// just after the percentage has read 100%, and a start-up advert has time to find the splash.
constexpr int kMenuLoadFrames = 165;

constexpr Vec2 kCanvas{1280, 720};

engine::RichText& rich_label(Engine& engine, std::string name, Object* parent) {
    Object& o = engine.create_object(std::move(name), parent);
    o.add_component<engine::RectTransform>();
    // The text follows the width of the box it sits in.
    o.add_component<engine::StretchToParent>();
    return o.add_component<engine::RichText>();
}

void build_alert(Engine& engine, Object& services) {
    Object& canvas = point(engine, "canvasRect", &services, {});
    auto& canvas_rect = canvas.add_component<engine::RectTransform>();
    canvas_rect.size = kCanvas;

    Object& panel = point(engine, "alertPanel", &canvas, {}, 0, false);
    panel.add_component<engine::RectTransform>().size = kCanvas;
    // Above every panel the scenes after the splash create.
    panel.add_component<engine::Panel>("Furrow", engine::Panel::kOverlayOrder);

    Object& box = point(engine, "dialogueBoxRect", &panel, {});
    auto& box_rect = box.add_component<engine::RectTransform>();
    box_rect.anchored_position = {128, 260};
    Object& title_box = point(engine, "TitleBox", &box, {});
    title_box.add_component<engine::RectTransform>();
    title_box.add_component<engine::StretchToParent>();

    auto& alert = services.add_component<AlertMessage>();
    alert.alertPanel = panel;
    alert.titleText = rich_label(engine, "titleText", &title_box);
    alert.dialogueBoxRect = box_rect;
    alert.messageText = rich_label(engine, "messageText", &box);
    alert.yesButton = button(engine, "AlertYes", &box, "Yes", 'y', {440, 560});
    alert.noButton = button(engine, "AlertNo", &box, "No", 'n', {740, 560});
    alert.okayButton = button(engine, "AlertOk", &box, "OK", 'o', {600, 560});
    alert.canvasRect = canvas_rect;
    for (const engine::Ref<engine::Button>& b : {alert.yesButton, alert.noButton, alert.okayButton})
        b->object().set_active(false);
}

}  // namespace

void build_splash_scene(Engine& engine, engine::Platform platform) {
    engine.set_async_load_frames(kMenuLoadFrames);

    point(engine, "splash", nullptr, {}).add_component<splash>().sceneName = kMenuSceneName;

    Object& screen = point(engine, "SplashCanvas", nullptr, {});
    label(engine, "Title", &screen, "FURROW", {560, 240});
    label(engine, "Tagline", &screen, "A season on the farm", {510, 300});
    engine::Text& percent = label(engine, "percentText", &screen, "0%", {620, 420});
    point(engine, "CircularLoading", nullptr, {}).add_component<CircularLoading>().percentText = percent;

    Object& services = point(engine, "Services", nullptr, {});
    services.add_component<KeepAlive>();
    build_alert(engine, services);
    services.add_component<FirebaseInitializer>();
    services.add_component<FirebaseAnalyticsHandler>();
    if (platform == engine::Platform::ios) services.add_component<AttPermissionRequest>();
}

}  // namespace furrow::scenes
