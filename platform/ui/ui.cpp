/*
 * Runs the callback lists behind buttons, orders the panels and keeps slider values in range. A
 * finger reaches a button as press, then lift, which releases and clicks; tap does both in one
 * call, and click also works alone. Press and click test whether the button takes input, while
 * release looks at held_ alone.
 */
#include "platform/ui/ui.h"

#include <algorithm>

namespace furrow::engine {

FURROW_NO_HANDLERS(Text)
FURROW_NO_HANDLERS(Button)
FURROW_NO_HANDLERS(Panel)
FURROW_NO_HANDLERS(RectTransform)
FURROW_NO_HANDLERS(Image)
FURROW_NO_HANDLERS(Slider)

bool UiEvent::bind(Component& target, std::string_view handler) {
    return bind_handler(Callback::handler(target, handler));
}

bool UiEvent::bind(Component& target, std::string_view handler, int argument) {
    return bind_handler(Callback::handler(target, handler, argument));
}

bool UiEvent::bind_handler(Callback callback) {
    if (!callback) return false;  // Callback::handler said why
    // The callback is usable but names a member outside the published table; add() accepts such
    // callbacks, bind() does not.
    if (!callback.handler_entry()) {
        if (Component* target = callback.target())
            target->log().error("Cannot bind " + callback.description() + ": it is not a published handler");
        return false;
    }
    callbacks_.push_back(std::move(callback));
    return true;
}

void UiEvent::add(Callback callback) {
    if (callback) callbacks_.push_back(std::move(callback));
}

void UiEvent::add_listener(std::function<void()> listener) {
    callbacks_.push_back(Callback::unowned("listener", std::move(listener)));
}

void UiEvent::bind_set_active(Object& target, bool active) {
    callbacks_.push_back(
        Callback::unowned(target.name() + (active ? " on" : " off"), [object = Ref<Object>(&target), active] {
            if (object) object->set_active(active);
        }));
}

void UiEvent::invoke() {
    // A callback may change the list (a scene load, a rebind): walk the list as it was.
    const auto callbacks = callbacks_;
    for (const Callback& callback : callbacks)
        callback();
}

std::vector<std::string> UiEvent::describe() const {
    std::vector<std::string> out;
    for (const Callback& c : callbacks_)
        if (c.handler_entry())
            out.push_back((c.target() ? std::string(c.class_name()) : std::string("(gone)")) + "." +
                          c.member_description());
    return out;
}

bool Button::clickable() const { return interactable && object().active_in_hierarchy(); }

bool Button::click() {
    if (!clickable()) return false;
    on_click.invoke();
    return true;
}

bool Button::press() {
    if (!clickable()) return false;
    held_ = true;
    on_press.invoke();
    return true;
}

bool Button::release() {
    // clickable() is not asked here, so a button switched off while held still gets its release
    // and does not stay held.
    if (!held_) return false;
    held_ = false;
    on_release.invoke();
    return true;
}

bool Button::tap() {
    if (!press()) return false;
    lift();
    return true;
}

bool Button::lift() {
    if (!release()) return false;
    // The result is dropped because the return value tells of the release, even when the click is
    // refused.
    click();
    return true;
}

std::vector<Panel*> panels_bottom_to_top(const Engine& engine) {
    std::vector<Panel*> panels;
    for (Panel* p : engine.find_components<Panel>())
        if (p->is_active_and_enabled()) panels.push_back(p);
    // Two panels on one object tie on both keys; the stable sort leaves them in the order
    // find_components gave.
    std::stable_sort(panels.begin(), panels.end(), [](const Panel* a, const Panel* b) {
        if (a->sort_order != b->sort_order) return a->sort_order < b->sort_order;
        return a->object().sequence() < b->object().sequence();
    });
    return panels;
}

Panel* top_panel(const Engine& engine) {
    const std::vector<Panel*> panels = panels_bottom_to_top(engine);
    return panels.empty() ? nullptr : panels.back();
}

void Slider::set_value(float v) {
    // The inner min and max put the bounds in the order std::clamp needs, so a range from 10 to 0
    // also works: 12 becomes 10.
    value = std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
}

float Slider::normalized() const {
    // Equal bounds would divide by zero. On a range from 10 to 0, a value of 7 gives 0.3.
    return max_value == min_value ? 0.0f : (value - min_value) / (max_value - min_value);
}

}  // namespace furrow::engine
