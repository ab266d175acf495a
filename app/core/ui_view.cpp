/*
 * Reads the engine's live components into one plain UiView for a frame. read_ui() fills the status
 * and the objective first, then finds the top panel, and only then sorts visible texts, bars and
 * buttons into the panel or the hud through the place lambda. Buttons get their role and label
 * before HotkeyMemory hands out keys, because the choice of key depends on both. That memory
 * belongs to the caller and carries the keys from one call to the next. The lookups on UiView and
 * locked_choice() work on the finished view alone.
 */
#include "app/core/ui_view.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app/core/heading.h"
#include "app/core/keys.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/prefs/prefs_system.h"
#include "platform/render/render.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/shine_effect.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/description.h"

namespace furrow::app::core {

namespace {

// The first key to try for a button, or 0 when its role has no favourite and its label decides.
// Pause and resume share 'p', so with both in one list whichever is assigned first gets it and the
// other falls back to its label.
char preferred_key(const ButtonView& b) {
    switch (b.role) {
        case ButtonRole::pause:
        case ButtonRole::resume: return 'p';
        case ButtonRole::skip: return 'k';
        case ButtonRole::engine_start: return 'e';
        case ButtonRole::back:
        case ButtonRole::other: break;
    }
    return 0;
}

// Compares addresses with the components the scene publishes. The first match wins, so a button
// published both as resume and as back counts as resume.
ButtonRole role_of(const engine::Button& b, const scenes::SceneDescription* scene) {
    if (!scene) return ButtonRole::other;
    if (scene->pause_button.get() == &b) return ButtonRole::pause;
    if (scene->resume_button.get() == &b) return ButtonRole::resume;
    if (scene->skip_button.get() == &b) return ButtonRole::skip;
    if (scene->engine_start_button.get() == &b) return ButtonRole::engine_start;
    for (const auto& back : scene->back_buttons)
        if (back.get() == &b) return ButtonRole::back;
    return ButtonRole::other;
}

// Whether one of `marks` that is up lies right under the button's object.
bool marked(const engine::Button& b, const std::vector<engine::ObjectRef>& marks) {
    // Only a direct child of the button's object counts; a mark nested deeper is ignored, and
    // empty references are passed over.
    return std::any_of(marks.begin(), marks.end(),
                       [&](const engine::ObjectRef& m) { return m && m->active_self() && m->parent() == &b.object(); });
}

// The clip sounding on the music player's object, or "".
std::string music_of(const scenes::SceneDescription* scene) {
    if (!scene || !scene->music_player) return {};
    for (const auto& c : scene->music_player->components())
        if (const auto* source = dynamic_cast<const engine::AudioSource*>(c.get()))
            if (const engine::AudioClip* clip = source->sounding()) return clip->name;
    return {};
}

// Keys to try in order of preference; repeats do no harm, since the caller takes the first free
// one. A skip button labelled "Skip 2" gives k, s, k, i, p, then the digits and the alphabet.
std::string candidates(const ButtonView& b) {
    std::string out;
    if (const char p = preferred_key(b)) out += p;
    for (char c : b.label)
        if (std::isalpha(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out += "1234567890abcdefghijklmnopqrstuvwxyz";
    return out;
}

// The active panel whose object holds `o` most closely, or null.
engine::Panel* panel_of(const engine::Object& o) {
    // Starts at the object itself, so a panel's own object belongs to that panel. Panels that are
    // not active are walked past, and their contents count towards the next active one above.
    for (const engine::Object* p = &o; p; p = p->parent())
        if (auto* panel = p->get_component<engine::Panel>(); panel && panel->is_active_and_enabled()) return panel;
    return nullptr;
}

std::string shown_text(const engine::Ref<engine::Text>& label) {
    return label && label->is_active_and_enabled() ? label->text : std::string();
}

bool is_status_label(const engine::Text& t, const scenes::SceneDescription* scene) {
    return scene &&
           (scene->level_label.get() == &t || scene->timer_label.get() == &t || scene->coins_label.get() == &t);
}

}  // namespace

const ButtonView* UiView::button_for(char key) const {
    // Key 0 means no key, so without this check it would match the first clickable button left
    // without one.
    if (!key) return nullptr;
    const std::vector<ButtonView>& list = panel ? panel->elements.buttons : hud.buttons;
    for (const ButtonView& b : list)
        if (b.clickable && b.key == key) return &b;
    return nullptr;
}

const ButtonView* UiView::button_with_role(ButtonRole role) const {
    const std::vector<ButtonView>& list = panel ? panel->elements.buttons : hud.buttons;
    for (const ButtonView& b : list)
        if (b.clickable && b.role == role) return &b;
    return nullptr;
}

// Works in two passes. The first gives out the scene's own hotkeys, the second fills in the rest
// with a remembered key or a fresh pick, so a remembered key cannot take one the scene asked for.
// With one button set to 'r' and another remembered as 'r', the second gets a new key, which
// replaces the old one in memory.
void HotkeyMemory::assign(std::vector<ButtonView>& buttons) {
    std::set<char> taken;
    // The scene's own hotkeys come first; they may have been chosen with care. A button that
    // cannot be pressed now (a video waiting for its advert) keeps its key all the same, so the
    // others keep theirs whether it can be pressed or not.
    for (ButtonView& b : buttons) {
        engine::Button* button = b.button.get();
        b.key = 0;
        if (!button || !button->hotkey || !free_for_buttons(button->hotkey)) continue;
        // When two buttons ask for the same hotkey, the earlier keeps it and the later is left for
        // the second pass.
        if (taken.insert(button->hotkey).second) b.key = button->hotkey;
    }
    for (ButtonView& b : buttons) {
        engine::Button* button = b.button.get();
        if (!button || b.key) continue;
        const std::uint64_t id = button->handle().key();
        if (auto it = keys_.find(id); it != keys_.end() && !taken.contains(it->second)) {
            b.key = it->second;
        } else {
            for (char c : candidates(b))
                if (free_for_buttons(c) && !taken.contains(c)) {
                    b.key = c;
                    break;
                }
        }
        // If every candidate is taken the key stays 0 and nothing new is remembered, so the next
        // call tries again.
        if (b.key) {
            taken.insert(b.key);
            keys_[id] = b.key;
        }
    }
}

void HotkeyMemory::prune() {
    std::erase_if(keys_, [](const auto& entry) {
        // The map key encodes the handle, so an entry whose component is gone resolves to null
        // here.
        return engine::Handle<engine::Component>::from_key(entry.first).get() == nullptr;
    });
}

UiView read_ui(engine::Engine& engine, HotkeyMemory& hotkeys) {
    UiView view;
    const scenes::SceneDescription* scene = scenes::published(engine);
    view.status.scene = engine.active_scene().name;
    if (scene) {
        view.status.level = shown_text(scene->level_label);
        view.status.timer = shown_text(scene->timer_label);
        view.status.coins = shown_text(scene->coins_label);
        // The stored number replaces the label's text, but only while the label shows something,
        // so the status line has no coins when the game hides them.
        if (!view.status.coins.empty() && !scene->coins_key.empty())
            if (auto* prefs = engine.find_system<engine::PrefsSystem>())
                view.status.coins = std::to_string(prefs->store().get_int(scene->coins_key));
        view.status.paused = scene->pause_panel && scene->pause_panel->active_in_hierarchy();
    }
    // Without a body the heading stays 0 and the vehicle fields keep their defaults, while the
    // objective is still read with a null body.
    engine::Object* body = engine::player_body(engine);
    if (body) {
        view.status.heading = heading_index(body->yaw());
        if (auto* vehicle = body->get_component<engine::VehicleController>()) {
            view.status.speed_kmh = vehicle->speed_kmh();
            view.status.engine_on = vehicle->engine_running();
            if (const auto* settings = engine.find_system<engine::VehicleSettings>())
                view.status.steering =
                    settings->control_mode == engine::ControlMode::steering_wheel ? "wheel" : "buttons";
        }
    }
    view.objective = read_objective(scene, body);

    engine::Panel* top = engine::top_panel(engine);
    if (top) {
        view.panel = PanelView{top->title.empty() ? top->object().name() : top->title, {}, {}, 0};
        // One that goes at the end of this frame may sit beside the one that takes taps now.
        for (const auto& c : top->object().components())
            if (auto* trigger = dynamic_cast<engine::PointerEventTrigger*>(c.get());
                trigger && !trigger->destroy_pending() && trigger->handles(engine::PointerEvent::click))
                view.panel->tap = trigger;
    }
    view.status.music = music_of(scene);

    // Elements beneath another active panel are hidden behind the top one.
    auto place = [&](const engine::Object& o) -> ElementsView* {
        engine::Panel* p = panel_of(o);
        if (!p) return &view.hud;
        // p is not null here, so when it equals top the panel was set above and can be
        // dereferenced. The pointer leads into view itself, and stays good while the vectors
        // inside it grow.
        return p == top ? &view.panel->elements : nullptr;
    };

    for (engine::Text* t : engine.find_components<engine::Text>()) {
        if (!t->is_active_and_enabled() || t->world_space || t->text.empty()) continue;
        ElementsView* into = place(t->object());
        // The status labels show in the status line, unless a panel shows them.
        if (!into || (into == &view.hud && is_status_label(*t, scene))) continue;
        std::optional<float> row;
        if (const auto* rect = t->object().get_component<engine::RectTransform>()) row = rect->anchored_position.y;
        into->labels.push_back({t->object().name(), t->text, 0, row});
    }
    for (engine::RichText* t : engine.find_components<engine::RichText>()) {
        if (!t->is_active_and_enabled()) continue;
        const std::string shown = t->plain_text();
        ElementsView* into = place(t->object());
        if (!into || shown.empty()) continue;
        const std::size_t columns = t->wrap_columns();
        into->labels.push_back({t->object().name(), shown, columns, std::nullopt});
        // The widest rich text sets the panel's width: texts wrapping at 30 and 44 columns give
        // 44.
        if (into != &view.hud) view.panel->width = std::max(view.panel->width, columns);
    }
    for (engine::Image* image : engine.find_components<engine::Image>()) {
        if (!image->is_active_and_enabled() || !image->filled) continue;
        ElementsView* into = place(image->object());
        if (!into) continue;
        std::string caption = image->object().name();
        if (scene && scene->progress_bar.get() == image)
            caption = view.objective && !view.objective->progress.empty() ? view.objective->progress : "Progress";
        into->bars.push_back({std::move(caption), std::clamp(image->fill_amount, 0.0f, 1.0f)});
    }
    for (engine::Slider* slider : engine.find_components<engine::Slider>()) {
        if (!slider->is_active_and_enabled()) continue;
        if (ElementsView* into = place(slider->object()))
            into->bars.push_back({slider->label.empty() ? slider->object().name() : slider->label,
                                  std::clamp(slider->normalized(), 0.0f, 1.0f)});
    }
    const auto* settings = engine.find_system<engine::VehicleSettings>();
    for (engine::Button* b : engine.find_components<engine::Button>()) {
        if (!b->is_active_and_enabled()) continue;
        ElementsView* into = place(b->object());
        if (!into) continue;
        ButtonView v;
        v.button = b;
        v.role = role_of(*b, scene);
        v.label = b->label.empty() ? b->object().name() : b->label;
        v.clickable = b->clickable();
        v.held = !b->on_press.empty() || !b->on_release.empty();
        if (scene) {
            v.locked = marked(*b, scene->level_locks);
            v.chosen = marked(*b, scene->level_markers) || marked(*b, scene->choice_marks) ||
                       std::any_of(scene->steering_buttons.begin(), scene->steering_buttons.end(),
                                   [&](const scenes::SceneDescription::SteeringButton& s) {
                                       return s.button.get() == b && settings && settings->control_mode == s.mode;
                                   });
            const auto& levels = scene->career_level_buttons;
            // The place counts from 0, so the first button in the list gets 0, and -1 stays for
            // buttons outside it.
            if (const auto at = std::find_if(levels.begin(), levels.end(), [&](const auto& l) { return l.get() == b; });
                at != levels.end())
                v.career_level = static_cast<int>(at - levels.begin());
        }
        if (const auto* shine = b->object().get_component<engine::ShineEffect>()) v.lit = shine->shining();
        into->buttons.push_back(std::move(v));
    }
    // Only the layer that takes keys gets them; the other keeps its remembered keys for later.
    hotkeys.assign(view.panel ? view.panel->elements.buttons : view.hud.buttons);

    view.map = engine::player_body(engine) || engine::Camera::current(engine);
    if (engine::TimelinePlayer* cut = engine::TimelinePlayer::current(engine); cut && cut->playing())
        view.cutscene = CutsceneView{cut->title, cut->current_line(), cut->time(), cut->length};
    return view;
}

std::string locked_choice(const std::vector<ButtonView>& buttons) {
    for (const ButtonView& b : buttons) {
        // Being locked is not enough: the button must also be lit or chosen, so locked levels the
        // player has not picked raise no message.
        if (!b.locked || !(b.lit || b.chosen)) continue;
        // career_level counts from 0, so 2 reads as "Level 3 is locked: finish level 2 to open
        // it." Index 0 has no level before it and, like -1, falls through to the plain message.
        if (b.career_level > 0)
            return "Level " + std::to_string(b.career_level + 1) + " is locked: finish level " +
                   std::to_string(b.career_level) + " to open it.";
        return b.label + " is locked.";
    }
    return {};
}

}  // namespace furrow::app::core
