#pragma once
// One tractor of the shop's catalogue, filled in the scene.

#include <cstdint>
#include <string>

namespace furrow {

struct ShopSystem {
    std::int32_t Index = 0;   // catalogue number; nothing reads it
    std::string name;         // the saved-progress key of its ownership flag
    bool isUnlocked = false;  // owned; recomputed from the store at start-up
    std::int32_t Price = 0;   // coins; below 1 the tractor is free
};

}  // namespace furrow
