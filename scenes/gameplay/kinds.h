#pragma once
// The kinds of thing the farm's map shows, each with a glyph of its own and the colour it wears:
// what the terminal's legend lists and its look key names. Every look of the gameplay scene is
// made from one of these, so the legend cannot miss a glyph the map draws.

#include <vector>

#include "scenes/description.h"
#include "scenes/kit.h"

namespace furrow::scenes::farm::kinds {

// The ground and what grows on it, from bare soil to stubble.
inline const MapKind grass{".", "green", "grass"};
inline const MapKind fence{"#", "white", "fence: the edge of the farm"};
inline const MapKind road{"=", "white", "road or farm track"};
inline const MapKind water{"~", "blue", "water"};
inline const MapKind soil{"-", "yellow", "unploughed soil"};
inline const MapKind ploughed{"|", "yellow", "ploughed soil"};
inline const MapKind furrow_mark{"\"", "yellow", "furrow mark: plough over it"};
inline const MapKind seed_mark{"o", "green", "seed mark: sow over it"};
inline const MapKind sown{":", "green", "sown soil"};
inline const MapKind young_wheat{",", "yellow", "thirsty young wheat"};
inline const MapKind ripe_wheat{"Y", "yellow", "ripe wheat"};
inline const MapKind cut_wheat{"x", "yellow", "cut wheat"};
inline const MapKind tree{"&", "green", "tree"};

// Where the player goes.
inline const MapKind spot{"+", "cyan", "spot to walk or drive into"};
inline const MapKind beacon{"V", "magenta", "marker: your task starts here"};

// Buildings and stalls.
inline const MapKind house{"H", "red", "farmhouse"};
inline const MapKind shed{"S", "white", "tractor shed"};
inline const MapKind tubewell{"W", "cyan", "tubewell"};
inline const MapKind dealer{"D", "magenta", "harvester dealer"};
inline const MapKind market{"G", "yellow", "grain market: wheat collection"};
inline const MapKind cart{"c", "green", "vegetable cart: roadside stall"};
inline const MapKind juice{"J", "magenta", "juice stall: roadside stall"};
inline const MapKind board{"B", "white", "welcome board"};
inline const MapKind sign{"!", "red", "sign"};

// Machines and people.
inline const MapKind tractor{"T", "", "tractor"};
inline const MapKind harvester{"C", "yellow", "harvester"};
inline const MapKind trolley{"t", "yellow", "trolley"};
inline const MapKind plough{"%", "yellow", "plough"};
inline const MapKind seed_drill{"s", "green", "seed drill"};
inline const MapKind dust{"*", "yellow", "dust and seed thrown up"};
inline const MapKind farmer{"@", "white", "the farmer"};

// In the legend's order.
inline std::vector<MapKind> all() {
    return {grass,   fence,       road,       water,     soil,       ploughed, furrow_mark, seed_mark,
            sown,    young_wheat, ripe_wheat, cut_wheat, tree,       spot,     beacon,      house,
            shed,    tubewell,    dealer,     market,    cart,       juice,    board,       sign,
            tractor, harvester,   trolley,    plough,    seed_drill, dust,     farmer};
}

// A look of that kind; `colour` replaces the kind's where it varies.
inline Look look(const MapKind& kind, Vec2 footprint, int layer, std::string colour = {}) {
    return {kind.glyph, footprint, layer, colour.empty() ? kind.colour : std::move(colour)};
}

}  // namespace furrow::scenes::farm::kinds
