#pragma once
// Single live instances: classes whose components others reach through one global instance
// (`GameManager::instance`, `AdsController::Instance`), where only one may be in charge.
//
//   void AdsController::on_create() {
//       if (!engine::claim_single_instance(*this, Instance, kAdsControllerInstance)) return;
//       ... the remaining creation steps
//   }
//
// claim_single_instance(self, instance, policy) returns whether the caller's remaining creation
// steps run:
// - When `instance` is absent (never set, or its component destroyed since, as after a scene
//   load) or already names `self`, `self` becomes the instance and the call returns true. With
//   `survives_loads`, its object is kept alive across scene loads when it is a root (an object
//   with a parent goes with its scene, and nothing is logged).
// - Otherwise `self` is a duplicate. `duplicate` says what becomes of it: it `stays` as it is,
//   `destroys_itself` (the component only) or `destroys_object` (its whole object). Destruction
//   is the engine's usual one, at the end of the frame, and a duplicate marked for it before its
//   first frame never gets one, nor per-frame updates. The call returns `duplicate_goes_on`.
//
// Call it from on_create. A class that claims at its first frame may call it from on_first_frame
// instead; a duplicate has then had its first frame, and destroying it still ends it at the end
// of that frame.

#include <cstdint>
#include <type_traits>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace furrow::engine {

struct SingleInstance {
    enum class Duplicate : std::uint8_t { stays, destroys_itself, destroys_object };
    Duplicate duplicate = Duplicate::stays;
    // Whether a duplicate's remaining creation steps still run.
    bool duplicate_goes_on = true;
    // The instance's object, when it is a root, survives scene loads.
    bool survives_loads = false;
};

// The first one in charge, a newcomer once it is gone; duplicates are left alone.
inline constexpr SingleInstance kClaimWhenAbsent{};

namespace detail {
void took_instance(Component& self, const SingleInstance& policy);
void met_duplicate(Component& self, const SingleInstance& policy);
}  // namespace detail

template <class T>
bool claim_single_instance(T& self, Ref<T>& instance, const SingleInstance& policy) {
    static_assert(std::is_base_of_v<Component, T>, "a single instance is a component");
    T* current = instance.get();
    if (!current || current == &self) {
        instance = &self;
        detail::took_instance(self, policy);
        return true;
    }
    detail::met_duplicate(self, policy);
    return policy.duplicate_goes_on;
}

}  // namespace furrow::engine
