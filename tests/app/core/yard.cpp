/*
 * Wires a scene whose bound buttons all reach one Logbook through the handler names in its table.
 * Presses change the Logbook's counters, and its per-frame update and two of its click handlers
 * copy results into the engine's preferences. The builder has to set the Logbook's shed reference,
 * because the shed handlers use it without a check.
 */
#include "tests/app/core/yard.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::core::testing {

FURROW_HANDLER_TABLE(Logbook, FURROW_HANDLER(Horn), FURROW_HANDLER(WheelieDown), FURROW_HANDLER(WheelieUp),
                     FURROW_HANDLER(WheelieClick), FURROW_HANDLER(OpenShed), FURROW_HANDLER(CloseShed))

namespace {

// Looks up the controller on its own object, so it belongs on the object that carries the
// VehicleController. The start waits for the first frame instead of happening while the scene is
// being built.
class StartEngine : public engine::Component {
public:
    FURROW_COMPONENT(StartEngine)
    void on_first_frame() override { get_component<engine::VehicleController>()->start_engine(); }
};
FURROW_NO_HANDLERS(StartEngine)

int thousandths(float v) { return static_cast<int>(std::lround(v * 1000)); }

void build_yard(engine::Engine& e) {
    auto& tractor = e.create_object("Tractor");
    tractor.add_component<engine::Body>();
    tractor.add_component<engine::VehicleController>();
    tractor.add_component<StartEngine>();

    auto& book = e.create_object("Logbook").add_component<Logbook>();
    book.tractor = &tractor;

    auto& hud = e.create_object("HUD");
    auto& horn = e.create_object("Horn", &hud).add_component<engine::Button>("Horn");
    horn.hotkey = 'h';
    horn.on_click.bind(book, "Horn");
    auto& wheelie = e.create_object("Wheelie", &hud).add_component<engine::Button>("Wheelie");
    wheelie.hotkey = 'e';
    // Press and release bracket the hold, while the click has its own counter, so a replay can be
    // told apart by each.
    wheelie.on_press.bind(book, "WheelieDown");
    wheelie.on_release.bind(book, "WheelieUp");
    wheelie.on_click.bind(book, "WheelieClick");
    auto& open = e.create_object("OpenShed", &hud).add_component<engine::Button>("Shed");
    open.hotkey = 'o';
    open.on_click.bind(book, "OpenShed");

    auto& shed = e.create_object("Shed", &hud, false);
    shed.add_component<engine::Panel>("Shed");
    // Has no hotkey and no handler, so pressing it leaves the Logbook unchanged.
    e.create_object("Rake", &shed).add_component<engine::Button>("Rake");
    auto& close = e.create_object("CloseShed", &shed).add_component<engine::Button>("Close");
    close.hotkey = 'c';
    close.on_click.bind(book, "CloseShed");
    book.shed = &shed;
}

}  // namespace

// Positions and yaw are stored as rounded thousandths: 1.25 becomes 1250. A wheelie held across
// three updates adds 3 to WheelieFrames.
void Logbook::on_update() {
    if (wheelie_up) ++wheelie_frames;
    engine::PrefsStore& store = engine::prefs(engine());
    if (const engine::Object* t = tractor.get()) {
        store.set_int("TractorX", thousandths(t->position().x));
        store.set_int("TractorZ", thousandths(t->position().z));
        store.set_int("TractorYaw", thousandths(t->yaw()));
    }
    store.set_int("WheelieFrames", wheelie_frames);
}

// Counts before storing, so the first press writes 1; until then this class writes no Horns entry.
void Logbook::Horn() { engine::prefs(engine()).set_int("Horns", ++horns); }
void Logbook::WheelieDown() {
    ++wheelies;
    wheelie_up = true;
}
void Logbook::WheelieUp() { wheelie_up = false; }
void Logbook::WheelieClick() { engine::prefs(engine()).set_int("WheelieClicks", ++wheelie_clicks); }
void Logbook::OpenShed() { shed->set_active(true); }
void Logbook::CloseShed() { shed->set_active(false); }

engine::BuildList yard_build_list() {
    engine::BuildList list;
    list.add_at(0, "Yard", build_yard);
    return list;
}

}  // namespace furrow::app::core::testing
