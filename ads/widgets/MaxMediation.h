#pragma once
// Where the Max network's manager would sit; that network has no back end in this game.

#include "platform/engine/engine.h"

namespace furrow {

class MaxMediation : public engine::Component {
public:
    FURROW_COMPONENT(MaxMediation)
};

inline FURROW_NO_HANDLERS(MaxMediation)

}  // namespace furrow
