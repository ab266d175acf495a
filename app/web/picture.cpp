/*
 * Turns the live scene into one JSON text for a page to draw: legend, camera focus, things,
 * trails, world texts, screen layout and sound. sources() walks much of the same state into a hash
 * without building any JSON, so a caller can tell when a new picture is worth asking for.
 * picture() then builds the text, hashes it together with the caller's scene key and raises the
 * version when that hash differs from the last one. without_clock() takes the moving fields out of
 * a scene's JSON so that it can serve as such a key. Trails make picture() stateful: an ordinary
 * call sends only the marks added since the previous ordinary call, so the receiver has to take
 * every result, in order.
 */
#include "app/web/picture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

#include "app/core/focus.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/description.h"

namespace furrow::app::web {

namespace {

using nlohmann::json;

// Centimetres are finer than any screen shows the farm: rounding keeps the picture's text short
// and its version still while nothing moves.
double rounded(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// A playing glyph alone is not enough: the object must also carry an Animator that is active and
// enabled. Both sources() and picture() ask here, so they agree on which glyph and colour count.
bool animating(const engine::Renderer& r) {
    if (r.playing_glyph.empty()) return false;
    const auto* animator = r.object().get_component<engine::Animator>();
    return animator && animator->is_active_and_enabled();
}

// The index matches the "legend" array of the same picture, which picture() writes in this order.
// If two kinds share a glyph, the first one wins.
int kind_of(const scenes::SceneDescription* scene, const std::string& glyph) {
    if (!scene) return -1;
    for (std::size_t i = 0; i < scene->legend.size(); ++i)
        if (scene->legend[i].glyph == glyph) return static_cast<int>(i);
    return -1;
}

// The playing colour comes first, then the first shared material's colour; later materials are not
// looked at. With neither, the result is an empty string, which the picture carries as it is.
std::string colour_of(const engine::Renderer& r, bool playing) {
    if (playing && !r.playing_colour.empty()) return r.playing_colour;
    if (!r.shared_materials.empty() && r.shared_materials.front()) return r.shared_materials.front()->colour;
    return {};
}

// Keeps the ground coordinates x and z and drops the height. A null object becomes JSON null, so
// the key stays present for the reader.
json point_of(const engine::Object* o) {
    if (!o) return nullptr;
    const engine::Vec3 p = o->position();
    return json::array({rounded(p.x), rounded(p.z)});
}

std::string_view role_name(core::ButtonRole role) {
    switch (role) {
        case core::ButtonRole::other: return "other";
        case core::ButtonRole::pause: return "pause";
        case core::ButtonRole::resume: return "resume";
        case core::ButtonRole::skip: return "skip";
        case core::ButtonRole::back: return "back";
        case core::ButtonRole::engine_start: return "engine_start";
    }
    // Reached only by a value outside the listed roles. The switch has no default, so a compiler
    // can still warn when a new role lacks a case.
    return "other";
}

// Each button and label of the screen at its place on the game's canvas, by its object's name,
// with what the page cannot read elsewhere: a button's key and its place in the career's list.
json layout_of(engine::Engine& engine, const core::UiView& ui, const scenes::SceneDescription* scene) {
    json out = json::object();
    // An object without a RectTransform still gets its entry, with null as its place.
    const auto place = [](const engine::Object& o) -> json {
        const auto* rect = o.get_component<engine::RectTransform>();
        if (!rect) return nullptr;
        return json::array({rounded(rect->anchored_position.x), rounded(rect->anchored_position.y)});
    };
    // Entries are assigned by object name, so a later button replaces an earlier one of the same
    // name; the panel's list runs after the HUD's and therefore wins. Buttons whose handle no
    // longer resolves are skipped, and a zero key character becomes null.
    const auto buttons = [&](const std::vector<core::ButtonView>& list) {
        for (const core::ButtonView& b : list)
            if (const engine::Button* button = b.button.get())
                out[button->object().name()] = {{"at", place(button->object())},
                                                {"key", b.key ? json(std::string(1, b.key)) : json(nullptr)},
                                                {"level", b.career_level},
                                                {"role", role_name(b.role)}};
    };
    buttons(ui.hud.buttons);
    if (ui.panel) buttons(ui.panel->elements.buttons);
    // Labels come after the buttons and never overwrite: a name already taken keeps its entry, so
    // a button is not reduced to a bare place by a text of the same name.
    for (engine::Text* t : engine.find_components<engine::Text>())
        if (t->is_active_and_enabled() && !t->world_space && !out.contains(t->object().name()))
            out[t->object().name()] = {{"at", place(t->object())}};
    // Paint is only added to entries made above; the contains() test keeps operator[] from
    // creating one that has no place. The loop ends with the shorter of the two lists.
    if (scene)
        for (std::size_t i = 0; i < scene->shop_models.size() && i < scene->shop_model_paints.size(); ++i)
            if (const engine::Object* model = scene->shop_models[i].get(); model && out.contains(model->name()))
                out[model->name()]["paint"] = scene->shop_model_paints[i];
    return out;
}

json sound_of(engine::Engine& engine, const scenes::SceneDescription* scene) {
    json sources = json::array();
    const engine::Object* music = scene ? scene->music_player.get() : nullptr;
    for (engine::AudioSource* s : engine.find_components<engine::AudioSource>()) {
        const engine::AudioClip* clip = s->sounding();
        json shots = json::array();
        for (const engine::AudioClip* shot : s->sounding_one_shots())
            shots.push_back(shot->name);
        // A source playing neither a clip nor a one-shot is left out. One with only one-shots
        // stays, with a null clip.
        if (!clip && shots.empty()) continue;
        sources.push_back({{"clip", clip ? json(clip->name) : json(nullptr)},
                           {"volume", rounded(s->volume)},
                           {"loop", s->loop},
                           {"music", music && &s->object() == music},
                           {"one_shots", shots}});
    }
    const auto* system = engine.find_system<engine::AudioSystem>();
    // Without an audio system the sound reads as full volume and not paused.
    return {{"volume", system ? rounded(system->volume) : 1.0},
            {"paused", system && system->paused},
            {"sources", sources}};
}

// A running hash over the values a picture is made of, in the units the picture rounds them to.
class Fingerprint {
public:
    // Takes all eight bytes, lowest first. Each step depends on the hash so far, so the order of
    // the add() calls matters as well as their values.
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (v >> (i * 8)) & 0xff;
            hash_ *= 0x100000001b3ull;
        }
    }
    // Hashes whole hundredths, as rounded() keeps them: 1.234 and 1.2341 both give 123, so a
    // smaller movement leaves the hash alone. Negative values wrap to unsigned, which is well
    // defined. An int argument would be ambiguous between the overloads, hence the casts at the
    // callers.
    void add(float v) { add(static_cast<std::uint64_t>(std::llround(static_cast<double>(v) * 100.0))); }
    void add(bool v) { add(static_cast<std::uint64_t>(v)); }
    // Hashes the address, not what it points to, so the value means something only within one run.
    // A plain const char* would also land here rather than in the text overload.
    void add(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    void add(std::string_view text) {
        // The length goes in first, so that "ab" followed by "c" differs from "a" followed by
        // "bc".
        add(static_cast<std::uint64_t>(text.size()));
        for (const char c : text) {
            // Without the cast, a negative char would be sign-extended and flip the upper bytes of
            // the hash too.
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001b3ull;
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    // Must not start at zero: leading zero bytes would then leave the hash at zero and go
    // uncounted.
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

// Whatever picture() is taught to read beyond the UI's contents has to be added here as well, or a
// change in it alone goes unnoticed by a caller that relies on this hash.
std::uint64_t PictureExport::sources(engine::Engine& engine, const core::UiView& ui) const {
    Fingerprint f;
    const auto buttons = [&](const std::vector<core::ButtonView>& list) {
        for (const core::ButtonView& b : list)
            if (const engine::Button* button = b.button.get())
                if (const auto* rect = button->object().get_component<engine::RectTransform>())
                    f.add(rect->anchored_position.x), f.add(rect->anchored_position.y);
    };
    buttons(ui.hud.buttons);
    if (ui.panel) buttons(ui.panel->elements.buttons);
    const scenes::SceneDescription* scene = scenes::published(engine);
    f.add(scene);
    if (scene) {
        const engine::Object* home = scene->home.get();
        f.add(home);
        if (home) f.add(home->position().x), f.add(home->position().z);
    }
    const core::MapFocus focus = core::find_focus(engine);
    f.add(focus.position.x), f.add(focus.position.z), f.add(focus.units_per_row), f.add(focus.source);
    f.add(focus.body ? focus.body->yaw() : 0.0f);
    for (engine::Renderer* r : engine.find_components<engine::Renderer>()) {
        if (!r->is_active_and_enabled()) continue;
        const engine::Object& o = r->object();
        const bool playing = animating(*r);
        // The object's address is included, so an object replaced by an identical one at the same
        // spot normally still counts as a change.
        f.add(&o), f.add(playing ? r->playing_glyph : r->glyph), f.add(colour_of(*r, playing));
        f.add(o.position().x), f.add(o.position().z), f.add(o.yaw());
        f.add(r->footprint.x), f.add(r->footprint.y), f.add(static_cast<std::uint64_t>(r->layer));
        if (const auto* v = o.get_component<engine::VehicleController>()) f.add(v->engine_running());
    }
    // The number of marks stands in for the marks: an added one changes it, while their
    // coordinates are not read.
    for (engine::TrailEffect* t : engine.find_components<engine::TrailEffect>())
        f.add(t->handle().key()), f.add(static_cast<std::uint64_t>(t->points().size()));
    for (engine::Text* t : engine.find_components<engine::Text>()) {
        if (!t->is_active_and_enabled()) continue;
        f.add(&t->object()), f.add(t->text), f.add(t->world_space);
        if (t->world_space) {
            f.add(t->object().position().x), f.add(t->object().position().z);
        } else if (const auto* rect = t->object().get_component<engine::RectTransform>()) {
            f.add(rect->anchored_position.x), f.add(rect->anchored_position.y);
        }
    }
    for (engine::AudioSource* a : engine.find_components<engine::AudioSource>()) {
        f.add(a->sounding()), f.add(a->volume);
        for (const engine::AudioClip* shot : a->sounding_one_shots())
            f.add(shot);
    }
    if (const auto* system = engine.find_system<engine::AudioSystem>()) f.add(system->volume), f.add(system->paused);
    return f.value();
}

std::string without_clock(std::string scene_json) {
    // The keys are written in order: the frame count is one of the first, the time the last.
    const auto cut = [&](std::size_t at, bool last) {
        if (at == std::string::npos) return;
        // Starts past the leading comma, which would otherwise end the scan at once. The scan
        // stops at the first comma or brace, so the value must be a plain number.
        std::size_t end = at + 1;
        while (end < scene_json.size() && scene_json[end] != ',' && scene_json[end] != '}')
            ++end;
        // The last field goes with the comma before it, leaving the closing brace. An earlier
        // field goes with the comma after it: {"a":1,"frame":12,"b":2} becomes {"a":1,"b":2}.
        if (last) scene_json.erase(at, end - at);
        else scene_json.erase(at + 1, end - at);
    };
    cut(scene_json.find(",\"frame\":"), false);
    cut(scene_json.rfind(",\"time\":"), true);
    return scene_json;
}

std::string PictureExport::picture(engine::Engine& engine, const core::UiView& ui, const std::string& scene_key,
                                   bool whole) {
    const scenes::SceneDescription* scene = scenes::published(engine);
    json out;
    out["legend"] = json::array();
    if (scene)
        for (const scenes::MapKind& k : scene->legend)
            out["legend"].push_back({{"glyph", k.glyph}, {"colour", k.colour}, {"name", k.name}});

    const core::MapFocus focus = core::find_focus(engine);
    out["map"] = ui.map;
    out["focus"] = {{"at", json::array({rounded(focus.position.x), rounded(focus.position.z)})},
                    {"metres_per_row", rounded(focus.units_per_row)},
                    {"source", focus.source},
                    {"yaw", focus.body ? rounded(focus.body->yaw()) : 0.0}};

    // [kind, x, z, yaw, width, depth, layer, colour, playing, flags]; flags: 1 the player's body,
    // 2 a vehicle whose engine runs.
    json things = json::array();
    for (engine::Renderer* r : engine.find_components<engine::Renderer>()) {
        if (!r->is_active_and_enabled()) continue;
        const engine::Object& o = r->object();
        const bool playing = animating(*r);
        const std::string& glyph = playing ? r->playing_glyph : r->glyph;
        int flags = 0;
        // Compared by address; with no focus body nothing matches. The flags add up, so the
        // player's body being a vehicle with its engine running gives 3.
        if (&o == focus.body) flags |= 1;
        if (const auto* v = o.get_component<engine::VehicleController>(); v && v->engine_running()) flags |= 2;
        const engine::Vec3 p = o.position();
        things.push_back(json::array({kind_of(scene, glyph), rounded(p.x), rounded(p.z), rounded(o.yaw()),
                                      rounded(std::fabs(r->footprint.x)), rounded(std::fabs(r->footprint.y)), r->layer,
                                      colour_of(*r, playing), playing, flags}));
    }
    out["things"] = things;

    json trails = json::array();
    std::map<std::uint64_t, std::size_t> sent;
    for (engine::TrailEffect* t : engine.find_components<engine::TrailEffect>()) {
        const std::uint64_t id = t->handle().key();
        const std::size_t count = t->points().size();
        // With 40 marks sent and 43 now, from is 40 and three marks follow as six numbers. If the
        // trail has shrunk below what was sent, or was not sent before, from stays 0 and all of it
        // goes out.
        std::size_t from = 0;
        if (!whole)
            if (const auto it = trail_sent_.find(id); it != trail_sent_.end() && it->second <= count) from = it->second;
        json points = json::array();
        for (std::size_t i = from; i < count; ++i) {
            points.push_back(rounded(t->points()[i].x));
            points.push_back(rounded(t->points()[i].z));
        }
        sent[id] = count;
        // Sent as text because a JavaScript number holds integers exactly only up to 53 bits, and
        // the key has 64.
        trails.push_back({{"id", std::to_string(id)},
                          {"kind", kind_of(scene, t->glyph)},
                          {"colour", t->colour},
                          {"layer", t->layer},
                          {"from", from},
                          {"points", points}});
    }
    out["trails"] = trails;

    json texts = json::array();
    for (engine::Text* t : engine.find_components<engine::Text>())
        if (t->world_space && t->is_active_and_enabled() && !t->text.empty())
            texts.push_back({{"text", t->text}, {"at", point_of(&t->object())}});
    out["texts"] = texts;

    if (scene) {
        out["farm"] = {{"min", json::array({rounded(scene->farm_min.x), rounded(scene->farm_min.y)})},
                       {"max", json::array({rounded(scene->farm_max.x), rounded(scene->farm_max.y)})}};
        out["home"] = point_of(scene->home.get());
        json characters = json::array();
        // A missing button keeps its slot as null, so the positions in the list still match the
        // scene's.
        for (const auto& b : scene->character_buttons)
            characters.push_back(b ? json(b->object().name()) : json(nullptr));
        out["characters"] = characters;
    } else {
        out["farm"] = nullptr;
        out["home"] = nullptr;
        out["characters"] = json::array();
    }
    out["objective_at"] = ui.objective && ui.objective->way
                              ? json::array({rounded(ui.objective->way->to.x), rounded(ui.objective->way->to.z)})
                              : json(nullptr);
    out["layout"] = layout_of(engine, ui, scene);
    out["sound"] = sound_of(engine, scene);

    // Invalid UTF-8 in a name or text is replaced; the default handler would throw instead.
    std::string text = out.dump(-1, ' ', false, json::error_handler_t::replace);
    // The factor keeps two equal strings from cancelling each other out in the xor.
    const std::size_t hash = std::hash<std::string>{}(text) ^ (std::hash<std::string>{}(scene_key) * 31u);
    // The version test makes the first picture number 1 even if its hash happens to equal the
    // initial zero.
    if (hash != last_hash_ || version_ == 0) {
        last_hash_ = hash;
        ++version_;
    }
    // The new map replaces the old one whole, so trails that no longer exist drop out of it.
    if (!whole) trail_sent_ = std::move(sent);
    // The version goes in front: the text hashed is the same picture whatever its number.
    return "{\"version\":" + std::to_string(version_) + "," + text.substr(1);
}

}  // namespace furrow::app::web
