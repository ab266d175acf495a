#pragma once
// Keeps its object, and the plug-ins' canvas under it, alive across scene loads.

#include "platform/engine/engine.h"

namespace furrow {

class PluginManager : public engine::Component {
public:
    FURROW_COMPONENT(PluginManager)

    void on_create() override;
};

}  // namespace furrow
