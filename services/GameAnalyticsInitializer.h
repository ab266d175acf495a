#pragma once
// The place of a second analytics service in the scenes. It starts nothing: its first frame is
// empty, and the game sends its events through FirebaseAnalyticsHandler alone.

#include "platform/engine/engine.h"

namespace furrow {

class GameAnalyticsInitializer : public engine::Component {
public:
    FURROW_COMPONENT(GameAnalyticsInitializer)
};

}  // namespace furrow
