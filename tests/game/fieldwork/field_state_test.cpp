// In a field and out of it: the plough's furrows and rig, the harvester's cutters, the tractor's
// dust and seed effects.

#include <gtest/gtest.h>

#include "tests/game/fieldwork/farm_scene.h"

namespace furrow::testing {
namespace {

// Builds the hierarchy the plough searches: tractor, PloughRig with the animator, PloughArm,
// PloughBlade with the plough component. The component sits two levels below its animator, so
// moving either object changes what these tests check.
struct PloughFarm : Farm {
    Object* rig = nullptr;
    engine::Animator* rigAnimator = nullptr;
    Object* blade = nullptr;
    plough* implement = nullptr;
    Object* ploughModel = nullptr;
    std::vector<engine::TrailEffect*> trails;

    PloughFarm() {
        add_tractor();
        Object& r = make("PloughRig", tractor);
        rigAnimator = &r.add_component<engine::Animator>("Up");
        rigAnimator->transitions = {{"PlougherDown", "Down"}, {"PlougherUp", "Up"}};
        Object& arm = make("PloughArm", &r);
        Object& b = make("PloughBlade", &arm);
        implement = &b.add_component<plough>();
        for (const char* name : {"FurrowLeft", "FurrowRight"}) {
            auto& trail = make(name, &b).add_component<engine::TrailEffect>();
            trails.push_back(&trail);
            // The component and the trails list share the same two effects, so emitting() and
            // silent() read exactly what the plough drives.
            implement->PloghRenderer.push_back(trail);
        }
        Object& holder = make("PloughMount", &*seat->Plougher);
        // Created inactive, so a later active state can only come from the plough. It hangs under
        // a holder, a grandchild of Plougher rather than a direct child.
        ploughModel = &make("PloughModel", &holder, false);
        ploughModel->add_component<engine::Animator>();
        rig = &r;
        blade = &b;
        start();
    }

    // Not the opposite of silent(): with one trail on and one off both return false. Tests
    // therefore expect one of them to be true, never the other to be false.
    bool emitting() const {
        for (auto* t : trails)
            if (!t->emitting) return false;
        return true;
    }
    bool silent() const {
        for (auto* t : trails)
            if (t->emitting) return false;
        return true;
    }
};

TEST(Plough, LowersAndDrawsFurrowsOnlyInsideAField) {
    PloughFarm f;
    Object& field = f.make("Field", nullptr, true, "Plough");
    f.frames(2);
    EXPECT_TRUE(f.silent());

    // enter() delivers the contact directly, so neither object needs a trigger volume in this
    // test.
    f.enter(*f.blade, field);
    EXPECT_TRUE(f.implement->InPloghArea);
    EXPECT_EQ(f.rigAnimator->state(), "Down") << "the grandparent's animator lowers the plough";
    EXPECT_TRUE(f.ploughModel->active_self()) << "the plough model under Plougher is switched on";
    EXPECT_TRUE(f.silent()) << "the trails follow at the next physics step";
    f.frames(2);
    EXPECT_TRUE(f.emitting());

    f.leave(*f.blade, field);
    EXPECT_FALSE(f.implement->InPloghArea);
    EXPECT_EQ(f.rigAnimator->state(), "Up");
    f.frames(2);
    EXPECT_TRUE(f.silent());
}

TEST(Plough, IgnoresEveryOtherTag) {
    PloughFarm f;
    // Matching is exact and case-sensitive. "Plough Area" is a real tag in this game, the one the
    // harvester and TriggerManager answer to, yet the plough must ignore it.
    for (const char* tag : {"Plough Area", "plough", "Untagged"}) {
        Object& zone = f.make(tag, nullptr, true, tag);
        f.enter(*f.blade, zone);
    }
    f.frames(2);
    EXPECT_FALSE(f.implement->InPloghArea);
    // The state alone would prove little, since a stray PlougherUp also leaves the animator in
    // "Up"; the count catches it.
    EXPECT_EQ(f.rigAnimator->trigger_count(), 0);
    EXPECT_FALSE(f.ploughModel->active_self());
    EXPECT_TRUE(f.silent());
}

// Real volumes: the tractor drags the blade across a field box.
TEST(Plough, FollowsTheFieldVolumeAsTheTractorDrives) {
    PloughFarm f;
    f.tractor->get_component<engine::Body>()->kinematic = true;
    f.blade->add_component<engine::TriggerVolume>(0.5f);
    Object& field = f.make("Field", nullptr, true, "Plough");
    field.set_position({0, 0, 10});
    // Even if 6 were a half size, the box would begin at z 4, well clear of the blade's 0.5 radius
    // at z 0, so the first check starts outside.
    field.add_component<engine::TriggerVolume>(Vec3{6, 2, 6});
    f.frames(3);
    EXPECT_FALSE(f.implement->InPloghArea);

    f.tractor->set_position({0, 0, 10});
    f.frames(3);
    EXPECT_TRUE(f.implement->InPloghArea);
    EXPECT_TRUE(f.emitting());

    f.tractor->set_position({0, 0, 30});
    f.frames(3);
    EXPECT_FALSE(f.implement->InPloghArea);
    EXPECT_TRUE(f.silent());
    // One trigger for lowering and one for raising: the frames spent inside the box must not fire
    // further ones.
    EXPECT_EQ(f.rigAnimator->trigger_count(), 2);
}

// The harvester is still inactive after start(); each test that needs it running activates it and
// lets a frame pass.
struct HarvesterFarm : Farm {
    HarvesterFarm() {
        add_audio();
        add_tractor();
        add_harvester();
        start();
    }
    bool cutting() const {
        const Harvester& h = *harvesterMachine;
        return h.particleAffect->active_self() && h.InnerCutter->enabled() && h.outerCutter->enabled() &&
               h.Wheat->enabled();
    }
    // Requires all four parts to be off. A partly switched harvester is neither idle() nor
    // cutting(), so both helpers catch a forgotten part.
    bool idle() const {
        const Harvester& h = *harvesterMachine;
        return !h.particleAffect->active_self() && !h.InnerCutter->enabled() && !h.outerCutter->enabled() &&
               !h.Wheat->enabled();
    }
};

TEST(Harvester, ClaimsItsInstanceAndHidesItsExtrasWhenFirstActive) {
    HarvesterFarm f;
    EXPECT_FALSE(Harvester::instance) << "the harvester starts inactive";
    EXPECT_TRUE(f.harvesterMachine->JuiceShop->active_self());

    f.harvester->set_active(true);
    f.frames(1);
    EXPECT_EQ(Harvester::instance.get(), f.harvesterMachine);
    EXPECT_FALSE(f.harvesterMachine->JuiceShop->active_self());
    EXPECT_FALSE(f.harvesterMachine->Wheeling->active_self());
}

TEST(Harvester, CuttersRunOnlyInsideAField) {
    HarvesterFarm f;
    f.harvester->set_active(true);
    f.frames(1);
    Object& field = f.make("WheatField", nullptr, true, "Plough Area");
    Object& furrows = f.make("Furrows", nullptr, true, "Plough");
    EXPECT_TRUE(f.idle());

    f.enter(*f.harvester, furrows);
    EXPECT_TRUE(f.idle()) << "a plough zone is not a harvest field";
    f.enter(*f.harvester, field);
    EXPECT_TRUE(f.cutting());
    // The exit is filtered by tag too: leaving the furrows while still in the wheat must not stop
    // the cutters.
    f.leave(*f.harvester, furrows);
    EXPECT_TRUE(f.cutting());
    f.leave(*f.harvester, field);
    EXPECT_TRUE(f.idle());
}

TEST(Harvester, StopFreezesTheBodyAndKillsTheEngine) {
    HarvesterFarm f;
    f.harvester->set_active(true);
    f.frames(1);
    auto& vehicle = *f.harvester->get_component<engine::VehicleController>();
    // Started first, because otherwise the engine check at the end would pass even if
    // HarvesterStop() did nothing.
    vehicle.start_engine();
    f.harvesterMachine->HarvesterStop();
    EXPECT_TRUE(f.harvester->get_component<engine::Body>()->kinematic);
    EXPECT_FALSE(vehicle.engine_running());
}

TEST(TriggerManager, DustAndSeedsFollowTheField) {
    Farm f;
    f.add_tractor();
    f.start();
    Object& field = f.make("Field", nullptr, true, "Plough Area");
    Object& other = f.make("Furrows", nullptr, true, "Plough");
    f.enter(*f.tractor, other);
    EXPECT_FALSE(f.triggers->DustParticles->is_playing());

    f.enter(*f.tractor, field);
    EXPECT_TRUE(f.triggers->DustParticles->is_playing());
    // Dust is a particle system that plays and stops, while seeds are an object switched on and
    // off, so the two are checked differently.
    EXPECT_TRUE(f.triggers->SeedParticles->active_self());
    f.leave(*f.tractor, field);
    EXPECT_FALSE(f.triggers->DustParticles->is_playing());
    EXPECT_FALSE(f.triggers->SeedParticles->active_self());
}

TEST(TriggerManager, HearsFieldsWhileStillDisabled) {
    // The plough tractor's manager is switched on only after boarding; contacts reach it anyway.
    Farm f;
    f.add_tractor();
    // Disabled before start() and never enabled again, so the dust can only come from the contact
    // callback.
    f.triggers->set_enabled(false);
    f.start();
    Object& field = f.make("Field", nullptr, true, "Plough Area");
    f.enter(*f.tractor, field);
    EXPECT_TRUE(f.triggers->DustParticles->is_playing());
}

}  // namespace
}  // namespace furrow::testing
