// The farm that every level shares: ground, roads, buildings, the placement points the cutscenes
// move the farmer and the tractor to, and a few living touches (drifting clouds, the canal's
// flowing water, the typed welcome board).

#include "game/Animationtexture.h"
#include "game/Movement.h"
#include "game/Text_Animation.h"
#include "game/envon.h"
#include "scenes/gameplay/farm.h"

namespace furrow::scenes::farm {

namespace {
Look ground(std::string glyph, Vec2 size, std::string colour) {
    return {std::move(glyph), size, layer::ground, std::move(colour)};
}
Look building(std::string glyph, Vec2 size, std::string colour) {
    return {std::move(glyph), size, layer::building, std::move(colour)};
}
}  // namespace

Environment build_environment(Engine& engine) {
    Environment e;
    // The level manager switches the environment on when it is created.
    Object& env = point(engine, "Env", nullptr, {}, 0, false);
    e.Env = &env;

    prop(engine, "Grass", &env, {0, 0, 10}, ground(",", {160, 90}, "green"));
    prop(engine, "MainRoad", &env, {0, 0, -8}, ground("=", {140, 4}, "white"));
    prop(engine, "FieldTrack", &env, {0, 0, 10}, ground(":", {4, 16}, "yellow"));
    prop(engine, "NorthField", &env, kFieldCentre, ground("~", {kFieldSize.x, kFieldSize.z}, "yellow"));

    prop(engine, "FarmHouse", &env, {-12, 0, 4}, building("H", {8, 6}, "red"));
    prop(engine, "TractorShed", &env, {12, 0, 5}, building("S", {8, 4}, "white"));
    prop(engine, "Tubewell", &env, kTubewell, building("W", {4, 4}, "cyan"));
    Object& canal = prop(engine, "Canal", &env, kTubewell + Vec3{6, 0, 12}, ground("~", {2, 24}, "blue"));
    canal.add_component<Animationtexture>().Animationspeed = {0, -0.8f};
    prop(engine, "HarvesterDealer", &env, kDealer + Vec3{0, 0, -8}, building("D", {10, 6}, "magenta"));
    prop(engine, "GrainMarket", &env, kMarket + Vec3{0, 0, -8}, building("G", {10, 6}, "yellow"));
    prop(engine, "VegetableCart", &env, kVegetableCart + Vec3{0, 0, 4}, building("c", {2, 1}, "green"));
    // The harvester hides the juice stall when it rolls out.
    e.JuiceShop = &prop(engine, "JuiceShop", &env, kJuiceStall + Vec3{0, 0, 4}, building("J", {3, 2}, "magenta"));
    for (int i = 0; i < 6; ++i)
        prop(engine, "Tree" + std::to_string(i), &env, {-40.0f + 16.0f * i, 0, -14}, building("T", {2, 2}, "green"));

    Object& board = prop(engine, "WelcomeBoard", &env, {-4, 0, -6}, building("B", {2, 1}, "white"));
    auto& board_text = board.add_component<engine::Text>("", true);
    auto& typing = board.add_component<Text_Animation>();
    typing.textComponent = &board_text;
    typing.targetText = "Welcome to Green Acres";
    typing.animationSpeed = 8;

    // The sky comes on with the farm.
    Object& sky = point(engine, "Sky", &env, {}, 0, false);
    env.add_component<envon>().env = &sky;
    for (int i = 0; i < 3; ++i) {
        Object& cloud = prop(engine, "Cloud" + std::to_string(i), &sky, {-70.0f + 45.0f * i, 12, 30.0f - 20.0f * i},
                             {"o", {6, 3}, layer::beacon + 1, "white"});
        cloud.add_component<Movement>().movementVector = {1.5f, 0, 0};
    }

    // Placement points: where the cutscene end steps put the farmer and the tractor.
    Object& points = point(engine, "PlacementPoints", &env, {});
    e.CharacterActivationObjects = {
        &point(engine, "CharacterActivationObjects0", &points, kShedFarmer, 0),
        &point(engine, "CharacterActivationObjects1", &points, kFieldEdgeFarmer, 270),
    };
    Object& market = point(engine, "TractorActivationObjects2", &points, kMarketParking, 90);
    // The trolley stands hitched behind the tractor at the market.
    point(engine, "TrollyPoint", &market, kMarketParking + Vec3{-6, 0, 0}, 90);
    e.TractorActivationObjects = {
        &point(engine, "TractorActivationObjects0", &points, kShedTractor, 0),
        &point(engine, "TractorActivationObjects1", &points, kDealerParking, 90),
        &market,
    };
    return e;
}

}  // namespace furrow::scenes::farm
