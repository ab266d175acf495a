// The farm that every level shares: ground, roads, buildings, the placement points the cutscenes
// move the farmer and the tractor to, and a few living touches (drifting clouds, the canal's
// flowing water, the typed welcome board).

#include "game/Animationtexture.h"
#include "game/Movement.h"
#include "game/Text_Animation.h"
#include "game/envon.h"
#include "scenes/gameplay/farm.h"
#include "scenes/gameplay/kinds.h"

namespace furrow::scenes::farm {

namespace {
Look ground(const MapKind& kind, Vec2 size) { return kinds::look(kind, size, layer::ground); }
Look building(const MapKind& kind, Vec2 size) { return kinds::look(kind, size, layer::building); }
}  // namespace

Environment build_environment(Engine& engine) {
    Environment e;
    // The level manager switches the environment on when it is created.
    Object& env = point(engine, "Env", nullptr, {}, 0, false);
    e.Env = &env;

    prop(engine, "Grass", &env, {0, 0, 10}, ground(kinds::grass, {kFarmMax.x - kFarmMin.x, kFarmMax.y - kFarmMin.y}));
    // The farm's edge, so a player who drives off knows it.
    const Vec2 mid = (kFarmMin + kFarmMax) * 0.5f, size = kFarmMax - kFarmMin;
    prop(engine, "FenceNorth", &env, {mid.x, 0, kFarmMax.y}, building(kinds::fence, {size.x + 1, 1}));
    prop(engine, "FenceSouth", &env, {mid.x, 0, kFarmMin.y}, building(kinds::fence, {size.x + 1, 1}));
    prop(engine, "FenceWest", &env, {kFarmMin.x, 0, mid.y}, building(kinds::fence, {1, size.y + 1}));
    prop(engine, "FenceEast", &env, {kFarmMax.x, 0, mid.y}, building(kinds::fence, {1, size.y + 1}));
    e.Farmyard = &point(engine, "Farmyard", &env, {0, 0, -2});
    prop(engine, "MainRoad", &env, {0, 0, -8}, ground(kinds::road, {140, 4}));
    prop(engine, "FieldTrack", &env, {0, 0, 10}, ground(kinds::road, {4, 16}));
    prop(engine, "NorthField", &env, kFieldCentre, ground(kinds::soil, {kFieldSize.x, kFieldSize.z}));

    prop(engine, "FarmHouse", &env, {-12, 0, 4}, building(kinds::house, {8, 6}));
    prop(engine, "TractorShed", &env, {12, 0, 5}, building(kinds::shed, {8, 4}));
    prop(engine, "Tubewell", &env, kTubewell, building(kinds::tubewell, {4, 4}));
    Object& canal = prop(engine, "Canal", &env, kTubewell + Vec3{6, 0, 12}, ground(kinds::water, {2, 24}));
    canal.add_component<Animationtexture>().Animationspeed = {0, -0.8f};
    prop(engine, "HarvesterDealer", &env, kDealer + Vec3{0, 0, -8}, building(kinds::dealer, {10, 6}));
    prop(engine, "GrainMarket", &env, kMarket + Vec3{0, 0, -8}, building(kinds::market, {10, 6}));
    prop(engine, "VegetableCart", &env, kVegetableCart + Vec3{0, 0, 4}, building(kinds::cart, {2, 1}));
    // The harvester hides the juice stall when it rolls out.
    e.JuiceShop = &prop(engine, "JuiceShop", &env, kJuiceStall + Vec3{0, 0, 4}, building(kinds::juice, {3, 2}));
    for (int i = 0; i < 6; ++i)
        prop(engine, "Tree" + std::to_string(i), &env, {-40.0f + 16.0f * i, 0, -14}, building(kinds::tree, {2, 2}));

    Object& board = prop(engine, "WelcomeBoard", &env, {-4, 0, -6}, building(kinds::board, {2, 1}));
    auto& board_text = board.add_component<engine::Text>("", true);
    auto& typing = board.add_component<Text_Animation>();
    typing.textComponent = &board_text;
    typing.targetText = "Welcome to Green Acres";
    typing.animationSpeed = 8;

    // The sky comes on with the farm. Its clouds drift high above: the map, seen from above the
    // ground, does not draw them over the farm.
    Object& sky = point(engine, "Sky", &env, {}, 0, false);
    env.add_component<envon>().env = &sky;
    for (int i = 0; i < 3; ++i) {
        Object& cloud = point(engine, "Cloud" + std::to_string(i), &sky, {-70.0f + 45.0f * i, 12, 30.0f - 20.0f * i});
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
