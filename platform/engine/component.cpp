/*
 * Carries out a component's requests by passing them on: each call reaches the engine through the
 * owning object and hands the work to it, to its delayed calls or to its routine scheduler. Names
 * are first looked up in the class's handler table, and what a missing name does depends on the
 * call. object_ starts null, so the calls that need the engine work once the component is on an
 * object.
 */
#include "platform/engine/component.h"

#include <string>
#include <utility>

#include "platform/engine/engine.h"

namespace furrow::engine {

std::uint32_t detail::next_type_number() {
    static std::uint32_t last = 0;
    // Counts from 1, which leaves 0 to mean "no class number", the case component_cast tests for.
    return ++last;
}

Engine& Component::engine() const { return object_->engine(); }

Log& Component::log() const { return object_->engine().log(); }

void Component::set_enabled(bool enabled) { engine().set_enabled(*this, enabled); }

bool Component::call(std::string_view handler, int argument) { return call_handler(handler, &argument); }

bool Component::call_handler(std::string_view handler, const int* argument) {
    const HandlerEntry* entry = handlers_->find(handler);
    if (!entry) {
        log().error(std::string(type_name()) + " has no handler " + std::string(handler));
        return false;
    }
    // A null argument reaches the handler as 0. The true returned below says that the handler was
    // found, not that it succeeded.
    engine().guarded(*this, entry->name, [&] { entry->call(*this, argument ? *argument : 0); });
    return true;
}

void Component::invoke(std::string_view handler, double seconds) {
    const HandlerEntry* entry = handlers_->find(handler);
    // A handler that takes an int is refused too, as a call scheduled by name carries no argument
    // for it.
    if (!entry || entry->takes_int) {
        log().error(std::string(type_name()) + ": cannot schedule " + std::string(handler) +
                    ", it is not a handler without arguments");
        return;
    }
    invoke(Callback::handler(*this, handler), seconds);
}

void Component::invoke(Callback callback, double seconds) {
    engine().delayed_calls().schedule(*this, std::move(callback), seconds);
}

void Component::cancel_invoke(std::string_view handler) {
    // An unknown name is passed over in silence here, unlike in invoke: nothing can be pending for
    // it.
    if (const HandlerEntry* entry = handlers_->find(handler))
        engine().delayed_calls().cancel(*this, detail::binding_of(*entry));
}

void Component::cancel_invoke() { engine().delayed_calls().cancel_all(*this); }

bool Component::is_invoking(std::string_view handler) const {
    const HandlerEntry* entry = handlers_->find(handler);
    return entry && object_->engine().delayed_calls().pending(*this, detail::binding_of(*entry));
}

RoutineId Component::start_routine(std::string_view name, Routine routine) {
    // One being destroyed is refused by the scheduler, which says why.
    if (state_ != Lifecycle::destroyed && !object_->active_in_hierarchy()) {
        log().warning(std::string(type_name()) + ": routine " + std::string(name) + " not started, the object " +
                      object_->name() + " is inactive");
        return {};
    }
    return engine().routines().start(this, name, std::move(routine));
}

void Component::stop_routine(std::string_view name) { engine().routines().stop_named(*this, name); }

void Component::stop_routine(RoutineId id) { engine().routines().stop(id); }

void Component::stop_all_routines() { engine().routines().stop_owned_by(*this); }

}  // namespace furrow::engine
