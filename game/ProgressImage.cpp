/*
 * Turns contacts with tagged field markers into level progress. A contact is matched against a
 * table of marker kinds, and a marker that is not yet spent raises one running count, which drives
 * the bar's fill, the icon's position and the end of the level. The marker is then spent in the
 * way its kind requires, and the next contact's check relies on that.
 */
#include "game/ProgressImage.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/GameManager.h"
#include "game/Harvester.h"
#include "platform/animation/animation.h"
#include "platform/physics/physics.h"

namespace furrow {

FURROW_NO_HANDLERS(ProgressImage)

namespace {

enum class Marker { furrow, seed, plant };

struct ProgressKind {
    std::string_view tag;
    float threshold;
    float icon_step;  // icon x per counted marker
    Marker marker;
};

constexpr std::array kKinds{
    ProgressKind{"PloughProgressTrig", 100, 8.2f, Marker::furrow},
    ProgressKind{"WheatSead", 62, 13.23f, Marker::seed},
    ProgressKind{"Harvest", 210, 4.05f, Marker::plant},
};

// Returns the first box volume in component order, so the check in spent() and the switch-off
// after counting use the same one.
engine::TriggerVolume* box_volume(const engine::Object& marker) {
    for (const auto& c : marker.components())
        if (auto* volume = engine::component_cast<engine::TriggerVolume>(c.get()))
            if (volume->shape == engine::VolumeShape::box) return volume;
    return nullptr;
}

// A vehicle with several volumes meets a marker once per volume in the same physics step; the
// meetings after the first find it already spent.
bool spent(const engine::Object& marker, Marker kind) {
    // Covers furrows, which are destroyed, and seeds, which are deactivated.
    if (marker.destroy_pending() || !marker.active_in_hierarchy()) return true;
    // A counted plant stays active, so its disabled box volume is what marks it as spent.
    if (kind != Marker::plant) return false;
    const engine::TriggerVolume* volume = box_volume(marker);
    return volume && !volume->enabled();
}

}  // namespace

void ProgressImage::on_contact_enter(engine::Object& other) {
    for (const ProgressKind& kind : kKinds) {
        if (!other.compare_tag(kind.tag) || spent(other, kind.marker)) continue;

        if (kind.marker == Marker::furrow) engine().destroy(other);
        if (kind.marker == Marker::plant) {
            if (auto* animator = other.get_component<engine::Animator>())
                animator->set_enabled(true);
            else
                log().error("ProgressImage: plant " + other.name() + " has no animator");
        }

        engine::Image& bar = *PloughprogImage;
        if (engine::Object* whole_bar = bar.object().parent()) whole_bar->set_active(true);
        count += 1;
        // A fill fraction past 1 means nothing; the bar is simply full.
        bar.fill_amount = std::min(count / kind.threshold, 1.0f);
        // The icon stays at its end point once the count passes the threshold; 50 furrows put it
        // at x = 410 with the bar half full.
        if (count <= kind.threshold) Tractor->anchored_position.x = count * kind.icon_step;

        if (count >= kind.threshold) {
            if (kind.marker == Marker::plant) {
                if (Harvester* machine = Harvester::instance.get())
                    machine->HarvesterStop();
                else
                    log().error("ProgressImage: no Harvester to stop at the last plant");
            }
            GameManager::instance->OnLevelComplete();
        }

        if (kind.marker == Marker::seed) other.set_active(false);
        if (kind.marker == Marker::plant) {
            if (auto* volume = box_volume(other))
                volume->set_enabled(false);
            else
                log().error("ProgressImage: plant " + other.name() + " has no box volume");
        }
    }
}

}  // namespace furrow
