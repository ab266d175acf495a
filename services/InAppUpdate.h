#pragma once
// The place of the store's in-app update check in the scenes. It holds nothing and does
// nothing: the game never checks for updates itself.

#include "platform/engine/engine.h"

namespace furrow {

class InAppUpdate : public engine::Component {
public:
    FURROW_COMPONENT(InAppUpdate)
};

}  // namespace furrow
