// The career levels, one root each, all off until the level manager switches on the selected one.
// A level holds its opening cutscene, its boarding zone, its direction marker, its field of counted
// markers and the zones and cutscenes of its task. Levels 0 to 5 tell the story of one season in
// the north field; level 6 is the three-second bonus run.

#include "scenes/gameplay/farm.h"
#include "scenes/gameplay/kinds.h"

namespace furrow::scenes::farm {

namespace {

// The footprint repeats the x and z of kBoardingZoneSize, as kTaskZone repeats those of
// kTaskZoneSize, so a new size has to be entered in both places or the drawn spot no longer
// matches the ground that reacts.
const Look kBoardingZone = kinds::look(kinds::spot, {2.5f, 3}, layer::field);
const Look kTaskZone = kinds::look(kinds::spot, {6, 4}, layer::field);
const Look kBeacon = kinds::look(kinds::beacon, {1, 1}, layer::beacon);
const Look kFurrow = kinds::look(kinds::furrow_mark, {1, 1}, layer::marker);
const Look kSeed = kinds::look(kinds::seed_mark, {1, 1}, layer::marker);
const Look kWheat = kinds::look(kinds::ripe_wheat, {1, 1}, layer::marker);

constexpr Vec3 kBoardingZoneSize{2.5f, 2, 3};
constexpr Vec3 kTaskZoneSize{6, 3, 4};

// An opening cutscene: it plays as its level switches on, with the farmer off stage.
Object& opening(Engine& engine, std::string name, Object& level, Vec3 at, std::string title, double length,
                std::initializer_list<Narration> lines, const Farmer& farmer) {
    // The narration times are offsets from the start of the cutscene, so they have to rise and
    // stay below `length`: the fireworks run for 36 with lines at 0, 12 and 24.
    auto& t = cutscene(engine, std::move(name), &level, at, std::move(title), length, lines, true);
    // The level root is still off when this runs, so marking the cutscene active starts nothing
    // yet; it takes effect when the root is switched on.
    t.object().set_active(true);
    t.hide_while_playing.push_back(farmer.TPController);
    return t.object();
}

// Copies the pointers only. The markers stay children of their field, and `more` can still be used
// afterwards.
void append(std::vector<Object*>& to, const std::vector<Object*>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

Object& field_area(Engine& engine, Object& level, std::string name) {
    return area(engine, std::move(name), "Plough Area", &level, kFieldCentre, kFieldSize);
}

// The north field as the story left it before this level: ploughed, sown, cut.
void field_ground(Engine& engine, Object& level, const MapKind& kind) {
    prop(engine, "FieldGround", &level, kFieldCentre, kinds::look(kind, {kFieldSize.x, kFieldSize.z}, layer::field));
}

// The object pointers are copied at the call, so the cutscene, zone or marker passed as `when` or
// `target` must already have been created and stored in Levels. That is why each level adds its
// objectives last.
void objective(Levels& l, Object* when, std::string text, Object* target = nullptr) {
    l.objectives.push_back({when, target, std::move(text), {}, false});
}

// Field work: the way points to the nearest marker still standing.
void field_work(Levels& l, Object* when, std::string text, std::string progress) {
    // No target is stored because the nearest marker changes as the work goes on; the final true
    // sets this entry apart from a plain objective, and `progress` is the word for the work done.
    l.objectives.push_back({when, nullptr, std::move(text), std::move(progress), true});
}

// The index in l.Level and the number in the object's name are the same only because the name is
// taken from the size before the push: the first call makes Level0 at index 0. The story comments
// count from one, so "Level 5" is the root Level4.
Object& level_root(Engine& engine, Levels& l) {
    Object& root = point(engine, "Level" + std::to_string(l.Level.size()), nullptr, {}, 0, false);
    l.Level.push_back(&root);
    return root;
}

// Level 1 of the story: plough the north field.
void ploughing(Engine& engine, Levels& l, const Farmer& farmer) {
    Object& level = level_root(engine, l);
    l.fireWorksTM = &opening(engine, "fireWorksTM", level, kFieldCentre, "Fireworks over the village", 36,
                             {{0, "Fireworks light up the sky: the village celebrates the new season."},
                              {12, "Tomorrow the north field must be ploughed before the rains."},
                              {24, "The old tractor waits in the farmyard."}},
                             farmer);
    // The last argument keeps this zone off at first. It is stored twice, under its own name and
    // in boarding_zones, and both pointers refer to the same object.
    l.TractorPickL1 = &zone(engine, "TractorPickL1", "PickTractor", &level, boarding_step(kTractorStart),
                            kBoardingZoneSize, kBoardingZone, false);
    // This list has one entry for each level that has such a zone, not one for each level.
    // Harvesting adds none, so from there on the index falls behind: Level5's zone is entry 4 and
    // Level6's is entry 5.
    l.boarding_zones.push_back(l.TractorPickL1);
    l.PickTractoranim =
        &cutscene(
             engine, "PickTractoranim", &level, kTractorStart + Vec3{-3, 2, -3}, "Hitching the plough", 5.25,
             {{0, "The farmer backs the tractor onto the plough."}, {3, "Pins in, chains tight: the plough is on."}},
             true)
             .object();
    // The beacon stands on the line of the first furrow row, x -13.5, and two units south of its
    // first mark at z 20.5, so the player lines up with the row before driving north.
    l.L1Directon = &prop(engine, "L1Directon", &level, {-13.5f, 0, 18.5f}, kBeacon, false);
    Object& field = field_area(engine, level, "PloughField");
    // This covers the same ground as the field around it but carries a different second name,
    // "Plough" instead of "Plough Area", so the two can be told apart.
    area(engine, "PloughSoil", "Plough", &field, kFieldCentre, kFieldSize);
    // Ten rows of ten furrow marks, driven north along each row.
    append(l.counted_markers,
           marker_rows(engine, field, "Furrow", "PloughProgressTrig", {-13.5f, 0, 20.5f}, {10, 3}, 10, 3, kFurrow));

    // The steps are listed in story order, each tied to the object that stands for that stage:
    // opening, boarding zone, hitching cutscene, then direction marker.
    objective(l, l.fireWorksTM, "The season begins. Then walk to the tractor in the farmyard", l.TractorPickL1);
    objective(l, l.TractorPickL1, "Walk to the tractor in the farmyard: step onto the spot (+) beside it");
    objective(l, l.PickTractoranim, "The plough is being hitched on", l.L1Directon);
    field_work(l, l.L1Directon, "Plough the north field: drive over every furrow mark (\")", "Ploughed");
}

// Level 2: sow the ploughed field.
void sowing(Engine& engine, Levels& l, const Farmer& farmer) {
    Object& level = level_root(engine, l);
    l.PlayerRestingTM = &opening(engine, "PlayerRestingTM", level, kShedFarmer, "A well-earned rest", 32.7,
                                 {{0, "Evening: the farmer rests under the neem tree after the ploughing."},
                                  {11.7, "Night passes and the sun comes up over the farm."},
                                  {22, "Time to sow the wheat. The seed drill is ready at the shed."}},
                                 farmer);
    // The bonus level has a zone with this same name, so a lookup by name alone is ambiguous;
    // boarding_zones gives the exact object.
    l.boarding_zones.push_back(&zone(engine, "TractorPickTrig", "TractorPickTrig", &level, boarding_step(kShedTractor),
                                     kBoardingZoneSize, kBoardingZone));
    // As in the ploughing level, the beacon is in line with the first row and two units south of
    // its first mark, here at z 21.5.
    l.L2Directon = &prop(engine, "L2Directon", &level, {-12.25f, 0, 19.5f}, kBeacon, false);
    field_ground(engine, level, kinds::ploughed);
    Object& field = field_area(engine, level, "SowingField");
    // Six rows of eight seeds, then two shorter rows of seven at the east end.
    std::vector<Object*> seeds =
        marker_rows(engine, field, "Seed", "WheatSead", {-12.25f, 0, 21.5f}, {6, 3.5f}, 8, 3.5f, kSeed);
    // The first block ends at x -12.25 + 5 * 3.5 = 5.25, so starting at 8.75 keeps the spacing of
    // 3.5. The last argument continues the numbering: 48 seeds exist already, so these are Seed48
    // to Seed61 and no name repeats.
    append(seeds, marker_rows(engine, field, "Seed", "WheatSead", {8.75f, 0, 21.5f}, {2, 3.5f}, 7, 3.5f, kSeed,
                              static_cast<int>(seeds.size())));
    // Under each seed mark the sown soil it leaves once the drill has passed.
    for (Object* seed : seeds)
        prop(engine, seed->name() + "Sown", &field, seed->position(), kinds::look(kinds::sown, {1, 1}, layer::field));
    // Only the 62 seed marks are counted. The sown patches beneath them are scenery and must stay
    // out of this list, or the total would include things the drill cannot sow.
    append(l.counted_markers, seeds);

    // back() is this level's zone only because it was pushed just above; adding another zone in
    // between would point the objective at the wrong one.
    objective(l, l.PlayerRestingTM, "A night's rest. Then walk to the seed-drill tractor at the shed",
              l.boarding_zones.back());
    objective(l, l.boarding_zones.back(), "Walk to the tractor at the shed: step onto the spot (+) beside it");
    field_work(l, l.L2Directon, "Sow the north field: drive over every seed mark (o)", "Sown");
}

// Level 3: the young plants wilt; start the tubewell.
void irrigation(Engine& engine, Levels& l, const Farmer& farmer) {
    Object& level = level_root(engine, l);
    l.PlantsSadTM = &opening(engine, "PlantsSadTM", level, kFieldCentre, "Thirsty plants", 15,
                             {{0, "Weeks without rain: the young wheat droops in the dry soil."},
                              {8, "The tubewell by the canal must be started, now."}},
                             farmer);
    // These 48 plants are scenery and are not added to counted_markers. Row 2, plant 3 is
    // WiltedPlant19 at x -2.5, z 31.5.
    for (int row = 0; row < 6; ++row)
        for (int i = 0; i < 8; ++i)
            prop(engine, "WiltedPlant" + std::to_string(row * 8 + i), &level, {-12.5f + 5 * row, 0, 21 + 3.5f * i},
                 kinds::look(kinds::young_wheat, {1, 1}, layer::marker));
    field_ground(engine, level, kinds::sown);
    l.TubewellTrig = &zone(engine, "TubewellTrig", "Tubewell", &level, kTubewell + Vec3{4, 0, 0}, {2.5f, 2, 2.5f},
                           kBoardingZone, false);
    // The tubewell is reached on foot and nothing is boarded here, but its zone shares the list
    // with the tractor zones.
    l.boarding_zones.push_back(l.TubewellTrig);
    // An empty parent that starts off. The beacon below it is not switched off itself, so it
    // appears and disappears with this object.
    l.TubewellDirection = &point(engine, "TubewellDirection", &level, kTubewell + Vec3{4, 0, 0}, 0, false);
    // The position is written out in full from kTubewell although the parent already stands there:
    // these helpers are given scene positions, not offsets from the parent.
    l.L3Direction = &prop(engine, "L3Direction", l.TubewellDirection, kTubewell + Vec3{4, 0, 1.5f}, kBeacon);
    l.TubewelStartedTM = &cutscene(engine, "TubewelStartedTM", &level, kTubewell, "The tubewell starts", 19.5,
                                   {{0, "The farmer throws the switch; the pump shudders into life."},
                                    {7, "Cold water gushes into the canal and runs along the rows."},
                                    {14, "Leaf by leaf, the wheat lifts itself towards the sun."}},
                                   true)
                              .object();

    objective(l, l.PlantsSadTM, "The wheat is thirsty. Then walk to the tubewell by the canal", l.TubewellTrig);
    objective(l, l.TubewellTrig, "Walk to the tubewell (W) by the canal: step onto its spot (+)");
    objective(l, l.TubewelStartedTM, "The tubewell runs: the field drinks");
}

// Level 4: the wheat is ripe; drive to town and buy a harvester.
void buying(Engine& engine, Levels& l, const Farmer& farmer) {
    Object& level = level_root(engine, l);
    l.CropReadyTM = &opening(engine, "CropReadyTM", level, kFieldCentre, "Golden wheat", 15.8,
                             {{0, "Months later the north field is a sea of golden wheat."},
                              {8, "Too much to cut by hand: a harvester is needed. The dealer is in town."}},
                             farmer);
    // Scenery again: 56 ripe plants that look like the ones to be harvested in the next level but
    // are neither counted nor placed in a field area. The last, RipeWheat55, stands at x 12, z
    // 45.5.
    for (int row = 0; row < 7; ++row)
        for (int i = 0; i < 8; ++i)
            prop(engine, "RipeWheat" + std::to_string(row * 8 + i), &level, {-12 + 4.0f * row, 0, 21 + 3.5f * i},
                 kinds::look(kinds::ripe_wheat, {1, 1}, layer::marker));
    field_ground(engine, level, kinds::sown);
    l.boarding_zones.push_back(&zone(engine, "PicktractorL4", "PicktractorL4", &level, boarding_step(kShedTractor),
                                     kBoardingZoneSize, kBoardingZone));
    // The dealer's zone is four units deep, so three units north of its centre puts the beacon
    // just outside the spot instead of on top of it.
    l.L4Directon = &prop(engine, "L4Directon", &level, kDealer + Vec3{0, 0, 3}, kBeacon, false);
    // The stall stops have no look of their own: the stall stands beside the road.
    area(engine, "SabziWala", "SabziWala", &level, kVegetableCart, {4, 3, 4});
    // The cart is a stop on the way and not part of the task, so it gets no objective and its area
    // is not added to task_zones.
    l.SabziRehriTM = &cutscene(engine, "SabziRehriTM", &level, kVegetableCart, "The vegetable cart", 40,
                               {{0, "\"Fresh tomatoes! Okra! Spinach!\" calls the vegetable seller."},
                                {15, "He waves as the tractor rumbles past his cart."},
                                {30, "\"Good luck in town, brother!\""}},
                               false)
                          .object();
    Object& buy = zone(engine, "BuyHarvester", "BuyHarvester", &level, kDealer, kTaskZoneSize, kTaskZone);
    // The dealer's zone is entry 0 of task_zones and the grain market's becomes entry 1; other
    // levels add none, so the index is not a level number.
    l.task_zones.push_back(&buy);
    l.BuyHarvesterTM = &cutscene(engine, "BuyHarvesterTM", &level, kDealer + Vec3{0, 0, -6}, "At the dealer", 25,
                                 {{0, "The dealer walks the farmer along a row of shining harvesters."},
                                  {9, "They haggle over chai; hands are shaken."},
                                  {18, "The new harvester will be at the farm by morning."}},
                                 true)
                            .object();

    Object* boarding = l.boarding_zones.back();
    objective(l, l.CropReadyTM, "The wheat is ripe. Then walk to the tractor at the shed", boarding);
    objective(l, boarding, "Walk to the tractor at the shed: step onto the spot (+) beside it");
    objective(l, l.L4Directon, "Drive east along the road to the harvester dealer (D): into the spot (+) at its gate",
              &buy);
    objective(l, l.BuyHarvesterTM, "Buying the harvester");
}

// Level 5: harvest the wheat with the new machine.
void harvesting(Engine& engine, Levels& l, const Farmer& farmer, const Vehicles& vehicles) {
    Object& level = level_root(engine, l);
    // The farmer starts this level at the harvester, so there is no boarding zone and no direction
    // marker to build.
    l.HarvestingTM = &opening(
        engine, "HarvestingTM", level, kHarvesterStart, "The new harvester", 8.5,
        {{0, "The new harvester arrives at the edge of the field."}, {4, "The farmer climbs up into the cab."}},
        farmer);
    Object& field = field_area(engine, level, "WheatField");
    // Fourteen rows of fifteen plants; the cutter takes two rows a pass.
    const std::vector<Object*> planted =
        marker_rows(engine, field, "Wheat", "Harvest", {-13, 0, 20}, {14, 2}, 15, 2, kWheat);
    // The plant's cut animation plays once the cutter reaches it, and leaves stubble.
    for (Object* plant : planted) {
        // The animator is added disabled so that the plant stands still and ripe; enabling it is
        // what marks the plant as cut.
        plant->add_component<engine::Animator>("Cut").set_enabled(false);
        // The result is used without a check, so every plant must have been given a Renderer by
        // marker_rows through kWheat.
        auto* look = plant->get_component<engine::Renderer>();
        look->playing_glyph = kinds::cut_wheat.glyph;
        look->playing_colour = kinds::cut_wheat.colour;
    }
    // With 14 rows of 15 this adds 210 plants. The list runs on across levels: entries 0 to 99 are
    // furrows, 100 to 161 seeds and 162 to 371 wheat.
    append(l.counted_markers, planted);
    field_ground(engine, level, kinds::sown);

    objective(l, l.HarvestingTM, "The new harvester arrives");
    // The harvester itself is the condition here. It does not belong to the level root, so the
    // vehicles have to be built before the levels.
    field_work(l, vehicles.Harvester, "Harvest the wheat: drive the harvester over every ripe plant (Y)", "Harvested");
}

// Level 6: take the wheat to the grain market.
void collecting(Engine& engine, Levels& l, const Farmer& farmer) {
    Object& level = level_root(engine, l);
    l.CollectWheatTM = &opening(engine, "CollectWheatTM", level, kTrolleyStart, "Sacks of wheat", 7,
                                {{0, "The threshed wheat is bagged and loaded onto the trolley."},
                                 {4, "Now to the grain market, past the juice stall."}},
                                farmer);
    l.boarding_zones.push_back(&zone(engine, "PicktractorL6", "PicktractorL6", &level, boarding_step(kTractorStart),
                                     kBoardingZoneSize, kBoardingZone));
    // Placed like the dealer's beacon, three units north of a zone four units deep, so it stays
    // clear of the spot.
    l.L6Directon = &prop(engine, "L6Directon", &level, kMarket + Vec3{0, 0, 3}, kBeacon, false);
    area(engine, "JuicePoint", "Juice Point", &level, kJuiceStall, {4, 3, 4});
    l.JuicePointTM = &cutscene(engine, "JuicePointTM", &level, kJuiceStall, "The juice point", 43,
                               {{0, "The juice seller presses sugarcane through his rollers."},
                                {15, "\"A glass for the road? On the house, for the harvest!\""},
                                {30, "The farmer drinks, waves, and drives on."}},
                               false)
                          .object();
    Object& collection = zone(engine, "Wheatcollection", "Wheatcollection", &level, kMarket, kTaskZoneSize, kTaskZone);
    l.task_zones.push_back(&collection);
    l.CollectingWheatTM =
        &cutscene(engine, "CollectingWheatTM", &level, kMarket + Vec3{0, 0, -6}, "At the grain market", 10,
                  {{0, "The trolley is weighed and the sacks are handed over."},
                   {5, "A good price: the season's work is paid."}},
                  true)
             .object();
    // Each level lays its own ground, because the roots are separate and nothing done to the field
    // in one level carries over to the next. After the harvest that ground is stubble.
    field_ground(engine, level, kinds::cut_wheat);

    Object* boarding = l.boarding_zones.back();
    objective(l, l.CollectWheatTM, "The wheat is loaded. Then walk to the tractor in the farmyard", boarding);
    objective(l, boarding, "Walk to the tractor in the farmyard: step onto the spot (+) beside it");
    objective(l, l.L6Directon, "Drive west along the road to the grain market (G): into the spot (+) at its gate",
              &collection);
    objective(l, l.CollectingWheatTM, "Handing the wheat over");
}

// Level 7: a bonus against a three-second clock.
void bonus(Engine& engine, Levels& l) {
    // There is no opening cutscene here, so the farmer is not needed as an argument and the level
    // begins with its boarding zone.
    Object& level = level_root(engine, l);
    l.boarding_zones.push_back(&zone(engine, "TractorPickTrig", "TractorPickTrig", &level, boarding_step(kTractorStart),
                                     kBoardingZoneSize, kBoardingZone));
    prop(engine, "BonusSign", &level, {-6, 0, 2}, kinds::look(kinds::sign, {1, 1}, layer::building))
        .add_component<engine::Text>("Bonus round: three seconds on the clock", true);
    // The only objective of this level; the time limit itself is not set here.
    objective(l, l.boarding_zones.back(), "Quick: step onto the spot (+) beside the tractor");
}

}  // namespace

Levels build_levels(Engine& engine, const Farmer& farmer, const Vehicles& vehicles) {
    Levels l;
    // The order of these calls is the order of the levels, since level_root numbers them as they
    // come. Moving one renumbers the roots and shifts the entries of counted_markers,
    // boarding_zones and task_zones.
    ploughing(engine, l, farmer);
    sowing(engine, l, farmer);
    irrigation(engine, l, farmer);
    buying(engine, l, farmer);
    harvesting(engine, l, farmer, vehicles);
    collecting(engine, l, farmer);
    // Read before the bonus level is added, so it is 6 while l.Level ends with 7 entries. These
    // match kStoryLevelCount and kCareerLevelCount in gameplay_scene.h, which must be changed
    // along with any level added or removed here.
    l.story_levels = static_cast<int>(l.Level.size());
    bonus(engine, l);
    return l;
}

}  // namespace furrow::scenes::farm
