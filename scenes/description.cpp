/*
 * Keeps one list for each description type, shared by the engines of the process. Components join
 * it in on_enable and leave it in on_disable; the two lookups choose from it, passing over entries
 * of other engines and objects about to be destroyed.
 */
#include "scenes/description.h"

#include <vector>

namespace furrow::scenes {

FURROW_NO_HANDLERS(SceneDescription)
FURROW_NO_HANDLERS(OverlayDescription)

namespace {

// The descriptions enabled now, of every engine (tests and benchmarks run several). The references
// are weak: one whose engine has ended reads null and is dropped at the next change.
template <class T>
std::vector<engine::Ref<T>>& enabled() {
    static std::vector<engine::Ref<T>> list;
    return list;
}

template <class T>
void enrol(T& description) {
    std::vector<engine::Ref<T>>& list = enabled<T>();
    // Removing its own entry first keeps a description listed once and moves it to the end when it
    // is enabled again.
    std::erase_if(list, [&](const engine::Ref<T>& r) { return !r || r.get() == &description; });
    list.emplace_back(description);
}

template <class T>
void withdraw(T& description) {
    std::erase_if(enabled<T>(), [&](const engine::Ref<T>& r) { return !r || r.get() == &description; });
}

template <class T>
bool live_in(const T* description, const engine::Engine& engine) {
    // The null test comes first because the reference of an ended engine yields null.
    return description && &description->engine() == &engine && description->is_active_and_enabled() &&
           !description->object().destroy_pending();
}

}  // namespace

void SceneDescription::on_enable() { enrol(*this); }
void SceneDescription::on_disable() { withdraw(*this); }
void OverlayDescription::on_enable() { enrol(*this); }
void OverlayDescription::on_disable() { withdraw(*this); }

const SceneDescription* published(const engine::Engine& engine) {
    const SceneDescription* latest = nullptr;
    // Creation order decides, not list order: with sequences 9 and 5 listed in that order, 9 stays
    // chosen although 5 was enabled later.
    for (const engine::Ref<SceneDescription>& r : enabled<SceneDescription>())
        if (const SceneDescription* d = r.get();
            live_in(d, engine) && (!latest || d->object().sequence() > latest->object().sequence()))
            latest = d;
    return latest;
}

const OverlayDescription* published_overlays(const engine::Engine& engine) {
    // The live one enabled earliest wins here; creation order is not compared.
    for (const engine::Ref<OverlayDescription>& r : enabled<OverlayDescription>())
        if (const OverlayDescription* d = r.get(); live_in(d, engine)) return d;
    return nullptr;
}

}  // namespace furrow::scenes
