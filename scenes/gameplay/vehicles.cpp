// The machines and the farmer: one tractor per catalogue entry, all parked at the farmyard and
// switched off (the level manager switches on the one the player owns), the harvester and the
// wheat trolley (both off until their level's cutscene), and the walking farmer.

#include "game/CharacterPlayer.h"
#include "game/Harvester.h"
#include "game/PlayerController.h"
#include "game/ProgressImage.h"
#include "game/TractorCatalogue.h"
#include "game/TriggerManager.h"
#include "game/plough.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/gameplay/farm.h"
#include "scenes/gameplay/kinds.h"

namespace furrow::scenes::farm {

namespace {

// The object's volume counts the field markers it touches onto the progress bar.
void count_markers(Object& o, const Hud& hud, Vehicles& v) {
    // The lookup result is stored as it comes, so the trigger volume must already be on the
    // object. The blade, the seeder and the harvester each add theirs just before calling this.
    // Entries follow build order, blade then seeder for each tractor and the harvester last, so
    // tractor 1 has entries 2 and 3.
    v.marker_counters.push_back(o.get_component<engine::TriggerVolume>());
    auto& progress = o.add_component<ProgressImage>();
    progress.PloughprogImage = hud.PloughprogImage;
    progress.Tractor = hud.progress_icon;
}

// The plough: a rig whose animator lowers and raises it, the blade two levels below that rig,
// drawing three furrows, and the soil-turning model the first field contact switches on.
Object& build_plough(Engine& engine, Object& tractor, const Hud& hud, Vehicles& v) {
    // Child positions are built by adding an offset to the tractor's own position, not given
    // relative to the parent. A bare offset here would put the plough near the map's origin.
    const Vec3 at = tractor.position() + Vec3{0, 0, -3.6f};
    // The implement starts off and is the single switch for the whole plough. The rig, arm and
    // blade under it are created on, while the shares start off on their own account and need a
    // switch of their own.
    Object& implement = point(engine, "Plougher", &tractor, at, 0, false);
    Object& model =
        prop(engine, "PloughShares", &implement, at, kinds::look(kinds::plough, {2.4f, 1.2f}, layer::vehicle), false);
    model.add_component<engine::Animator>("Turning");
    Object& rig = prop(engine, "PloughRig", &implement, at, kinds::look(kinds::plough, {2.4f, 1.2f}, layer::vehicle));
    auto& lift = rig.add_component<engine::Animator>("Up");
    // The rig starts in "Up". Each pair holds the trigger's name and then the state it leads to,
    // so whoever fires a trigger must use these exact names.
    lift.transitions = {{"PlougherDown", "Down"}, {"PlougherUp", "Up"}};
    Object& arm = point(engine, "PloughArm", &rig, at);
    Object& blade = point(engine, "PloughBlade", &arm, at);
    // The centre is raised by half the height of 1, so the box stands on the blade's level instead
    // of sinking half below it. It has to exist before count_markers looks it up.
    blade.add_component<engine::TriggerVolume>(Vec3{2.4f, 1, 1.2f}, Vec3{0, 0.5f, 0});
    count_markers(blade, hud, v);
    auto& furrows = blade.add_component<plough>();
    for (int i = 0; i < 3; ++i) {
        // The trails spread evenly across the blade: i = 0, 1, 2 gives x offsets of -0.8, 0 and
        // 0.8, which keeps them inside its width of 2.4.
        Object& trail = point(engine, "FurrowTrail" + std::to_string(i), &blade, at + Vec3{-0.8f + 0.8f * i, 0, 0});
        auto& marks = trail.add_component<engine::TrailEffect>();
        // The trail borrows the look of ploughed ground and lies on the field layer, so it is
        // drawn beneath the markers and the vehicles.
        marks.glyph = kinds::ploughed.glyph;
        marks.colour = kinds::ploughed.colour;
        marks.layer = layer::field;
        furrows.PloghRenderer.push_back(&marks);
    }
    return implement;
}

Object& build_seeder(Engine& engine, Object& tractor, const Hud& hud, Vehicles& v) {
    // The seeder takes nearly the same place as the plough, 0.2 further forward, and both are
    // created off. Switching both on would lay one over the other.
    const Vec3 at = tractor.position() + Vec3{0, 0, -3.4f};
    Object& seeder =
        prop(engine, "Seeder", &tractor, at, kinds::look(kinds::seed_drill, {3, 1.4f}, layer::vehicle), false);
    seeder.add_component<engine::TriggerVolume>(Vec3{3, 1, 1.4f}, Vec3{0, 0.5f, 0});
    count_markers(seeder, hud, v);
    return seeder;
}

Object& build_tractor(Engine& engine, int index, const TractorModel& model, const Hud& hud, Vehicles& v) {
    // Each tractor is created off at the same spot. The index is the entry's place in kTractors
    // and becomes part of the name, so the first is "tractor0".
    Object& t = prop(engine, "tractor" + std::to_string(index), nullptr, kTractorStart,
                     kinds::look(kinds::tractor, {2.5f, 4}, layer::vehicle, std::string(model.colour)), false);
    // The harvester and the farmer's rig carry this tag too, so a test on the tag alone can't tell
    // which of them touched a volume.
    t.set_tag("Player");
    t.add_component<engine::Body>().linear_damping = 0.5f;
    t.add_component<engine::TriggerVolume>(Vec3{2.5f, 2.5f, 4}, Vec3{0, 1.25f, 0});
    // Boarding switches the controls on.
    auto& drive = t.add_component<engine::VehicleController>();
    drive.set_enabled(false);

    auto& poses = t.add_component<PlayerController>();
    // Two candidate balance points, both 0.6 up, with the second 2.8 further back. The drive
    // begins with the first, and PlayerController receives both.
    poses.Com = &point(engine, "Com", &t, kTractorStart + Vec3{0, 0.6f, 0.3f});
    poses.Com2 = &point(engine, "Com2", &t, kTractorStart + Vec3{0, 0.6f, -2.5f});
    drive.centre_of_mass = poses.Com;
    poses.characterSitTm = &prop(engine, "characterSitTm", &t, kTractorStart + Vec3{0, 1.6f, 0.2f},
                                 kinds::look(kinds::farmer, {1, 1}, layer::person), false);
    // The helper returns the timeline component, while PlayerController wants the object that
    // carries it, hence the object() call below. Both narration lines, at 0 and 2.5, fall within
    // the length of 4.4.
    auto& shot = cutscene(engine, "characterCamSitTm", &t, kTractorStart + Vec3{-2, 1.8f, 1}, "Climbing aboard", 4.4,
                          {{0, "The farmer climbs into the seat and grips the wheel."},
                           {2.5, "The engine coughs, then settles into a steady rumble."}},
                          true);
    poses.characterCamSitTm = &shot.object();
    // The order of these two calls fixes the order of the tractor's entries in v.marker_counters.
    poses.Plougher = &build_plough(engine, t, hud, v);
    poses.Seeder = &build_seeder(engine, t, hud, v);

    // Field effects; the boarding step for ploughing enables the manager.
    auto& field = t.add_component<TriggerManager>();
    field.set_enabled(false);
    // The two effects are handed over in different forms. The seed effect is an object that starts
    // off, while the dust object stays on and its effect component is told not to play by itself,
    // so starting the dust means playing the effect, not switching on the object.
    field.SeedParticles = &prop(engine, "SeedParticles", &t, kTractorStart + Vec3{0, 0.3f, -4.5f},
                                kinds::look(kinds::dust, {3, 1}, layer::marker), false);
    Object& dust = point(engine, "DustParticles", &t, kTractorStart + Vec3{0, 0.2f, -2.5f});
    auto& dust_effect = dust.add_component<engine::ParticleEffect>();
    dust_effect.play_on_enable = false;
    field.DustParticles = &dust_effect;
    return t;
}

}  // namespace

Vehicles build_vehicles(Engine& engine, const Hud& hud, const Environment& env) {
    Vehicles v;
    // The list keeps catalogue order, so v.tractor[i] is built from kTractors[i], and code that
    // picks a tractor by index relies on that.
    for (std::size_t i = 0; i < kTractors.size(); ++i)
        v.tractor.push_back(&build_tractor(engine, static_cast<int>(i), kTractors[i], hud, v));

    Object& combine = prop(engine, "Harvester", nullptr, kHarvesterStart,
                           kinds::look(kinds::harvester, {4.5f, 6}, layer::vehicle), false);
    combine.set_tag("Player");
    combine.add_component<engine::Body>().linear_damping = 0.5f;
    combine.add_component<engine::TriggerVolume>(Vec3{4.5f, 3, 6}, Vec3{0, 1.5f, 0});
    auto& drive = combine.add_component<engine::VehicleController>();
    // The tractors keep the controller's default speed and wheelbase; the harvester alone sets its
    // own. Its controller is also left enabled, so only the inactive object holds it back.
    drive.max_speed = 25;
    drive.wheelbase = 3.6f;
    count_markers(combine, hud, v);
    auto& machine = combine.add_component<Harvester>();
    machine.JuiceShop = env.JuiceShop;
    machine.Wheeling = hud.Wheeling;
    machine.particleAffect = &prop(engine, "particleAffect", &combine, kHarvesterStart + Vec3{0, 1, 3.5f},
                                   kinds::look(kinds::dust, {4.5f, 1}, layer::marker), false);
    // Builds one moving part at an offset from the harvester's start and returns its animator. The
    // animator is disabled while its object stays on, so the part is set going by enabling the
    // component.
    auto cutter_animator = [&](std::string name, Vec3 offset) {
        auto& a = point(engine, std::move(name), &combine, kHarvesterStart + offset)
                      .add_component<engine::Animator>("Spinning");
        a.set_enabled(false);
        return &a;
    };
    machine.InnerCutter = cutter_animator("InnerCutter", {0, 0.5f, 3});
    machine.outerCutter = cutter_animator("outerCutter", {0, 0.8f, 3.2f});
    machine.Wheat = cutter_animator("Wheat", {0, 1.2f, 1.5f});
    v.Harvester = &combine;

    Object& trolley =
        prop(engine, "Trolly", nullptr, kTrolleyStart, kinds::look(kinds::trolley, {2.5f, 4}, layer::vehicle), false);
    // A kinematic body is moved by code or animation, not by forces. The trolley has no tag,
    // trigger volume or controller of its own.
    trolley.add_component<engine::Body>().kinematic = true;
    v.Trolly = &trolley;
    return v;
}

Farmer build_farmer(Engine& engine) {
    Farmer f;
    Object& root = point(engine, "TPController", nullptr, kFarmerStart);
    f.TPController = &root;
    // The rig and the camera are siblings under the root, so switching off the root takes both
    // away together, while the camera follows the rig without inheriting its turns.
    Object& rig = point(engine, "playerRig", &root, kFarmerStart);
    rig.set_tag("Player");
    rig.add_component<engine::Body>();
    rig.add_component<engine::TriggerVolume>(0.5f, Vec3{0, 0.9f, 0});
    rig.add_component<engine::WalkingController>();
    rig.add_component<engine::Animator>("Idle");
    // Added here without its references. The wiring step later fetches it from this rig and
    // dereferences the result without a check, so it must be present by then.
    rig.add_component<CharacterPlayer>();
    f.playerRig = &rig;
    // The visible body is a separate child, so the farmer can be hidden while the rig's physics
    // and controls stay on.
    f.CharacterBody =
        &prop(engine, "CharacterBody", &rig, kFarmerStart, kinds::look(kinds::farmer, {1, 1}, layer::person));
    Object& camera = point(engine, "TPCCamera", &root, kFarmerStart + Vec3{0, 8, -6});
    camera.add_component<engine::Camera>().follow = &rig;
    f.TPCCamera = &camera;
    return f;
}

}  // namespace furrow::scenes::farm
