#pragma once
// Holds the application key of a further analytics service, as the scene sets it. Nothing reads
// the key or talks to that service.

#include <string>

#include "platform/engine/engine.h"

namespace furrow {

class SolarEngineAnalytics : public engine::Component {
public:
    FURROW_COMPONENT(SolarEngineAnalytics)

    std::string AppKey;
    static inline std::string AppkeyStatic;
};

}  // namespace furrow
