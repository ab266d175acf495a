#pragma once
// Keeps its own object alive across every later scene load, from its first frame on: the object
// that holds the services every scene uses (alerts now, adverts and analytics later).

#include "platform/engine/engine.h"

namespace furrow {

class KeepAlive : public engine::Component {
public:
    FURROW_COMPONENT(KeepAlive)
    void on_first_frame() override;
};

}  // namespace furrow
