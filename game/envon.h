#pragma once
// Switches an object on when its own object is created.

#include "platform/engine/engine.h"

namespace furrow {

class envon : public engine::Component {
public:
    FURROW_COMPONENT(envon)
    engine::Ref<engine::Object> env;
    void on_create() override;
};

}  // namespace furrow
