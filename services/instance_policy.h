#pragma once
// How the services' global instances are claimed: the first one is in charge for as long as it
// lives; a later one (a scene loaded again with a copy) removes its whole object before that
// object's first frame, and its own remaining creation steps do not run.

#include "platform/engine/single_instance.h"

namespace furrow {

inline constexpr engine::SingleInstance kFirstServiceInCharge{
    .duplicate = engine::SingleInstance::Duplicate::destroys_object,
    .duplicate_goes_on = false,
};

}  // namespace furrow
