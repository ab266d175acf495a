#pragma once
// Where the third network's manager would sit; that network has no back end in this game.

#include "platform/engine/engine.h"

namespace furrow {

class QuenzelAdsManager : public engine::Component {
public:
    FURROW_COMPONENT(QuenzelAdsManager)
};

inline FURROW_NO_HANDLERS(QuenzelAdsManager)

}  // namespace furrow
