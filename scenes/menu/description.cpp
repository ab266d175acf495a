// What the menu scene tells the terminal front end and the career bot about itself.

#include "game/TractorCatalogue.h"
#include "scenes/description.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/menu/menu.h"

namespace furrow::scenes::menu {

namespace {

// Turns the builders' plain pointers into the reference type the description stores, keeping the
// order. An empty list gives an empty result.
std::vector<engine::ObjectRef> objects(const std::vector<Object*>& list) { return {list.begin(), list.end()}; }

// Relies on level_button placing the selection marker before the lock: child 0 is the marker.
// Swapping the two there would publish locks as markers.
std::vector<engine::ObjectRef> markers(const Track& track) {
    std::vector<engine::ObjectRef> out;
    for (engine::Button* b : track.levels)
        out.emplace_back(b->object().child(0));
    return out;
}

// T is taken from the first argument, so a braced list can be passed as the second. The two must
// be different vectors, because inserting may move the storage being read.
template <class T>
void append(std::vector<T>& to, const std::vector<T>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

// Runs at the end of build_menu_scene, once the builders have filled their structs; it copies from
// them and changes none of them.
void publish_description(Engine& engine, const MainMenu& main, const LevelLists& lists, const Shop& shop,
                         const Music& music, const Characters& characters, const AdTests& ad_tests) {
    auto& d = point(engine, "SceneDescription", nullptr, {}).add_component<SceneDescription>();
    d.coins_label = main.CoinTxt;
    d.coins_key = "CoinStatus";
    d.music_player = &music.player->object();
    d.back_buttons = {lists.career.back, lists.cargo.back,         shop.ShopBack,
                      music.MusicBack,   characters.CharacterBack, shop.notEnoughCoinOk};
    // Adds nothing on an ordinary run, where the list is empty.
    append(d.back_buttons, {ad_tests.back_buttons.begin(), ad_tests.back_buttons.end()});

    // Career entries come first, then cargo. With seven career levels, cargo level 0 is entry 7
    // here and in the markers below, so one index means the same level in both lists.
    d.level_locks = objects(lists.career.locks);
    append(d.level_locks, objects(lists.cargo.locks));
    d.level_markers = markers(lists.career);
    append(d.level_markers, markers(lists.cargo));
    for (engine::Button* b : characters.buttons)
        d.choice_marks.emplace_back(b->object().child(0));
    d.character_buttons = {characters.buttons.begin(), characters.buttons.end()};
    d.steering_buttons = {{main.ControlsSetting1, engine::ControlMode::steering_wheel},
                          {main.ControlsSetting2, engine::ControlMode::touch_buttons}};
    d.accept_button = main.PrivacyAccept;
    d.career_mode_button = main.ModeShines[0];
    d.open_levels_button = main.ModeNextButton;
    d.play_level_button = lists.career.next;
    d.career_level_buttons = {lists.career.levels.begin(), lists.career.levels.end()};
    d.story_levels = kStoryLevelCount;

    d.shop_button = main.ShopButton;
    d.shop_close_button = shop.ShopBack;
    d.shop_next_button = shop.RightButton;
    d.buy_button = shop.BuyButton;
    d.choose_button = shop.NextButton;
    d.price_label = shop.manager->PriceText;
    d.shop_coins_label = shop.manager->CoinTxt;
    d.shop_models = {shop.manager->Tractors.begin(), shop.manager->Tractors.end()};
    // The paints follow the catalogue's order, while the models above come from the shop manager's
    // list.
    for (const TractorModel& model : kTractors)
        d.shop_model_paints.emplace_back(model.colour);
}

}  // namespace furrow::scenes::menu
