#pragma once
// The end of the tracking-permission step, for the advert start-up that must wait for it: one
// static event, `OnAttCompleted`, raised at most once per component, and a time-out that raises
// it after 3 s of scaled time if nothing else has.
//
// On a platform that asks the player (the ios profile) the component starts the time-out when it
// is created and completes the step on its first frame when the player has already answered. On
// the phone profile both steps are empty, so the event is never raised there.
//
// Subscribers added after the event was raised are not called; the event does not remember it.
// A subscriber connects a member of its own,
//     OnAttCompleted.connect<&AdmobManager::Initiliazation>(*this);
// so the subscription ends with it: the event outlives engines and reaches only live components.

#include "platform/engine/engine.h"

namespace furrow {

class AttPermissionRequest : public engine::Component {
public:
    FURROW_COMPONENT(AttPermissionRequest)

    static constexpr float TIMEOUT_LIMIT = 3.0f;

    static inline engine::Signal<> OnAttCompleted;

    void on_create() override;
    void on_first_frame() override;

    // Completes the step after at most TIMEOUT_LIMIT seconds of scaled time; ends early, raising
    // nothing, once the step is complete.
    engine::Routine WaitForATTTimeout();
    // Raises OnAttCompleted, the first time only.
    void CompleteATT();

private:
    bool asks_for_tracking() const;

    bool _hasCompleted = false;
};

}  // namespace furrow
