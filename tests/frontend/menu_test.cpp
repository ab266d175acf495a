// The main menu in a small menu scene: start-up on a fresh install, after a level and with levels
// unlocked; modes and the scroll sweep; level choice on both tracks; leaving for a level; the
// controls and external pages; stored values outside the menu's lists; and the cargo list's play
// button behind a rewarded advert.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/Menu_Manager.h"
#include "frontend/rewarded_play.h"
#include "frontend_fixture.h"
#include "platform/ui/shine_effect.h"

namespace furrow::frontend_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Level counts of the two tracks. Valid level indices run from 0 to one less, so kCareer itself
// serves below as the first index past the list.
constexpr int kCareer = 7;
constexpr int kCargo = 5;

// One entry per level in each list, at the same index: the button, and the marker and lock that
// are its children.
struct Track {
    std::vector<Ref<Object>> buttons, markers, locks;
};

class Menu : public FrontendFixture {
protected:
    Menu() {
        // The menu is build index 1, which is why Open starts there, and the empty gameplay scene
        // is there to be loaded.
        Scenes({{"Splash", nullptr}, {"Menu", [this](engine::Engine& e) { Build(e); }}, {"Gameplay", nullptr}});
    }
    // A test sets its stored values, network state or time scale before this call, since the menu
    // reads them as it starts. Calling it again builds a new menu and points the references at it.
    void Open() { Start(1); }
    Menu_Manager& menu() { return *manager; }

    // Works on level and mode buttons, which Build makes through Shining; an object without the
    // effect would be a null dereference.
    static bool shining(const Ref<Object>& o) { return o->get_component<engine::ShineEffect>()->enabled(); }
    static std::vector<bool> shines(const std::vector<Ref<Object>>& list) {
        std::vector<bool> out;
        for (const auto& o : list)
            out.push_back(shining(o));
        return out;
    }
    // Indices whose object is switched on.
    static std::vector<int> on(const std::vector<Ref<Object>>& list) {
        std::vector<int> out;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->active_self()) out.push_back(static_cast<int>(i));
        return out;
    }

    Ref<Menu_Manager> manager;
    Ref<Object> privacy, main_panel, loading;
    std::vector<Ref<Object>> modes, mode_buttons;
    Track career, cargo;
    Ref<engine::ScrollView> scroller;
    Ref<engine::AudioSource> music;
    Ref<engine::Button> career_next, cargo_next, cargo_ad_next;
    Ref<engine::Text> coins;

private:
    // The effect's starting state is given by the caller, so a test can tell a shine the menu
    // moved from one that was there at the start.
    static Object& Shining(engine::Engine& e, const std::string& name, Object* parent, bool on) {
        Object& o = e.create_object(name, parent);
        o.add_component<engine::ShineEffect>().set_enabled(on);
        return o;
    }
    // Locks start switched on and markers off. A level found open or marked in a test was
    // therefore made so by the menu.
    static void Levels(engine::Engine& e, Track& t, Object& list, const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i) {
            Object& b = Shining(e, prefix + std::to_string(i), &list, false);
            t.buttons.emplace_back(b);
            t.markers.emplace_back(e.create_object("Marker", &b, false));
            t.locks.emplace_back(e.create_object("Lock", &b));
        }
    }
    static engine::Button& Button(engine::Engine& e, const std::string& name, bool active = true) {
        return e.create_object(name, nullptr, active).add_component<engine::Button>();
    }

    void Build(engine::Engine& e) {
        // The builder runs again at each Open. Without the clearing, the lists would grow by a
        // full set each time and their first entries would refer to the previous scene's objects.
        career = {};
        cargo = {};
        modes.clear();
        mode_buttons.clear();
        privacy = e.create_object("Privaypanel");
        main_panel = e.create_object("MenuPanel", nullptr, false);
        loading = e.create_object("LoadingPanel", nullptr, false);
        // Mode 0 shines from the start and both mode lists are closed.
        for (int i = 0; i < 2; ++i) {
            modes.emplace_back(e.create_object("Modes" + std::to_string(i), nullptr, false));
            mode_buttons.emplace_back(Shining(e, "ModeShines" + std::to_string(i), nullptr, i == 0));
        }
        Object& list = e.create_object("levelScroller");
        scroller = list.add_component<engine::ScrollView>();
        scroller->content = &list;
        Levels(e, career, list, "Career", kCareer);
        Levels(e, cargo, e.create_object("CargoList"), "Cargo", kCargo);
        music =
            e.create_object("menuaudio").add_component<engine::AudioSource>(engine::make_clip("tune", 60), true, true);
        career_next = Button(e, "CareerNextButton");
        cargo_next = Button(e, "CargoNextButton");
        // Starts hidden, so that seeing it means a locked cargo level was chosen.
        cargo_ad_next = Button(e, "CargoLevelAdNext", false);
        coins = e.create_object("CoinTxt").add_component<engine::Text>();

        // Added last, when the objects it is given below exist.
        Menu_Manager& m = e.create_object("Menu_Manager").add_component<Menu_Manager>();
        m.Modes = modes;
        m.ModeShines = mode_buttons;
        m.LoadingPanel = loading;
        m.MenuPanel = main_panel;
        m.Privaypanel = privacy;
        m.menuaudio = music;
        m.levelScroller = scroller;
        // The manager receives the locks but not the level buttons or their markers. It has to
        // find those in the scene itself, so the parent and child arrangement made by Levels
        // matters.
        m.CareerLevelLocks = career.locks;
        m.CareerNextButton = career_next;
        m.CargoLevelLocks = cargo.locks;
        m.CargoNextButton = cargo_next;
        m.CargoLevelAdNext = cargo_ad_next;
        m.CoinTxt = coins;
        manager = m;
    }
};

// Nothing is stored, so both unlocked values read as 0: level 0 is open on each track and the rest
// keep their locks.
TEST_F(Menu, FreshInstallOpensTheFirstLevelOfEachTrackAndPreselectsLevelOne) {
    Open();
    EXPECT_EQ(coins->text, "0");
    EXPECT_THAT(on(career.locks), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_THAT(on(cargo.locks), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(on(career.markers), ElementsAre(0));
    EXPECT_EQ(pref(prefs_keys::SelectedCareerLevel), 0);
    // A missing key also reads as 0, so the check above cannot show by itself that the selection
    // was written.
    EXPECT_TRUE(store().has_key(prefs_keys::SelectedCareerLevel));
    EXPECT_FLOAT_EQ(menu().levelScrollValue, -0.1635f);
    EXPECT_TRUE(privacy->active_self()) << "the scene's own panel state stays";
    EXPECT_FALSE(main_panel->active_self());
    EXPECT_EQ(Menu_Manager::instance.get(), &menu());
    // Slot 0 at the top, slot 1 at the bottom, asked for in that order.
    const std::vector<engine::BannerOnScreen> banners = ads->network().banners();
    // The entries are indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].position, engine::AdPosition::top);
    EXPECT_EQ(banners[1].position, engine::AdPosition::bottom);

    // The sweep starts at once and, with its target below 0, stops after its first frame.
    menu().ModeNextButton();
    EXPECT_TRUE(modes[0]->active_self());
    EXPECT_TRUE(menu().IsCareerLevelClicked);
    Step();
    EXPECT_FALSE(menu().IsCareerLevelClicked);
    // The value advances by one frame's time before it is compared with the target: 1/60 is
    // already past -0.1635, so the sweep ends there and the value is not set back to the target.
    EXPECT_FLOAT_EQ(menu().currentLevelValue, static_cast<float>(kFrame));
}

TEST_F(Menu, ComingBackFromALevelShowsTheMenuPanelAndUndoesItsPause) {
    // A value of 1 is what tells the menu that the player returns from a level. It is static and
    // outlives scenes; the fixture's constructor puts it back to 0 for the next test.
    GameManager::pp = 1;
    // Stands for a level left while paused. Left at 0, scaled timers in the menu would stand
    // still.
    engine.set_time_scale(0);
    Open();
    EXPECT_TRUE(main_panel->active_self());
    EXPECT_FALSE(privacy->active_self());
    EXPECT_EQ(engine.time_scale(), 1);
}

TEST_F(Menu, ThreeLevelsUnlockedSweepsTheListTowardsLevelFour) {
    // The stored number is the highest open index, so 3 opens levels 0 to 3 and leaves locks 4, 5
    // and 6. The older selection of 1 is there to be overwritten.
    store().set_int(prefs_keys::UnlockedCareerLevel, 3);
    store().set_int(prefs_keys::SelectedCareerLevel, 1);
    Open();
    EXPECT_THAT(on(career.locks), ElementsAre(4, 5, 6));
    EXPECT_THAT(on(career.markers), ElementsAre(3));
    EXPECT_EQ(pref(prefs_keys::SelectedCareerLevel), 3) << "every visit preselects the furthest open level";
    EXPECT_FLOAT_EQ(menu().levelScrollValue, 0.327f);

    menu().ModeNextButton();
    int frames = 0;
    // The limit of 100 frames ends the loop if the sweep does not stop.
    while (menu().IsCareerLevelClicked && frames < 100) {
        Step();
        ++frames;
    }
    // One normalised unit a second: 0.327 takes 20 frames of 1/60 s (19.6, and stop on the first at or past).
    EXPECT_EQ(frames, 20);
    EXPECT_NEAR(scroller->horizontal_normalized_position(), 20 * kFrame, 1e-5);
    // Opened again in the same visit, the list stays where it got to and stops at once.
    menu().ModeNextButton();
    Step();
    EXPECT_FALSE(menu().IsCareerLevelClicked);
    // The value goes on from the 20 frames already counted instead of starting at 0; it gains one
    // more frame before the comparison stops it.
    EXPECT_NEAR(menu().currentLevelValue, 21 * kFrame, 1e-5);
}

// The target is (unlocked - 1) * 0.1635, so 0 gives -0.1635, 3 gives 0.327 and 8 gives 1.1445.
// Values below 0 and above 1 pass through unchanged, and the sweep's stopping rule has to cope
// with them. The function is static, so no menu is opened.
TEST_F(Menu, ScrollTargetIsNotClamped) {
    EXPECT_FLOAT_EQ(Menu_Manager::ScrollTarget(0), -0.1635f);
    EXPECT_FLOAT_EQ(Menu_Manager::ScrollTarget(1), 0.0f);
    EXPECT_FLOAT_EQ(Menu_Manager::ScrollTarget(7), 0.981f);
    EXPECT_FLOAT_EQ(Menu_Manager::ScrollTarget(8), 1.1445f);
}

TEST_F(Menu, SelectModeMovesTheShineAndOpensThatModesList) {
    Open();
    menu().SelectMode(1);
    EXPECT_EQ(pref(prefs_keys::ModeSelected), 1);
    EXPECT_THAT(shines(mode_buttons), ElementsAre(false, true));
    menu().ModeNextButton();
    // The stored mode decides which list opens, and the other one stays closed.
    EXPECT_THAT(on(modes), ElementsAre(1));
    EXPECT_TRUE(menu().IsCareerLevelClicked) << "the sweep of the career list starts whichever list opens";
}

TEST_F(Menu, LockedSelectionsHideThePlayButtonOrSwapInTheAdvertButton) {
    store().set_int(prefs_keys::UnlockedCareerLevel, 3);
    Open();
    // Levels 0 to 3 are open, so 5 is locked. It is still stored and lit, and the hidden play
    // button is what keeps it from being started.
    menu().CareerLevelSelection(5);
    EXPECT_EQ(pref(prefs_keys::SelectedCareerLevel), 5) << "a locked selection stays stored";
    EXPECT_FALSE(career_next->object().active_self());
    EXPECT_THAT(shines(career.buttons), ElementsAre(false, false, false, false, false, true, false));
    menu().CareerLevelSelection(3);
    EXPECT_TRUE(career_next->object().active_self());
    EXPECT_THAT(shines(career.buttons), ElementsAre(false, false, false, true, false, false, false));

    // The cargo track has nothing unlocked, so 4 is locked and 0 is open. Here the play button is
    // exchanged for the advert button, and choosing an open level has to exchange them back.
    menu().CargoLevelSelection(4);
    EXPECT_EQ(pref(prefs_keys::SelectedCargoLevel), 4);
    EXPECT_TRUE(cargo_ad_next->object().active_self());
    EXPECT_FALSE(cargo_next->object().active_self());
    EXPECT_THAT(shines(cargo.buttons), ElementsAre(false, false, false, false, true));
    menu().CargoLevelSelection(0);
    EXPECT_FALSE(cargo_ad_next->object().active_self());
    EXPECT_TRUE(cargo_next->object().active_self());
}

TEST_F(Menu, PlayStopsTheMusicAtOnceAndLoadsTheGameplaySceneFiveSecondsLater) {
    Open();
    // Without music playing beforehand the two checks after the press would prove nothing.
    ASSERT_TRUE(music->is_playing());
    menu().LevelNextToGamePlay();
    EXPECT_FALSE(music->enabled());
    EXPECT_FALSE(music->is_playing());
    EXPECT_TRUE(loading->active_self());
    // 299 frames after the press the menu is still there; two more make 301, just past the 300
    // frames of five seconds.
    Step(Frames(5) - 1);
    EXPECT_EQ(scene(), "Menu");
    Step(2);
    EXPECT_EQ(scene(), "Gameplay");
}

TEST_F(Menu, NoNetworkMeansNoBanners) {
    // Set before the menu opens, because the banners are asked for during its start-up.
    device->set_network(false);
    Open();
    EXPECT_THAT(ads->network().banners(), IsEmpty());
    EXPECT_THAT(on(career.markers), ElementsAre(0)) << "the rest of start-up is unchanged";
}

TEST_F(Menu, ControlsSettingTakesOnlyOneOrTwo) {
    Open();
    // The cases share one menu and their order counts: 0 and 3 must leave the wheel chosen by 1 in
    // place, and -1 must leave the touch buttons chosen by 2.
    const std::pair<int, engine::ControlMode> cases[] = {{1, engine::ControlMode::steering_wheel},
                                                         {0, engine::ControlMode::steering_wheel},
                                                         {3, engine::ControlMode::steering_wheel},
                                                         {2, engine::ControlMode::touch_buttons},
                                                         {-1, engine::ControlMode::touch_buttons}};
    for (const auto& [choice, mode] : cases) {
        menu().ControlsSetting(choice);
        EXPECT_EQ(settings->control_mode, mode) << choice;
    }
    // The choice lives in the vehicle settings and is not written to saved progress.
    EXPECT_FALSE(store().has_key("ControlsSetting"));
}

TEST_F(Menu, ExternalPagesAreFixedWebAddressesAndExitQuits) {
    Open();
    std::vector<std::string> handed;
    // Takes the place of the device's own way of opening a page, so the test records each address
    // and no browser starts.
    device->opener = [&](const std::string& url) {
        handed.push_back(url);
        return std::string();
    };
    menu().PrivacyPolicy();
    menu().MoreGames();
    menu().RateUs();
    // The addresses are compared by index below, so all three must have arrived.
    ASSERT_EQ(handed.size(), 3u);
    for (const std::string& url : handed) {
        EXPECT_TRUE(url.starts_with("https://")) << url;
        EXPECT_TRUE(logs.contains("Opening " + url));
    }
    EXPECT_NE(handed[0], handed[1]);
    EXPECT_NE(handed[1], handed[2]);
    // Opening pages must not ask to quit; the request has to come from exit alone.
    EXPECT_FALSE(engine.quit_requested());
    menu().exit();
    EXPECT_TRUE(engine.quit_requested());
}

// Stored values no list holds: progress past the last level, or an edited file. Nothing reads past
// a list, a level can still be chosen and played, and valid progress is kept as it was.
TEST_F(Menu, StoredValuesOutsideTheListsAreReadAsTheNearestEntry) {
    struct Case {
        int unlocked_career, unlocked_cargo, mode;
        std::vector<int> career_locks_left;
        int preselected;  // its marker, and the stored selection
        int mode_opened;
    };
    // Highest valid indices are 6 for career levels and 1 for modes. Unlocked 99 is read as 6 and
    // -3 as 0; mode 7 is read as 1 and -4 as 0. The last row pairs a valid unlocked value of 2,
    // which leaves locks 3 to 6, with a bad mode.
    const Case cases[] = {
        {kCareer, 0, 0, {}, kCareer - 1, 0},  // the last level completed: one past the buttons
        {99, 12, 1, {}, kCareer - 1, 1},
        {-3, -1, 7, {1, 2, 3, 4, 5, 6}, 0, 1},
        {2, 0, -4, {3, 4, 5, 6}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked_career << ", mode " << c.mode);
        // Written before Open, which reads them. The same numbers are compared again afterwards to
        // show that the limiting happens on reading and is not saved back.
        store().set_int(prefs_keys::UnlockedCareerLevel, c.unlocked_career);
        store().set_int(prefs_keys::UnlockedCargoLevel, c.unlocked_cargo);
        store().set_int(prefs_keys::ModeSelected, c.mode);
        Open();
        EXPECT_EQ(on(career.locks), c.career_locks_left);
        EXPECT_THAT(on(career.markers), ElementsAre(c.preselected));
        EXPECT_EQ(pref(prefs_keys::SelectedCareerLevel), c.preselected);
        EXPECT_EQ(pref(prefs_keys::UnlockedCareerLevel), c.unlocked_career) << "kept";
        EXPECT_EQ(pref(prefs_keys::ModeSelected), c.mode) << "kept";
        // The opened list follows the limited mode, although the stored one keeps its odd value.
        menu().ModeNextButton();
        EXPECT_THAT(on(modes), ElementsAre(c.mode_opened));

        // The preselected level can be played.
        menu().CareerLevelSelection(c.preselected);
        EXPECT_TRUE(career_next->object().active_self());
        // Cargo level 0 is open in each case, even with -1 stored as the unlocked value.
        menu().CargoLevelSelection(0);
        EXPECT_TRUE(cargo_next->object().active_self());

        // A button index no list has changes nothing.
        menu().CareerLevelSelection(kCareer);
        // There are two modes, so 2 is the first index past the list, as kCareer is for the
        // levels.
        menu().SelectMode(2);
        EXPECT_EQ(pref(prefs_keys::SelectedCareerLevel), c.preselected);
        EXPECT_EQ(pref(prefs_keys::ModeSelected), c.mode);
        for (auto& m : modes)
            m->set_active(false);
    }
}

}  // namespace
}  // namespace furrow::frontend_test

namespace furrow::frontend_test {
namespace {

// Puts the cargo advert button's gate alone in a scene. The listener counts how often play is let
// through, which is what the test follows through reward, failure and a missing controller.
class RewardedPlayTest : public FrontendFixture {
protected:
    RewardedPlayTest() {
        Scenes({{"Menu", [this](engine::Engine& e) {
                     gate = e.create_object("CargoLevelAdNext").add_component<RewardedPlay>();
                     gate->on_play.add_listener([this] { ++plays; });
                 }}});
        // The gate exists once the scene is loaded, so tests can use it straight away.
        Start();
    }
    Ref<RewardedPlay> gate;
    int plays = 0;
};

TEST_F(RewardedPlayTest, PlaysOnTheAdvertsRewardOrFailureAndAtOnceWithoutAController) {
    // The rewarded advert loads some seconds after the first frame. Asking before that would take
    // the failure path and play at once, without showing the advert.
    ASSERT_TRUE(StepUntil([this] { return ads->rewarded_loaded(); }));
    gate->request();
    ASSERT_EQ(ads->on_screen(), "rewarded");
    EXPECT_EQ(plays, 0) << "it waits for the advert's answer";
    WatchAd();
    // The advert has both paid its reward and been closed by now, and the two together must count
    // as one play.
    EXPECT_EQ(plays, 1);
    // The next rewarded advert is still loading: the failure plays all the same.
    gate->request();
    // No frame passes between the request and this check, so the failure is answered within the
    // call.
    EXPECT_EQ(plays, 2);

    // The frame after this lets the destruction take effect, so the next request finds no
    // controller. Play must still go ahead, and the log tells why no advert was shown.
    engine.destroy(ads->controller().object());
    Step();
    gate->request();
    EXPECT_EQ(plays, 3);
    EXPECT_TRUE(logs.contains("RewardedPlay: no ad controller present; rewarded advert 0 not shown"));
}

}  // namespace
}  // namespace furrow::frontend_test
