/*
 * Carries out the outcome of a single-instance claim through the component's engine: keeping the
 * winner's root object alive, or destroying what the policy names for a duplicate.
 */
#include "platform/engine/single_instance.h"

#include "platform/engine/engine.h"

namespace furrow::engine::detail {

void took_instance(Component& self, const SingleInstance& policy) {
    if (policy.survives_loads && !self.object().parent()) self.engine().keep_alive(self.object());
}

void met_duplicate(Component& self, const SingleInstance& policy) {
    // Whether the duplicate's creation continues is decided separately, by the claim's return
    // value.
    switch (policy.duplicate) {
        case SingleInstance::Duplicate::stays: break;
        case SingleInstance::Duplicate::destroys_itself: self.engine().destroy(self); break;
        case SingleInstance::Duplicate::destroys_object: self.engine().destroy(self.object()); break;
    }
}

}  // namespace furrow::engine::detail
