#include "platform/ui/ui.h"

#include <algorithm>

namespace furrow::engine {

FURROW_NO_HANDLERS(Text)
FURROW_NO_HANDLERS(Button)
FURROW_NO_HANDLERS(Panel)
FURROW_NO_HANDLERS(RectTransform)
FURROW_NO_HANDLERS(Image)
FURROW_NO_HANDLERS(Slider)

bool UiEvent::bind(Component& target, std::string_view handler) { return add(target, handler, false, 0); }

bool UiEvent::bind(Component& target, std::string_view handler, int argument) {
    return add(target, handler, true, argument);
}

bool UiEvent::add(Component& target, std::string_view handler, bool has_argument, int argument) {
    const HandlerEntry* entry = target.handlers().find(handler);
    if (!entry || entry->takes_int != has_argument) {
        target.log().error(
            "Cannot bind " + std::string(target.type_name()) + "." + std::string(handler) +
            (entry ? (has_argument ? ": it takes no argument" : ": it needs an argument") : ": no such handler"));
        return false;
    }
    bindings_.push_back({Ref<Component>(&target), entry, has_argument, argument});
    return true;
}

void UiEvent::invoke() {
    // A binding may change the list (a scene load, a rebind); walk a copy.
    const auto bindings = bindings_;
    for (const Binding& b : bindings) {
        Component* target = b.target.get();
        if (!target) continue;
        target->engine().guarded(*target, b.handler->name, [&] { b.handler->call(*target, b.argument); });
    }
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
        listener();
}

void UiEvent::bind_set_active(Object& target, bool active) {
    add_listener([object = Ref<Object>(&target), active] {
        if (object) object->set_active(active);
    });
}

std::vector<std::string> UiEvent::describe() const {
    std::vector<std::string> out;
    for (const Binding& b : bindings_) {
        std::string s = b.target ? std::string(b.target->type_name()) : std::string("(gone)");
        s += "." + std::string(b.handler->name);
        if (b.has_argument) s += "(" + std::to_string(b.argument) + ")";
        out.push_back(std::move(s));
    }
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
    click();
    return true;
}

std::vector<Panel*> panels_bottom_to_top(const Engine& engine) {
    std::vector<Panel*> panels;
    for (Panel* p : engine.find_components<Panel>())
        if (p->is_active_and_enabled()) panels.push_back(p);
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
    value = std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
}

float Slider::normalized() const {
    return max_value == min_value ? 0.0f : (value - min_value) / (max_value - min_value);
}

}  // namespace furrow::engine
