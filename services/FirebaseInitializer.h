#pragma once
// Starts the analytics SDK once: asks it to check its dependencies and, once the answer arrives a
// few frames later, switches collection on and announces that the SDK is usable. The first
// initialiser is in charge; a later one (a scene loaded again with a copy) destroys its own object.
//
// The answer comes through the SDK's service queue, so the start-up goes on on the main thread.
// A failed check is logged and final: nothing retries, and `OnInitialized` is never raised.

#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/task.h"
#include "platform/ui/ui.h"

namespace furrow {

class FirebaseInitializer : public engine::Component {
public:
    FURROW_COMPONENT(FirebaseInitializer)

    static inline engine::Ref<FirebaseInitializer> Instance;
    // Raised once, when the SDK is usable.
    static inline engine::Signal<> OnInitialized;
    // The scene's own listeners, invoked right after OnInitialized.
    engine::UiEvent onInitialized;

    bool FirebaseInitialized() const { return _firebaseInitialized; }
    // The start-up, or a finished task when this initialiser started none. It succeeds when the
    // SDK became usable and fails when the check failed, the start-up broke off, or this
    // initialiser was destroyed before the answer came.
    engine::Task WaitForFirebaseInitializedAsync() const;

    void on_create() override;
    void on_destroy() override;

private:
    void DependenciesChecked(engine::DependencyStatus status);

    bool _firebaseInitialized = false;
    engine::DependencyStatus _dependencyStatus = engine::DependencyStatus::unavailable_other;
    engine::Task _initializeTask = engine::Task::finished();
    engine::TaskSource _initializeSource;
};

}  // namespace furrow
