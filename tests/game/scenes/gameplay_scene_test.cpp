// The gameplay scene's wiring: every field the level components read is set, objects are named
// after the fields that wire them, names are unique among active objects, and each story level
// holds its zones, its opening cutscene of the right length and its counted markers.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "game/AudioManager.h"
#include "game/CharacterPlayer.h"
#include "game/GameManager.h"
#include "game/Harvester.h"
#include "game/PlayerController.h"
#include "game/ProgressImage.h"
#include "game/TimeLinesManager.h"
#include "game/TractorCatalogue.h"
#include "game/TriggerManager.h"
#include "game/plough.h"
#include "platform/animation/animation.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "scenes/build_list.h"
#include "scenes/description.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "tests/support/hosted_game.h"

namespace furrow {
namespace {

using engine::Object;

// The gameplay scene after its first frame, on a fresh store with the given career level selected.
class Gameplay : public test_support::HostedGame {
public:
    // The preference has to be written before step(), because the level manager picks its level
    // during that first frame and a later write would come too late for it. The 2 is the index
    // that the build list test below ties to "Gameplay".
    explicit Gameplay(int career_level = 0) : HostedGame(2) {
        prefs().set_int("SelectedCareerLevel", career_level);
        step();
    }
    // The root itself counts as well as its descendants, and the walk never looks at active state.
    // Levels that are switched off can therefore be counted from a game that is running another
    // level.
    int count_tagged_under(Object& root, const std::string& tag) {
        int n = root.compare_tag(tag) ? 1 : 0;
        for (Object* child : root.children())
            n += count_tagged_under(*child, tag);
        return n;
    }
};

// This uses EXPECT rather than ASSERT, so one run reports every unset field in a long list instead
// of stopping at the first.
template <class T>
void expect_wired(const engine::Ref<T>& ref, const char* field) {
    EXPECT_TRUE(ref) << field << " is not wired";
}
// The macro exists for the #field part: a function cannot learn the name of the member it was
// handed, and without the name a failure would not say which reference is unset.
#define EXPECT_WIRED(owner, field) expect_wired((owner).field, #field)

// The order matters as much as the names, since scenes are addressed by index. The fixture above
// relies on Gameplay staying at 2.
TEST(GameplayScene, BuildListHoldsSplashMenuAndGameplay) {
    const engine::BuildList list = scenes::make_build_list({});
    EXPECT_EQ(list.indices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.name_of(0), "Splash");
    EXPECT_EQ(list.name_of(1), "Menu");
    EXPECT_EQ(list.name_of(2), "Gameplay");
}

TEST(GameplayScene, LevelManagerAndDirectorFieldsAreWired) {
    Gameplay g;
    auto& game = g.component<GameManager>("GameManager");
    // The sizes are checked before the loops because a loop over an empty vector passes without
    // testing anything.
    EXPECT_EQ(game.tractor.size(), kTractorCount);
    EXPECT_EQ(game.Level.size(), static_cast<std::size_t>(scenes::kCareerLevelCount));
    for (const auto& t : game.tractor)
        EXPECT_TRUE(t);
    for (const auto& l : game.Level)
        EXPECT_TRUE(l);
    // These fields refer to different types, some to plain objects and some to components such as
    // text labels, so they cannot share one list of member pointers and are checked one by one.
    EXPECT_WIRED(game, Harvester);
    EXPECT_WIRED(game, RccCamera);
    EXPECT_WIRED(game, RccCanvas);
    EXPECT_WIRED(game, CompletedPanel);
    EXPECT_WIRED(game, completedCoins);
    EXPECT_WIRED(game, completedTime);
    EXPECT_WIRED(game, completedTotall);
    EXPECT_WIRED(game, FailedPanel);
    EXPECT_WIRED(game, failCoins);
    EXPECT_WIRED(game, failTime);
    EXPECT_WIRED(game, failTotall);
    EXPECT_WIRED(game, LoadingPanel);
    EXPECT_WIRED(game, skipButton);
    EXPECT_WIRED(game, LevelTxt);
    EXPECT_WIRED(game, TimerTxt);
    EXPECT_WIRED(game, CoinsTxt);
    EXPECT_WIRED(game, Env);
    EXPECT_TRUE(game.RccCamera->get_component<engine::Animator>()) << "no engine-start shake";

    auto& director = g.component<TimeLinesManager>("TimeLinesManager");
    // The sizes are asserted, not just expected, because index 2 of the tractor points is read
    // further down and must exist.
    ASSERT_EQ(director.CharacterActivationObjects.size(), 2u);
    ASSERT_EQ(director.TractorActivationObjects.size(), 3u);
    for (const auto& p : director.CharacterActivationObjects)
        EXPECT_TRUE(p);
    for (const auto& p : director.TractorActivationObjects)
        EXPECT_TRUE(p);
    // The trolley's place is the first child of the third tractor point, so reordering the points
    // or their children in the scene breaks this even when every reference is set.
    EXPECT_NE(director.TractorActivationObjects[2]->child(0), nullptr) << "no trolley point";
    EXPECT_EQ(director.skyboxes.size(), 2u);
    // The braced list deduces a single pointer-to-member type, so only fields declared with the
    // same reference type can join it. A field of another type needs a check of its own.
    for (auto field : {&TimeLinesManager::RccCamera,         &TimeLinesManager::RccStartButton,
                       &TimeLinesManager::RccController,     &TimeLinesManager::RccDashBoard,
                       &TimeLinesManager::TPController,      &TimeLinesManager::TubewellTrig,
                       &TimeLinesManager::TubewellDirection, &TimeLinesManager::Harvester,
                       &TimeLinesManager::TractorPickL1,     &TimeLinesManager::Trolly,
                       &TimeLinesManager::fireWorksTM,       &TimeLinesManager::PlayerRestingTM,
                       &TimeLinesManager::PlantsSadTM,       &TimeLinesManager::CropReadyTM,
                       &TimeLinesManager::HarvestingTM,      &TimeLinesManager::CollectWheatTM,
                       &TimeLinesManager::TubewelStartedTM,  &TimeLinesManager::BuyHarvesterTM,
                       &TimeLinesManager::CollectingWheatTM, &TimeLinesManager::SabziRehriTM,
                       &TimeLinesManager::JuicePointTM})
        EXPECT_TRUE(director.*field);
    EXPECT_TRUE(director.TPController->get_component_in_children<engine::Animator>(true))
        << "the farmer model the placements move";
    // Both managers must hold the very same harvester and camera, otherwise one could switch an
    // object on or off while the other still works with a different one.
    EXPECT_EQ(director.Harvester, game.Harvester);
    EXPECT_EQ(director.RccCamera, game.RccCamera);
}

// The bonus level has no opening cutscene to keep the farmer off stage at the first frame.
constexpr int kNoCutsceneLevel = 6;

// Some of the farmer's fields are not set by the scene but filled when he runs his first frame, so
// this test needs a level where he is active from the start. With the default level 0 the opening
// cutscene would hold him back.
TEST(GameplayScene, FarmerAudioAndMachinesAreWired) {
    Gameplay g(kNoCutsceneLevel);
    auto& farmer = g.component<CharacterPlayer>("playerRig");
    for (auto field :
         {&CharacterPlayer::L1Directon, &CharacterPlayer::L2Directon, &CharacterPlayer::L3Direction,
          &CharacterPlayer::L4Directon, &CharacterPlayer::L6Directon, &CharacterPlayer::thirdPersonController,
          &CharacterPlayer::playerRig, &CharacterPlayer::TPCCamera, &CharacterPlayer::RCStartButton,
          &CharacterPlayer::CharacterBody, &CharacterPlayer::PickTractoranim, &CharacterPlayer::TubewelStartedTM})
        EXPECT_TRUE(farmer.*field);
    // Read at its first frame from the tractor the level manager chose.
    EXPECT_TRUE(farmer.CurrentTractor);
    EXPECT_TRUE(farmer.characterSitTM);
    EXPECT_TRUE(farmer.characterCamSitTM);

    auto& audio = g.component<AudioManager>("AudioManager");
    EXPECT_TRUE(audio.hornSound && audio.wheelingSound && audio.LevelCompleteSound);
    EXPECT_WIRED(audio, LoopAudioSource);
    EXPECT_WIRED(audio, SfxAudioSource);
    EXPECT_WIRED(audio, gymGuysSound);
    EXPECT_WIRED(audio, MainAudioSource);
    // The sound source has to hang below another object and not stand at the top of the scene.
    EXPECT_NE(audio.gymGuysSound->object().parent(), nullptr);

    // The trace puts the tractor's name into each failure. An ASSERT in here leaves the whole
    // test, so the tractors after a broken one are not examined in that run.
    for (std::size_t i = 0; i < kTractorCount; ++i) {
        SCOPED_TRACE("tractor" + std::to_string(i));
        Object& t = g.named("tractor" + std::to_string(i));
        EXPECT_TRUE(t.get_component<engine::Body>());
        EXPECT_TRUE(t.get_component<engine::TriggerVolume>());
        // The checks that use ASSERT in this loop guard pointers followed later or parts without
        // which the remaining checks mean little; the rest use EXPECT and let the loop go on.
        ASSERT_TRUE(t.get_component<engine::VehicleController>());
        auto* poses = t.get_component<PlayerController>();
        ASSERT_TRUE(poses);
        for (auto field :
             {&PlayerController::Seeder, &PlayerController::Plougher, &PlayerController::Com, &PlayerController::Com2,
              &PlayerController::characterSitTm, &PlayerController::characterCamSitTm})
            EXPECT_TRUE(poses->*field);
        // The wheelie point must lie far enough back to lift the front.
        EXPECT_LT(t.to_local(poses->Com2->position()).z, -1.5f);
        auto* field = t.get_component<TriggerManager>();
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->SeedParticles && field->DustParticles);

        // The blade is looked up below the Plougher object and need not sit on it, so the
        // hierarchy between the two can vary as long as the lift check below still holds.
        auto* blade = poses->Plougher->get_component_in_children<plough>(true);
        ASSERT_TRUE(blade);
        EXPECT_FALSE(blade->PloghRenderer.empty());
        // The animator that lifts the plough sits exactly two levels above the blade. Both
        // ancestors are asserted first because the next line walks through them, and an extra
        // object slipped in between would move the animator out of reach.
        ASSERT_TRUE(blade->object().parent() && blade->object().parent()->parent());
        EXPECT_TRUE(blade->object().parent()->parent()->get_component<engine::Animator>()) << "no plough lift";
        EXPECT_TRUE(poses->Plougher->get_component_in_children<engine::Animator>(true));
        // Blade and seeder are the two implements that work through markers, so each needs its own
        // progress bar link and its own trigger volume. The last test relies on the same pairing
        // when it expects two marker counters for each tractor.
        for (Object* implement : {&blade->object(), &*poses->Seeder}) {
            auto* progress = implement->get_component<ProgressImage>();
            ASSERT_TRUE(progress) << implement->name();
            EXPECT_TRUE(progress->PloughprogImage && progress->Tractor);
            EXPECT_TRUE(implement->get_component<engine::TriggerVolume>());
        }
    }

    // The harvester carries its ProgressImage on its own object, whereas a tractor has one on each
    // implement. That makes it the single extra counter in the published description.
    auto& harvester = g.component<Harvester>("Harvester");
    for (auto field : {&Harvester::JuiceShop, &Harvester::particleAffect, &Harvester::Wheeling})
        EXPECT_TRUE(harvester.*field);
    EXPECT_TRUE(harvester.InnerCutter && harvester.outerCutter && harvester.Wheat);
    EXPECT_TRUE(harvester.object().get_component<ProgressImage>());
    EXPECT_TRUE(g.named("Trolly").get_component<engine::Body>());
}

// The bonus level is used again because the farmer's two sitting references come from the chosen
// tractor and are filled only once he has run a frame.
TEST(GameplayScene, ObjectsAreNamedAfterTheFieldsThatWireThem) {
    Gameplay g(kNoCutsceneLevel);
    auto& game = g.component<GameManager>("GameManager");
    auto& director = g.component<TimeLinesManager>("TimeLinesManager");
    auto& farmer = g.component<CharacterPlayer>("playerRig");
    // Object references go in through get(), so an unset one arrives as null and is reported by
    // name below. Component references are followed while the map is built and must already be
    // wired. The last two keys end in "Tm" although the farmer's own fields end in "TM", because
    // those objects carry the names of the PlayerController fields they are read from.
    const std::map<std::string, const Object*> wired{
        {"TimerTxt", &game.TimerTxt->object()},
        {"LevelTxt", &game.LevelTxt->object()},
        {"CoinsTxt", &game.CoinsTxt->object()},
        {"CompletedPanel", game.CompletedPanel.get()},
        {"FailedPanel", game.FailedPanel.get()},
        {"LoadingPanel", game.LoadingPanel.get()},
        {"completedCoins", &game.completedCoins->object()},
        {"failTotall", &game.failTotall->object()},
        {"skipButton", &game.skipButton->object()},
        {"RccCamera", game.RccCamera.get()},
        {"RccCanvas", game.RccCanvas.get()},
        {"Env", game.Env.get()},
        {"Harvester", game.Harvester.get()},
        {"Level0", game.Level[0].get()},
        {"Level6", game.Level[6].get()},
        {"tractor0", game.tractor[0].get()},
        {"RccStartButton", director.RccStartButton.get()},
        {"RccDashBoard", director.RccDashBoard.get()},
        {"TPController", director.TPController.get()},
        {"TubewellTrig", director.TubewellTrig.get()},
        {"TractorPickL1", director.TractorPickL1.get()},
        {"Trolly", director.Trolly.get()},
        {"PlayerRestingTM", director.PlayerRestingTM.get()},
        {"CollectingWheatTM", director.CollectingWheatTM.get()},
        {"TractorActivationObjects1", director.TractorActivationObjects[1].get()},
        {"L1Directon", farmer.L1Directon.get()},
        {"L3Direction", farmer.L3Direction.get()},
        {"PickTractoranim", farmer.PickTractoranim.get()},
        {"characterCamSitTm", farmer.characterCamSitTM.get()},
        {"characterSitTm", farmer.characterSitTM.get()},
    };
    // The null check comes first and stops the test, since the next line reads the object's name.
    for (const auto& [name, object] : wired) {
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->name(), name);
    }
}

// Every object switched on, as if every panel, control and level element were showing at once.
void activate_subtree(Object& o) {
    // Only o and what lies below it are switched on. An inactive ancestor is left as it is, so
    // callers should pass a root whose parents are already active.
    o.set_active(true);
    for (Object* child : o.children())
        activate_subtree(*child);
}

// Each level gets a new game because switching whole subtrees on leaves the scene in a state no
// later level should inherit. Of the tractors only tractor0 is expanded, since the first frame
// leaves just that one on.
TEST(GameplayScene, NamesAreUniqueAmongActiveObjectsInEveryLevel) {
    for (int level = 0; level < 7; ++level) {
        SCOPED_TRACE("career level " + std::to_string(level));
        Gameplay g(level);
        // No frame is stepped after these calls, so no component gets an update in which to switch
        // panels or markers off again before the names are collected.
        activate_subtree(g.named("Canvas"));
        activate_subtree(g.named("Level" + std::to_string(level)));
        for (const char* machine : {"tractor0", "Harvester", "Trolly", "TPController"})
            activate_subtree(g.named(machine));
        // insert() returns false in its second member when the name is already present, so the
        // first holder of a name passes and each further one is reported.
        std::set<std::string> seen;
        // Objects already marked for destruction are still in the engine's list, and counting them
        // could report a clash with an object that replaces them.
        for (const auto& o : g.engine().objects())
            if (o->active_in_hierarchy() && !o->destroy_pending()) {
                EXPECT_TRUE(seen.insert(o->name()).second) << "two active objects named " << o->name();
            }
    }
}

TEST(GameplayScene, ButtonsCallTheirHandlers) {
    Gameplay g;
    // The expected text is the callback's description, with a fixed argument in brackets. That is
    // how the two ControlsSetting buttons, which share one method, are told apart.
    const std::map<std::string, std::string> clicks{
        {"Pause", "GameManager.Pause"},
        {"Resume", "GameManager.Resume"},
        {"Restart", "GameManager.Restart"},
        {"Menu", "GameManager.Menu"},
        {"completedRestart", "GameManager.Restart"},
        {"completedMenu", "GameManager.Menu"},
        {"failRestart", "GameManager.Restart"},
        {"failMenu", "GameManager.Menu"},
        {"NextButton", "GameManager.NextButton"},
        {"skipads", "GameManager.skipads"},
        {"ControlsSetting1", "GameManager.ControlsSetting(1)"},
        {"ControlsSetting2", "GameManager.ControlsSetting(2)"},
        {"changeController", "GameManager.changeController"},
        {"RccStartButton", "GameManager.EngineStart"},
        {"skipButton", "GameManager.SkipTimeline"},
        {"HornSound", "AudioManager.HornSound"},
    };
    // Handlers may repeat, as Restart does on three buttons, but hotkeys may not, even between
    // panels that are not shown together. Two buttons left with the same default character would
    // fail here too.
    std::set<char> hotkeys;
    for (const auto& [name, handler] : clicks) {
        auto& b = g.component<engine::Button>(name);
        EXPECT_EQ(b.on_click.describe().front(), handler) << name;
        EXPECT_TRUE(hotkeys.insert(b.hotkey).second) << name << " shares its hotkey";
    }
    // The wheelie button is kept out of the map because it acts on press and on release instead of
    // on click. Its hotkey still goes into the same set, so it must differ from all those above.
    auto& wheelie = g.component<engine::Button>("Wheeling");
    EXPECT_TRUE(hotkeys.insert(wheelie.hotkey).second) << "Wheeling shares its hotkey";
    EXPECT_EQ(wheelie.on_press.describe().front(), "GameManager.WheelButtonClicked");
    EXPECT_EQ(wheelie.on_release.describe().front(), "GameManager.WheelButtonexit");
}

TEST(GameplayScene, OpeningCutscenesBelongToTheirLevelsWithTheirLengths) {
    struct Case {
        std::string cutscene;
        int level;  // -1: started by a zone, not by the level
        double length;
    };
    const std::vector<Case> cases{
        {"fireWorksTM", 0, 36},         {"PlayerRestingTM", 1, 32.7}, {"PlantsSadTM", 2, 15},
        {"CropReadyTM", 3, 15.8},       {"HarvestingTM", 4, 8.5},     {"CollectWheatTM", 5, 7},
        {"TubewelStartedTM", -1, 19.5}, {"BuyHarvesterTM", -1, 25},   {"CollectingWheatTM", -1, 10},
        {"SabziRehriTM", -1, 40},       {"JuicePointTM", -1, 43},     {"PickTractoranim", -1, 5.25},
        {"characterCamSitTm", -1, 4.4},
    };
    // One game on level 0 serves all the cases, since the cutscenes of the other levels exist even
    // while their levels are off.
    Gameplay g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutscene);
        auto& timeline = g.component<engine::TimelinePlayer>(c.cutscene);
        EXPECT_DOUBLE_EQ(timeline.length, c.length);
        EXPECT_FALSE(timeline.narration.empty());
        Object& o = timeline.object();
        // active_self() is used because it ignores the parents. PlayerRestingTM, for example, must
        // be on by itself while Level1 is off in this game, so that switching the level on is
        // enough to start it. A cutscene started by a zone must be off by itself, or it would show
        // too early.
        if (c.level >= 0) {
            EXPECT_TRUE(o.active_self()) << "the level switches it on";
            EXPECT_EQ(o.parent(), &g.named("Level" + std::to_string(c.level)));
        } else {
            EXPECT_FALSE(o.active_self()) << "it waits for its zone";
        }
    }
}

TEST(GameplayScene, StoryLevelsHoldTheirZonesAndCountedMarkers) {
    struct Case {
        int level;
        std::string tag;
        int count;
    };
    // The same tag may occur in several levels: "Plough Area" appears once in each of levels 0, 1
    // and 4. The count is therefore taken below one level's object and not over the whole scene.
    const std::vector<Case> cases{
        {0, "PloughProgressTrig", 100}, {0, "Plough", 1},        {0, "Plough Area", 1},     {0, "PickTractor", 1},
        {1, "WheatSead", 62},           {1, "Plough Area", 1},   {1, "TractorPickTrig", 1}, {2, "Tubewell", 1},
        {3, "PicktractorL4", 1},        {3, "BuyHarvester", 1},  {3, "SabziWala", 1},       {4, "Harvest", 210},
        {4, "Plough Area", 1},          {5, "PicktractorL6", 1}, {5, "Wheatcollection", 1}, {5, "Juice Point", 1},
        {6, "TractorPickTrig", 1},
    };
    Gameplay g;
    for (const Case& c : cases) {
        SCOPED_TRACE("Level" + std::to_string(c.level) + " " + c.tag);
        EXPECT_EQ(g.count_tagged_under(g.named("Level" + std::to_string(c.level)), c.tag), c.count);
    }
}

// A marker outside the field's volumes is one the plough or the cutters never work on.
TEST(GameplayScene, CountedMarkersLieInsideTheirFieldAndStartLive) {
    struct Case {
        int level;
        std::string marker_tag;
        std::vector<std::string> field_tags;
    };
    // Level 0 has two field volumes and every marker must touch both, so its 100 markers make 200
    // overlap checks. The other two levels have one volume each.
    const std::vector<Case> cases{
        {0, "PloughProgressTrig", {"Plough", "Plough Area"}},
        {1, "WheatSead", {"Plough Area"}},
        {4, "Harvest", {"Plough Area"}},
    };
    // Unlike the counting test, this one selects each level in turn, because trigger volumes are
    // required to be active and those of an unselected level are not.
    for (const Case& c : cases) {
        SCOPED_TRACE("Level" + std::to_string(c.level));
        Gameplay g(c.level);
        Object& level = g.named("Level" + std::to_string(c.level));
        std::vector<Object*> markers, fields;
        // A lambda cannot name itself inside its own initialiser, so it receives itself as the
        // second argument. The explicit void return type is needed because a deduced one would not
        // yet be known at the recursive call.
        auto visit = [&](Object& o, auto& self) -> void {
            if (o.compare_tag(c.marker_tag)) markers.push_back(&o);
            for (const auto& t : c.field_tags)
                if (o.compare_tag(t)) fields.push_back(&o);
            for (Object* child : o.children())
                self(*child, self);
        };
        visit(level, visit);
        // This demands one object per field tag and also protects the inner loop below, which
        // would pass silently if no field had been found. How many markers there are is settled by
        // the test above.
        ASSERT_EQ(fields.size(), c.field_tags.size());
        auto& physics = g.engine().system<engine::PhysicsWorld>();
        for (Object* m : markers) {
            auto* volume = m->get_component<engine::TriggerVolume>();
            ASSERT_TRUE(volume && volume->is_active_and_enabled()) << m->name();
            EXPECT_EQ(volume->shape, engine::VolumeShape::box) << m->name();
            for (Object* f : fields)
                EXPECT_TRUE(physics.touching(*m, *f)) << m->name() << " outside " << f->tag();
            // Plants carry an animator for being cut, and it must start disabled or they would all
            // play the cut at once. The other two marker kinds are not asked for one.
            if (c.marker_tag == "Harvest") {
                auto* cut = m->get_component<engine::Animator>();
                ASSERT_TRUE(cut) << m->name();
                EXPECT_FALSE(cut->enabled()) << "a plant is cut only when reached";
            }
        }
    }
}

TEST(GameplayScene, FirstFrameSwitchesOnTheSelectedLevelAndTractorOnly) {
    Gameplay g(3);
    // Comparing with level == 3 checks both directions at once: the selected level must be on and
    // the other six must be off.
    for (int level = 0; level < 7; ++level)
        EXPECT_EQ(g.named("Level" + std::to_string(level)).active_self(), level == 3) << level;
    for (std::size_t i = 0; i < kTractorCount; ++i)
        EXPECT_EQ(g.named("tractor" + std::to_string(i)).active_self(), i == 0) << i;
    EXPECT_TRUE(g.named("Env").active_in_hierarchy());
    // The label counts from one while the stored level counts from zero, so level 3 reads "4".
    EXPECT_EQ(g.component<engine::Text>("LevelTxt").text, "4");
    // The leading space is part of the label's text and has to match too.
    EXPECT_EQ(g.component<engine::Text>("TimerTxt").text, " 06:00");
    EXPECT_TRUE(g.named("skipButton").active_in_hierarchy()) << "the crop-ready cutscene can be skipped";
    EXPECT_EQ(engine::prefs(g.engine()).get_int("SkipTimeline"), 4);
}

}  // namespace
}  // namespace furrow

namespace furrow {
namespace {

// A set drops duplicates and order, so it shows which kinds of zone are present but not how many.
// Callers that care about the number check the size separately.
std::set<std::string> tags_of(const std::vector<engine::ObjectRef>& objects) {
    std::set<std::string> tags;
    for (const engine::ObjectRef& o : objects)
        tags.insert(o->tag());
    return tags;
}

// What the front ends and the bot read of the scene is what the level manager is wired to, and
// every zone, beacon and marker of the levels' tasks.
TEST(GameplayScene, PublishesWhatTheFrontEndsRead) {
    // Level 0 is running, yet the description must cover the zones and markers of all the levels,
    // including those switched off.
    Gameplay g;
    const scenes::SceneDescription* d = scenes::published(g.engine());
    ASSERT_NE(d, nullptr);
    auto& game = g.component<GameManager>("GameManager");
    EXPECT_EQ(d->level_label, game.LevelTxt);
    EXPECT_EQ(d->timer_label, game.TimerTxt);
    EXPECT_EQ(d->coins_label, game.CoinsTxt);
    EXPECT_EQ(d->completed_panel, game.CompletedPanel);
    EXPECT_EQ(d->failed_panel, game.FailedPanel);
    EXPECT_EQ(d->skip_button, game.skipButton);
    // The pause panel is looked up by its name here, while the panels above are compared with the
    // level manager's own references.
    EXPECT_EQ(d->pause_panel.get(), &g.named("PausePanel"));
    // The map holds pointers to the published references, so a missing button shows up as an empty
    // reference in the loop and is asserted before its handler is read.
    const std::map<std::string, const engine::Ref<engine::Button>*> buttons{
        {"GameManager.Pause", &d->pause_button},
        {"GameManager.Resume", &d->resume_button},
        {"GameManager.EngineStart", &d->engine_start_button},
        {"GameManager.NextButton", &d->next_level_button},
    };
    for (const auto& [handler, button] : buttons) {
        ASSERT_TRUE(*button) << handler;
        EXPECT_EQ((*button)->on_click.describe().front(), handler);
    }

    EXPECT_EQ(tags_of(d->boarding_zones),
              (std::set<std::string>{"PickTractor", "TractorPickTrig", "Tubewell", "PicktractorL4", "PicktractorL6"}));
    // Five tags give six zones because TractorPickTrig is used twice, in level 1 and in level 6;
    // the other four occur once each.
    EXPECT_EQ(d->boarding_zones.size(), 6u) << "the bonus level boards at a zone of its own";
    EXPECT_EQ(tags_of(d->task_zones), (std::set<std::string>{"BuyHarvester", "Wheatcollection"}));
    // A vector is compared here, so the order of the beacons counts as well. The sequence goes
    // from L4 straight to L6.
    std::vector<std::string> beacons;
    for (const engine::ObjectRef& o : d->direction_markers)
        beacons.push_back(o->name());
    EXPECT_EQ(beacons,
              (std::vector<std::string>{"L1Directon", "L2Directon", "L3Direction", "L4Directon", "L6Directon"}));
    // operator[] starts each new tag at zero. Comparing the whole map fixes the counts and also
    // rules out any other tag, which makes 100 + 62 + 210 = 372 markers in total.
    std::map<std::string, int> markers;
    for (const auto& volume : d->counted_markers)
        ++markers[volume->object().tag()];
    EXPECT_EQ(markers, (std::map<std::string, int>{{"PloughProgressTrig", 100}, {"WheatSead", 62}, {"Harvest", 210}}));
    // Each tractor's plough blade and seeder, and the harvester: whatever carries the progress bar.
    EXPECT_EQ(d->marker_counters.size(), 2 * kTractors.size() + 1);
    for (const auto& counter : d->marker_counters)
        EXPECT_NE(counter->get_component<ProgressImage>(), nullptr) << counter->object().name();
    // Levels 0 to 5 are the story; level 6, the bonus level, is left out of this number although
    // it has a boarding zone.
    EXPECT_EQ(d->story_levels, 6);
}

}  // namespace
}  // namespace furrow
