#pragma once
// The place of the SDK's push messaging in the scenes. It holds nothing and does nothing: the
// game receives no messages.

#include "platform/engine/engine.h"

namespace furrow {

class FirebaseMessagingHandler : public engine::Component {
public:
    FURROW_COMPONENT(FirebaseMessagingHandler)
};

}  // namespace furrow
