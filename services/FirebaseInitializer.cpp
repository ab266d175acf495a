/*
 * Runs the start-up as one chain: on_create claims the instance and requests the dependency check,
 * and DependenciesChecked receives the answer and settles the task that waiting code holds.
 * Failures along the chain end in _initializeSource.fail().
 */
#include "services/FirebaseInitializer.h"

#include <exception>
#include <string>

#include "platform/engine/fields.h"
#include "services/instance_policy.h"

namespace furrow {

FURROW_NO_HANDLERS(FirebaseInitializer)
FURROW_FIELD_TABLE(FirebaseInitializer, FURROW_FIELD(FirebaseInitialized))

engine::Task FirebaseInitializer::WaitForFirebaseInitializedAsync() const { return _initializeTask; }

void FirebaseInitializer::on_create() {
    if (!engine::claim_single_instance(*this, Instance, kFirstServiceInCharge)) return;
    // Taken only after the claim succeeds, so a duplicate keeps the finished task it was built
    // with.
    _initializeTask = _initializeSource.task();
    // A failure inside the start-up ends it as failed, without a word: the task says how it went.
    try {
        engine().system<engine::Analytics>().check_and_fix_dependencies(
            engine::BasicCallback<engine::DependencyStatus>::to<&FirebaseInitializer::DependenciesChecked>(*this));
    } catch (const std::exception&) {
        _initializeSource.fail();
    }
}

void FirebaseInitializer::on_destroy() { _initializeSource.fail(); }

void FirebaseInitializer::DependenciesChecked(engine::DependencyStatus status) {
    try {
        _dependencyStatus = status;
        if (status != engine::DependencyStatus::available) {
            log().error("[Firebase] Could not resolve dependencies: " +
                        std::string(engine::dependency_status_name(status)));
            _initializeSource.fail();
            return;
        }
        engine().system<engine::Analytics>().set_collection_enabled(true);
        // Set before the event, so a handler created or checking during the emit already sees the
        // SDK as usable.
        _firebaseInitialized = true;
        log().info("[Firebase] Initialized successfully.");
        OnInitialized.emit();
        onInitialized.invoke();
        // Comes last, so the task succeeds only after both rounds of listeners have returned; a
        // standard exception from one of them fails it instead.
        _initializeSource.succeed();
    } catch (const std::exception&) {
        _initializeSource.fail();
    }
}

}  // namespace furrow
