// Marker counting: one count for every kind of marker, a threshold and icon step per tag, and the
// level completed at (and after) the threshold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/fieldwork/farm_scene.h"

namespace furrow::testing {
namespace {

// Puts the counter on a bare implement and wires it to a hidden progress bar. Markers are fed to
// the implement through enter(), so most tests need no physics volumes.
struct ProgressFarm : Farm {
    // These members are initialised in declaration order: implement must precede progress, and bar
    // must precede image and icon, which are built from it.
    Object& implement = make("Implement");
    ProgressImage& progress = implement.add_component<ProgressImage>();
    Object& bar = make("ProgressBar", nullptr, false);
    engine::Image& image = make("PloughprogImage", &bar).add_component<engine::Image>();
    engine::RectTransform& icon = make("TractorIcon", &bar).add_component<engine::RectTransform>();

    explicit ProgressFarm(bool with_harvester = false) {
        add_audio();
        add_tractor();
        if (with_harvester) add_harvester();
        image.filled = true;
        image.fill_amount = 0;
        // A start away from zero shows that the icon's x is set and not added to: the first furrow
        // gives 8.2, where adding would give -21.8.
        icon.anchored_position = {-30, -12};
        progress.PloughprogImage = image;
        progress.Tractor = icon;
        start();
        // The harvester needs a frame after activation to claim its instance, which must be done
        // before any marker can complete the level and stop it.
        if (with_harvester) {
            harvester->set_active(true);
            frames(1);
        }
    }

    Object& marker(const std::string& tag) {
        Object& m = make(tag + std::to_string(markers.size()), nullptr, true, tag);
        // Plants get a disabled animator and a volume because the counter switches the first on
        // and the second off when a plant is met.
        if (tag == "Harvest") {
            m.add_component<engine::Animator>().set_enabled(false);
            m.add_component<engine::TriggerVolume>(Vec3{1, 1, 1});
        }
        markers.push_back(&m);
        return m;
    }
    // Makes a new marker for each contact, since a marker counts only once. No frame runs between
    // contacts.
    void pass(const std::string& tag, int n) {
        for (int i = 0; i < n; ++i)
            enter(implement, marker(tag));
    }
    std::vector<Object*> markers;
};

// One row per marker tag. The icon stands at count times step, and full_x is threshold times step,
// for example 62 * 13.23 = 820.26.
struct Kind {
    const char* tag;
    int threshold;
    float step;
    float full_x;
};

const Kind kKinds[] = {
    {"PloughProgressTrig", 100, 8.2f, 820.0f},
    {"WheatSead", 62, 13.23f, 820.26f},
    {"Harvest", 210, 4.05f, 850.5f},
};

TEST(ProgressImage, EachKindCompletesAtItsThresholdAndAgainPastIt) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.tag);
        const bool harvest = std::string(kind.tag) == "Harvest";
        // A new farm for each kind, because the count is shared between tags and would carry over.
        ProgressFarm f(harvest);
        EXPECT_FALSE(f.bar.active_self());

        f.pass(kind.tag, 1);
        EXPECT_TRUE(f.bar.active_self()) << "the bar shows at the first counted marker";
        EXPECT_FLOAT_EQ(f.icon.anchored_position.x, kind.step);
        EXPECT_FLOAT_EQ(f.icon.anchored_position.y, -12) << "only x moves";

        // One marker has already passed, so this brings the count to one below the threshold: 99,
        // 61 or 209.
        f.pass(kind.tag, kind.threshold - 2);
        EXPECT_EQ(f.progress.count, kind.threshold - 1);
        EXPECT_FLOAT_EQ(f.image.fill_amount, (kind.threshold - 1) / static_cast<float>(kind.threshold));
        EXPECT_EQ(f.coins(), 0) << "no completion below the threshold";
        EXPECT_TRUE(f.rccCanvas.active_self());
        if (harvest) {
            EXPECT_FALSE(f.harvester->get_component<engine::Body>()->kinematic);
        }

        f.pass(kind.tag, 1);
        EXPECT_NEAR(f.icon.anchored_position.x, kind.full_x, 1e-3);
        EXPECT_FLOAT_EQ(f.image.fill_amount, 1.0f);
        EXPECT_EQ(f.coins(), 1000) << "the level completes at the threshold";
        EXPECT_FALSE(f.rccCanvas.active_self());
        if (harvest) {
            EXPECT_TRUE(f.harvester->get_component<engine::Body>()->kinematic) << "the harvester stops";
            EXPECT_FALSE(f.harvester->get_component<engine::VehicleController>()->engine_running());
        }

        // The count is now one past the threshold. For furrows an unlimited icon would move to 101
        // * 8.2 = 828.2, but it must stay at 820.
        f.pass(kind.tag, 1);
        EXPECT_EQ(f.coins(), 2000) << "a marker past the threshold completes the level again";
        EXPECT_NEAR(f.icon.anchored_position.x, kind.full_x, 1e-3) << "the icon stays at the end";
        EXPECT_FLOAT_EQ(f.image.fill_amount, 1.0f);
    }
}

TEST(ProgressImage, OneCountServesEveryTag) {
    // The tag of the last marker picks the threshold and the step, which are then applied to the
    // whole count. Both icon_x and fill therefore follow the last tag in passes, whatever came
    // before it.
    struct Case {
        std::vector<std::pair<const char*, int>> passes;
        int completions;
        float icon_x;
        float fill;
    };
    const Case cases[] = {
        // 50 furrows then 12 seeds: the seeds' threshold of 62 is met by the combined count.
        {{{"PloughProgressTrig", 50}, {"WheatSead", 12}}, 1, 62 * 13.23f, 1.0f},
        // 61 seeds and one furrow: 62 is far below the furrows' 100.
        {{{"WheatSead", 61}, {"PloughProgressTrig", 1}}, 0, 62 * 8.2f, 0.62f},
        // 99 furrows then one plant: 100 of 210.
        {{{"PloughProgressTrig", 99}, {"Harvest", 1}}, 0, 100 * 4.05f, 100 / 210.0f},
        // 70 seeds (complete from the 62nd on, 9 times), then furrows bring it to 100.
        {{{"WheatSead", 70}, {"PloughProgressTrig", 30}}, 9 + 1, 820.0f, 1.0f},
    };
    for (const Case& c : cases) {
        ProgressFarm f(true);
        for (const auto& [tag, n] : c.passes)
            f.pass(tag, n);
        SCOPED_TRACE(f.markers.size());
        // In the last case counts 62 to 70 complete as seeds, 71 to 99 do not because a furrow
        // needs 100, and the 100th completes once more.
        EXPECT_EQ(f.coins(), 1000 * c.completions);
        EXPECT_NEAR(f.icon.anchored_position.x, c.icon_x, 1e-3);
        EXPECT_NEAR(f.image.fill_amount, c.fill, 1e-6);
    }
}

TEST(ProgressImage, MarkersAreSpentAtTheirFirstMeeting) {
    ProgressFarm f(true);
    Object& furrow = f.marker("PloughProgressTrig");
    Object& seed = f.marker("WheatSead");
    Object& plant = f.marker("Harvest");
    // The reference to the furrow dangles once the object is destroyed, so only this Ref, which
    // then tests false, may be used afterwards.
    engine::Ref<Object> furrowRef = furrow;
    // Each marker met twice in one step, as by a vehicle with two volumes.
    for (Object* m : {&furrow, &seed, &plant}) {
        f.enter(f.implement, *m);
        f.enter(f.implement, *m);
    }
    // The second contact still used the furrow, so its destruction must not happen during the
    // first; it is checked after this frame.
    f.frames(1);

    EXPECT_FALSE(furrowRef) << "a furrow marker is destroyed";
    EXPECT_FALSE(seed.active_self()) << "a seed is deactivated";
    EXPECT_TRUE(plant.get_component<engine::Animator>()->enabled()) << "a plant's animation starts";
    EXPECT_FALSE(plant.get_component<engine::TriggerVolume>()->enabled()) << "a plant loses its volume";
    EXPECT_TRUE(plant.active_self());
    EXPECT_EQ(f.progress.count, 3);
}

TEST(ProgressImage, OtherTagsAreIgnored) {
    ProgressFarm f;
    for (const char* tag : {"Untagged", "Plough", "Plough Area", "harvest"})
        f.pass(tag, 1);
    EXPECT_EQ(f.progress.count, 0);
    EXPECT_FALSE(f.bar.active_self());
    // Still the starting value. Even a recalculation with a count of zero would have moved the
    // icon to 0.
    EXPECT_FLOAT_EQ(f.icon.anchored_position.x, -30);
}

// Real volumes: a seed drill driving over a row of seeds and back counts each seed once.
TEST(ProgressImage, DrivingBackOverSpentMarkersCountsNothing) {
    ProgressFarm f(true);
    f.implement.add_component<engine::Body>().kinematic = true;
    f.implement.add_component<engine::TriggerVolume>(0.4f);
    f.implement.set_position({0, 0, -5});
    for (int i = 0; i < 5; ++i) {
        Object& seed = f.marker(i % 2 ? "WheatSead" : "Harvest");
        // marker() gives a volume to plants only, so the seeds at odd positions need their own
        // here or the implement would pass through them unnoticed.
        if (i % 2) seed.add_component<engine::TriggerVolume>(0.4f);
        seed.set_position({0, 0, static_cast<float>(2 * i)});
    }
    f.frames(2);
    for (int pass = 0; pass < 2; ++pass) {
        // Steps of 0.25 are shorter than the 0.4 radius, so no marker between z 0 and z 8 is
        // jumped over.
        for (float z = -5; z <= 13; z += 0.25f) {
            // The second pass mirrors the first: 8 - z runs from 13 back to -5, meeting the
            // markers in reverse order.
            f.implement.set_position({0, 0, pass ? 8 - z : z});
            f.frames(2);
        }
    }
    EXPECT_EQ(f.progress.count, 5);
}

}  // namespace
}  // namespace furrow::testing
